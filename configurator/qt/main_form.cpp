#include "main_form.h"

#include "lazy_picture.h"
#include "line_window.h"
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
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QToolButton>
#include <set>

namespace kardiv {
namespace {

// Splits a 0xRRGGBB value: 0x0078C8 gives red 0, green 120 and blue 200. Bits above the low 24 are
// ignored.
QColor ToColor(std::uint32_t rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

} // namespace

MainForm::MainForm() : model_(services_) {
    setObjectName(QString::fromLatin1(MainWindowName.data(), MainWindowName.size()));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(Picture("icon"));
    setAcceptDrops(true);
    services_.Attach(this, &model_, [this] { Refresh(); });
    services_.OnLineWindow([this] { ShowLineWindow(); });
    Build();
    qApp->installEventFilter(this);
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget*, QWidget* now) { TrackFocus(now); });
}

MainForm::~MainForm() {
    // The widgets' teardown moves the focus; the model must not hear of it any more.
    disconnect(focusWatch_);
    // A line still running ends before the main window's model it tells goes.
    line_.reset();
    qApp->removeEventFilter(this);
    model_.FormDestroy();
}

// Gives null for a name without a widget, and callers count on it: ParentWidget falls back to
// client_, and Refresh goes on to look among the actions, menus and timers.
QWidget* MainForm::Widget(std::string_view name) const {
    const auto it = widgets_.find(name);
    return it == widgets_.end() ? nullptr : it->second;
}

QAction* MainForm::Action(std::string_view name) const {
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

void MainForm::Build() {
    client_ = new QWidget(this);
    client_->setObjectName("client");
    // A click on empty space takes the focus out of the field that had it, while the Tab key does
    // not stop here.
    client_->setFocusPolicy(Qt::ClickFocus);
    client_->setAutoFillBackground(true);
    QPalette palette = client_->palette();
    palette.setColor(QPalette::Window, ToColor(WindowColour));
    client_->setPalette(palette);
    setCentralWidget(client_);

    // The order matters: a widget built before its parent would land on client_ instead, and a
    // menu entry built before its menu would make menus_.at throw.
    for (const Control* control : model_.Controls().InOrder()) {
        switch (control->kind) {
        case ControlKind::MenuItem:
            BuildMenuItem(*control);
            break;
        case ControlKind::Timer:
            BuildTimer(*control);
            break;
        // These get no Qt object here. The window is this form itself, drawn by RefreshWindow.
        case ControlKind::Window:
        case ControlKind::Menu:
        case ControlKind::FileDialog:
            break;
        default:
            BuildWidget(*control);
        }
    }
    // Each name listed must belong to a widget built above, as the pointer is not tested. Raising
    // puts a photo above its siblings only.
    for (std::string_view photo : PhotosOnTop) {
        Widget(photo)->raise();
    }
    Refresh();
}

QWidget* MainForm::ParentWidget(const Control& control) const {
    QWidget* parent = Widget(control.parent);
    return parent != nullptr ? parent : client_;
}

// The offset added to a control's own position; zero outside a group box. In a group whose font is
// 15 pixels high, a control at top 4 lands at 4 + 15 + GroupInsetTop.
QPoint MainForm::ClientOrigin(const Control& control) const {
    const auto* group = qobject_cast<const QGroupBox*>(Widget(control.parent));
    if (group == nullptr) {
        return {};
    }
    // Children of a group box are placed in the area below its caption.
    return {GroupInsetLeft, group->fontMetrics().height() + GroupInsetTop};
}

void MainForm::BuildWidget(const Control& control) {
    QWidget* parent = ParentWidget(control);
    // The handlers below capture this copy by value and look the control up by name at each event,
    // so they hold no reference to it.
    const std::string name = control.name;
    QWidget* widget = nullptr;
    switch (control.kind) {
    case ControlKind::GroupBox:
        widget = new QGroupBox(parent);
        break;
    case ControlKind::Label: {
        // Labels show what came from outside (a swiped track, a file's name): as rich text a
        // track "<font color=white>..." would hide itself.
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        widget = label;
        break;
    }
    case ControlKind::Picture:
        // This is a QLabel as well, so RefreshWidget also tests the control's kind: setting a text
        // on it would drop the pixmap.
        widget = new LazyPicture(QString::fromStdString(name), parent);
        break;
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: {
        QAbstractButton* box = control.kind == ControlKind::CheckBox
                                   ? static_cast<QAbstractButton*>(new QCheckBox(parent))
                                   : new QRadioButton(parent);
        // The model decides every check mark, the radio groups' included.
        box->setAutoExclusive(false);
        // The signal is clicked, not toggled: Refresh calls setChecked, which emits toggled and
        // would send the model's own change back to it as a user's click.
        connect(box, &QAbstractButton::clicked, this,
                [this, name] { Forward([&] { model_.Click(name); }); });
        widget = box;
        break;
    }
    case ControlKind::SpeedButton: {
        auto* button = new QToolButton(parent);
        // A button without a picture of its name gets a null pixmap and shows its text alone.
        const QPixmap glyph = Picture(name.c_str());
        if (!glyph.isNull()) {
            button->setIcon(glyph);
            button->setIconSize(glyph.size());
        }
        connect(button, &QToolButton::clicked, this,
                [this, name] { Forward([&] { model_.Click(name); }); });
        widget = button;
        break;
    }
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(parent);
        // Typing does not edit the field directly. Key presses reach the model through KeyPreview,
        // mouse presses through eventFilter, and Refresh writes the resulting text.
        edit->setReadOnly(true);
        edit->setCursor(Qt::PointingHandCursor);
        widget = edit;
        break;
    }
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        // Only a user's choice emits activated, also when the same entry is picked again;
        // setCurrentIndex in RefreshWidget does not.
        connect(combo, &QComboBox::activated, this,
                [this, name](int index) { Forward([&] { model_.Pick(name, index); }); });
        widget = combo;
        break;
    }
    default:
        return;
    }
    // Given before the control's children exist, the font reaches them as they are made rather
    // than as a change later: a combo box builds its whole drop-down list (a list view, its
    // scroll bars and item painter) on a font change, which its first paint does not need.
    ApplyFont(control, widget);
    // eventFilter and TrackFocus find the control behind a widget by this name, so it must equal
    // the control's name.
    widget->setObjectName(QString::fromStdString(name));
    widgets_.emplace(name, widget);
}

// An item that some other control names as its parent becomes a menu, placed on the menu bar
// unless its own parent is already a menu. Any other item becomes an action. Titles stay empty
// until Refresh sets them.
void MainForm::BuildMenuItem(const Control& control) {
    const std::string name = control.name;
    std::set<std::string> parents;
    for (const Control* c : model_.Controls().InOrder()) {
        parents.insert(c->parent);
    }
    if (parents.count(name) != 0) {
        const auto owner = menus_.find(control.parent);
        QMenu* menu = owner == menus_.end() ? menuBar()->addMenu(QString())
                                            : owner->second->addMenu(QString());
        menu->setObjectName(QString::fromStdString(name));
        menus_.emplace(name, menu);
        return;
    }
    // An item without children must have a menu as its parent; one placed straight on the menu bar
    // would make at() throw std::out_of_range.
    QAction* action = menus_.at(control.parent)->addAction(QString());
    action->setObjectName(QString::fromStdString(name));
    if (!control.shortcut.empty()) {
        action->setShortcut(QKeySequence(QString::fromStdString(control.shortcut)));
    }
    connect(action, &QAction::triggered, this,
            [this, name] { Forward([&] { model_.Click(name); }); });
    actions_.emplace(name, action);
}

// The timer is created stopped; RefreshTimer starts it once its control is enabled. As ticks go
// through Forward, a tick that disables its own timer stops it at once.
void MainForm::BuildTimer(const Control& control) {
    auto* timer = new QTimer(this);
    const std::string name = control.name;
    timer->setObjectName(QString::fromStdString(name));
    connect(timer, &QTimer::timeout, this, [this, name] { Forward([&] { model_.Tick(name); }); });
    timers_.emplace(name, timer);
}

// Redraws from the whole control list, so a model action need not report what it changed. It can
// also run in the middle of an action, through RepaintNow.
void MainForm::Refresh() {
    for (const Control* control : model_.Controls().InOrder()) {
        if (control->kind == ControlKind::Window) {
            RefreshWindow(*control);
        } else if (QWidget* widget = Widget(control->name)) {
            RefreshWidget(*control, widget);
        } else if (QAction* action = Action(control->name)) {
            RefreshAction(*control, action);
        } else if (const auto menu = menus_.find(control->name); menu != menus_.end()) {
            menu->second->setTitle(ToQt(DisplayText(*control)));
            menu->second->setEnabled(control->enabled);
        } else if (const auto timer = timers_.find(control->name); timer != timers_.end()) {
            RefreshTimer(*control, timer->second);
        }
    }
    // The focus moves to client_ only if it is inside this window, so an open dialog keeps its
    // own. TrackFocus then reports the change to the model.
    if (model_.TakeFocusRequest()) {
        if (QWidget* focus = QApplication::focusWidget();
            focus != nullptr && focus->window() == this) {
            client_->setFocus();
        }
    }
}

void MainForm::RefreshWindow(const Control& window) {
    setWindowTitle(ToQt(DisplayText(window)));
    const int menuHeight = menuBar()->sizeHint().height();
    // The model's height includes a nominal share for the menu bar, exchanged here for the real
    // one: a height of 400 with a share of 20 and a bar of 28 gives 408. The fixed size also keeps
    // the user from resizing the window.
    setFixedSize(window.width, window.height - MenuBarShare + menuHeight);
}

void MainForm::RefreshWidget(const Control& control, QWidget* widget) {
    widget->setToolTip(MultiLineText(control.hint));
    widget->setEnabled(control.enabled);
    // Must precede the size hints read below, which depend on the font.
    ApplyFont(control, widget);
    const std::string text = DisplayText(control);
    QSize size(control.width, control.height);
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(ToQt(text));
    } else if (auto* label = qobject_cast<QLabel*>(widget);
               label != nullptr && control.kind == ControlKind::Label) {
        label->setText(LabelText(text));
        const QColor colour = ToColor(control.font.color);
        if (label->palette().color(QPalette::WindowText) != colour) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, colour);
            label->setPalette(palette);
        }
        // A label takes the size of its text in the current font and ignores the control's width
        // and height.
        size = label->sizeHint();
    } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        box->setText(ToQt(text));
        box->setChecked(control.checked);
    } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
        radio->setText(ToQt(text));
        radio->setChecked(control.checked);
    } else if (auto* button = qobject_cast<QToolButton*>(widget)) {
        button->setText(MultiLineText(text));
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // Setting even the same text would reset the field's cursor and selection.
        if (const QString shown = ToQt(text); edit->text() != shown) {
            edit->setText(shown);
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QStringList items;
        for (const std::string& item : control.items) {
            items << ToQt(item);
        }
        // Clearing and refilling the list moves the current index, and the combo box would
        // otherwise signal each of those steps.
        const QSignalBlocker quiet(combo);
        // The list is rebuilt only if it differs. Counts are compared first, so the running index
        // i stays within the combo box's entries.
        if (combo->count() != items.size() ||
            std::any_of(items.begin(), items.end(), [&, i = 0](const QString& item) mutable {
                return combo->itemText(i++) != item;
            })) {
            combo->clear();
            combo->addItems(items);
        }
        // An index of -1 leaves the box with no entry selected.
        combo->setCurrentIndex(control.itemIndex);
    }
    // A width or height of zero or less asks for the widget's natural one: a control of 0 by 25
    // takes its width from the size hint and keeps the 25.
    if (size.width() <= 0) {
        size.setWidth(widget->sizeHint().width());
    }
    if (size.height() <= 0) {
        size.setHeight(widget->sizeHint().height());
    }
    widget->setGeometry(QRect(QPoint(control.left, control.top) + ClientOrigin(control), size));
    widget->setVisible(control.visible);
}

void MainForm::ApplyFont(const Control& control, QWidget* widget) {
    // Setting a font, even the same one, makes Qt resolve it again and re-polish the widget and
    // its children: a hundred controls on every refresh, the start-up's two included.
    if (const QFont font = ControlFont(control.font); widget->font() != font) {
        widget->setFont(font);
    }
}

void MainForm::RefreshAction(const Control& control, QAction* action) {
    action->setText(ToQt(DisplayText(control)));
    action->setEnabled(control.enabled);
    action->setVisible(control.visible);
    // Only a set check mark shows, as in the menus of the original design.
    action->setCheckable(control.checked);
    // Choosing a checked entry makes Qt toggle the action by itself; this puts the model's value
    // back.
    action->setChecked(control.checked);
}

// A running timer is left alone, since start() would begin its interval anew and frequent
// refreshes could postpone the tick without end. A changed intervalMs therefore takes effect only
// after the timer has been disabled and enabled again.
void MainForm::RefreshTimer(const Control& control, QTimer* timer) {
    if (control.enabled && !timer->isActive()) {
        timer->start(control.intervalMs);
    } else if (!control.enabled && timer->isActive()) {
        timer->stop();
    }
}

void MainForm::ShowLineWindow() {
    if (!line_) {
        line_ = std::make_unique<LineWindow>(
            lockKeys_, [this](bool running) { Forward([&] { model_.SetLineRunning(running); }); });
        line_->resize(1280, 700);
    }
    line_->show();
    line_->raise();
    line_->activateWindow();
}

} // namespace kardiv
