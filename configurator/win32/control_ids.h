// Each control's child-window and command id: its place in the model's list after a fixed base,
// so that the window, its menus, its timers and the tests that drive it agree.
#pragma once

#include "control.h"

#include <string_view>

namespace kardiv {

inline constexpr int FirstControlId = 1000;

// 0 when the list has no such control.
inline int ControlId(const ControlSet& controls, std::string_view name) {
    const auto& order = controls.InOrder();
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i]->name == name) {
            return FirstControlId + static_cast<int>(i);
        }
    }
    return 0;
}

} // namespace kardiv
