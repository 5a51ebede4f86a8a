/*
 * Stores a window's controls by name and carries out check mark changes with their side effects.
 * The map owns the controls, and a second list points to them in creation order, which is also the
 * order in which radio buttons are searched. Handlers run only from SetChecked; the text and combo
 * box helpers read or write a control directly.
 */
#include "control.h"

#include "byte_names.h"

#include <algorithm>
#include <stdexcept>

namespace kardiv {

// Map nodes do not move when others are inserted, so the stored pointer and the returned reference
// stay good. The key is copied from the name before the control is moved into the node.
Control& ControlSet::Add(Control control) {
    auto [it, inserted] = controls_.emplace(control.name, std::move(control));
    if (!inserted) {
        throw std::logic_error("control added twice: " + it->first);
    }
    order_.push_back(&it->second);
    return it->second;
}

Control* ControlSet::Find(std::string_view name) {
    auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : &it->second;
}

const Control* ControlSet::Find(std::string_view name) const {
    auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : &it->second;
}

// For names that must exist; Find is the lookup for a name that may be absent.
Control& ControlSet::operator[](std::string_view name) {
    if (Control* c = Find(name)) {
        return *c;
    }
    throw std::out_of_range("no control " + std::string(name));
}

const Control& ControlSet::operator[](std::string_view name) const {
    if (const Control* c = Find(name)) {
        return *c;
    }
    throw std::out_of_range("no control " + std::string(name));
}

void ControlSet::SetChecked(Control& control, bool checked) {
    if (control.checked == checked) {
        return;
    }
    // Every state changes before any handler runs, so each handler sees the group as it ends.
    std::vector<Control*> changed;
    // Unchecking a radio button skips this, so a group can end with none checked.
    if (control.kind == ControlKind::RadioButton && checked) {
        for (Control* other : order_) {
            if (other != &control && other->kind == ControlKind::RadioButton &&
                other->parent == control.parent && other->checked) {
                other->checked = false;
                changed.push_back(other);
            }
        }
    }
    control.checked = checked;
    changed.push_back(&control);
    // The list is local, so a handler may itself call SetChecked without disturbing this loop.
    for (Control* c : changed) {
        if (c->handler) {
            c->handler();
        }
    }
}

std::string DisplayText(const Control& control) {
    // Only an edit takes bytes from a reader; a label's or a button's "\r\n" is a line break.
    return control.kind == ControlKind::Edit ? DelimiterDisplayText(control.caption)
                                             : control.caption;
}

std::string SelectedText(const Control& comboBox) {
    if (comboBox.itemIndex < 0 || comboBox.itemIndex >= static_cast<int>(comboBox.items.size())) {
        return {};
    }
    return comboBox.items[comboBox.itemIndex];
}

// The first equal entry wins, and a failed search keeps the old selection.
bool SelectText(Control& comboBox, std::string_view text) {
    auto it = std::find(comboBox.items.begin(), comboBox.items.end(), text);
    if (it == comboBox.items.end()) {
        return false;
    }
    comboBox.itemIndex = static_cast<int>(it - comboBox.items.begin());
    return true;
}

} // namespace kardiv
