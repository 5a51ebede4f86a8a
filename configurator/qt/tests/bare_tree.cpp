/*
 * Turns the layout table's controls into a plain Qt window and runs it. One pass over the control
 * set makes a widget or menu entry per supported control, then the window takes its title and
 * fixed size from the main window's own entry. Maps keyed by control name carry the pass forward:
 * later controls look up their parent widget, group inset or owning menu there, so a parent has to
 * come before its children in the set's order.
 */
#include "bare_tree.h"

#include "lazy_picture.h"
#include "main_window_layout.h"
#include "pictures.h"
#include "qt_text.h"
#include "window_fonts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <map>
#include <set>
#include <string>

namespace kardiv {
namespace {

// Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7: 0xFF8000 gives 255, 128,
// 0. Higher bits are dropped.
QColor ToColor(std::uint32_t rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The parent owns the result. Null means the kind has no widget here, and Build then skips placing
// it.
QWidget* MakeWidget(const Control& control, QWidget* parent) {
    const QString text = ToQt(DisplayText(control));
    switch (control.kind) {
    case ControlKind::GroupBox:
        return new QGroupBox(text, parent);
    case ControlKind::Label: {
        auto* label = new QLabel(parent);
        // Set before the text, since a label otherwise guesses the format and could read a caption
        // with angle brackets as markup.
        label->setTextFormat(Qt::PlainText);
        label->setText(LabelText(control.caption));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ToColor(control.font.color));
        label->setPalette(palette);
        return label;
    }
    case ControlKind::Picture:
        return new LazyPicture(QString::fromStdString(control.name), parent);
    case ControlKind::CheckBox:
        return new QCheckBox(text, parent);
    case ControlKind::RadioButton:
        return new QRadioButton(text, parent);
    case ControlKind::SpeedButton: {
        auto* button = new QToolButton(parent);
        button->setText(MultiLineText(control.caption));
        if (const QPixmap glyph = Picture(control.name.c_str()); !glyph.isNull()) {
            button->setIcon(glyph);
            // Without this the button would shrink a glyph larger than the style's default icon
            // size.
            button->setIconSize(glyph.size());
        }
        return button;
    }
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(text, parent);
        edit->setReadOnly(true);
        return edit;
    }
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        for (const std::string& item : control.items) {
            combo->addItem(ToQt(item));
        }
        // Comes after the items, because an index into an empty list selects nothing and adding
        // the first item selects it.
        combo->setCurrentIndex(control.itemIndex);
        return combo;
    }
    default:
        return nullptr;
    }
}

class Tree {
public:
    explicit Tree(QMainWindow& window) : window_(window) {
        CreateMainWindowLayout(controls_);
        // Collected before anything is built, so AddMenuItem can tell a submenu from a plain entry
        // before reaching its children.
        for (const Control* control : controls_.InOrder()) {
            parents_.insert(control->parent);
        }
    }

    void Build() {
        auto* client = new QWidget(&window_);
        client->setAutoFillBackground(true);
        QPalette palette = client->palette();
        palette.setColor(QPalette::Window, ToColor(WindowColour));
        client->setPalette(palette);
        window_.setCentralWidget(client);
        // A control whose parent has no entry in widgets_ lands on the client area.
        for (const Control* control : controls_.InOrder()) {
            if (control->kind == ControlKind::MenuItem) {
                AddMenuItem(*control);
            } else if (const auto parent = widgets_.find(control->parent);
                       QWidget* widget = MakeWidget(
                           *control, parent == widgets_.end() ? client : parent->second)) {
                Place(*control, widget);
            }
        }
        // Later siblings stack above earlier ones, so the photos are raised once all exist. A name
        // with no widget makes at() throw.
        for (std::string_view photo : PhotosOnTop) {
            widgets_.at(std::string(photo))->raise();
        }
        const Control& design = controls_[MainWindowName];
        window_.setWindowTitle(ToQt(design.caption));
        // Swaps the design's allowance for a menu bar for the real bar's height, so the menus must
        // already be in place. Were the design 600 high, the allowance 20 and the bar 24, the
        // window would be 604.
        window_.setFixedSize(design.width,
                             design.height - MenuBarShare + window_.menuBar()->sizeHint().height());
    }

private:
    void Place(const Control& control, QWidget* widget) {
        // The font goes first because the size hints below depend on it.
        widget->setFont(ControlFont(control.font));
        widget->setToolTip(MultiLineText(control.hint));
        widget->setEnabled(control.enabled);
        QSize size(control.width, control.height);
        if (size.width() <= 0 || control.kind == ControlKind::Label) {
            size.setWidth(widget->sizeHint().width());
        }
        if (size.height() <= 0 || control.kind == ControlKind::Label) {
            size.setHeight(widget->sizeHint().height());
        }
        QPoint origin(control.left, control.top);
        // Positions in a group count from inside its frame and title, while Qt counts from the
        // widget's corner. With a group font 15 high, a top of 20 becomes 35 plus GroupInsetTop.
        if (const auto group = groups_.find(control.parent); group != groups_.end()) {
            origin += QPoint(GroupInsetLeft, group->second->fontMetrics().height() + GroupInsetTop);
        }
        widget->setGeometry(QRect(origin, size));
        widget->setVisible(control.visible);
        if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            groups_.emplace(control.name, group);
        }
        widgets_.emplace(control.name, widget);
    }

    // An item that others name as parent becomes a menu, on the bar or inside its owner; the rest
    // become actions. An action needs its parent's menu to be in menus_ already.
    void AddMenuItem(const Control& control) {
        const auto owner = menus_.find(control.parent);
        if (parents_.count(control.name) != 0) {
            QMenu* menu = owner == menus_.end() ? window_.menuBar()->addMenu(QString())
                                                : owner->second->addMenu(QString());
            menu->setTitle(ToQt(control.caption));
            menus_.emplace(control.name, menu);
            return;
        }
        QAction* action = owner->second->addAction(ToQt(control.caption));
        if (!control.shortcut.empty()) {
            action->setShortcut(QKeySequence(QString::fromStdString(control.shortcut)));
        }
        action->setEnabled(control.enabled);
        action->setVisible(control.visible);
    }

    QMainWindow& window_;
    ControlSet controls_;
    std::set<std::string> parents_;
    std::map<std::string, QWidget*> widgets_;
    std::map<std::string, QGroupBox*> groups_;
    std::map<std::string, QMenu*> menus_;
};

} // namespace

int RunBareTree(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowIcon(Picture("icon"));
    // The temporary Tree can go at once: the window owns the widgets and menus it made.
    Tree(window).Build();
    // Needs the size Build has set. On a free area of 1920x1040 at 0,0, an 800x600 window moves to
    // 959-399, 519-299, that is 560,220.
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
    window.show();
    return QApplication::exec();
}

} // namespace kardiv
