#include "line_window.h"

#include "device_watch.h"
#include "qt_text.h"
#include "script_program.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace kardiv {
namespace {

// Words large enough for two metres: four tiles a row on a 1366 pixel wide screen, two on a
// small one.
constexpr int StateWordPoints = 26;
constexpr int TileSpacing = 6;
constexpr int SocketPoints = 14;
constexpr int DetailPoints = 11;

QLabel* TileLabel(QWidget* tile, const char* name, int points, bool bold) {
    auto* label = new QLabel(tile);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    QFont font = label->font();
    font.setPointSize(points);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

QWidget* MakeTile(QWidget* parent) {
    auto* tile = new QWidget(parent);
    tile->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(2);
    column->addWidget(TileLabel(tile, "socket", SocketPoints, true));
    QLabel* state = TileLabel(tile, "state", StateWordPoints, true);
    // The longest state word fits whole: a clipped one would read as another.
    tile->setMinimumSize(state->fontMetrics().horizontalAdvance("interrompido") + 32, 170);
    column->addWidget(state);
    column->addWidget(TileLabel(tile, "reader", DetailPoints, false));
    column->addWidget(TileLabel(tile, "reason", DetailPoints, true));
    column->addWidget(TileLabel(tile, "action", DetailPoints, false));
    column->addWidget(TileLabel(tile, "time", DetailPoints, false));
    column->addStretch();
    return tile;
}

void SetTileText(QWidget* tile, const char* name, const std::string& text) {
    auto* label = tile->findChild<QLabel*>(name);
    label->setText(ToQt(text));
    label->setVisible(!text.empty());
}

void DrawTile(QWidget* tile, const LineTile& shown) {
    QPalette palette = tile->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(shown.colour));
    palette.setColor(QPalette::WindowText, Qt::white);
    tile->setPalette(palette);
    SetTileText(tile, "socket", shown.socket);
    SetTileText(tile, "state", shown.stateWord);
    std::string reader = shown.model;
    if (!shown.serial.empty()) {
        reader += (reader.empty() ? "" : "  ") + shown.serial;
    }
    SetTileText(tile, "reader", reader);
    SetTileText(tile, "reason", shown.reason.empty() ? shown.held : shown.reason);
    SetTileText(tile, "action", shown.action);
    SetTileText(tile, "time", shown.time);
}

QLabel* StatusLabel(QWidget* parent, const char* name, int points) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSize(points);
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

LineWindow::LineWindow(LockKeys keys, std::function<void(bool)> runningChanged, QWidget* parent)
    : QWidget(parent, Qt::Window),
      model_(
          readers_,
          [](const ScriptLines& script) { return std::make_unique<ScriptProgram>(script); },
          std::move(keys),
          [this] {
              QMetaObject::invokeMethod(
                  this, [this] { Refresh(); }, Qt::QueuedConnection);
          }),
      runningChanged_(std::move(runningChanged)) {
    setObjectName("F_Linha");
    setWindowTitle(ToQt("Linha de produção"));
    BuildForm();
    // The device watch is pumped on this thread by the main window; its list is copied for the
    // station as it stands after each round of its events.
    watch_ = new QTimer(this);
    connect(watch_, &QTimer::timeout, this, [this] { readers_.Update(Attributes_List()); });
    watch_->start(200);
    Refresh();
}

void LineWindow::BuildForm() {
    auto* page = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const auto edit = [&](const char* name) {
        auto* made = new QLineEdit(this);
        made->setObjectName(name);
        formFields_.push_back(made);
        return made;
    };
    // The station, lot and operator share a row: a small screen keeps its height for the tiles.
    auto* people = new QHBoxLayout;
    const auto shortField = [&](const char* name, const char* caption) {
        if (people->count() > 0) {
            people->addSpacing(12);
            people->addWidget(new QLabel(ToQt(caption), this));
        }
        QLineEdit* made = edit(name);
        people->addWidget(made, 1);
        return made;
    };
    const auto browsed = [&](const char* name, const char* caption, const char* filter) {
        auto* row = new QHBoxLayout;
        QLineEdit* made = edit(name);
        auto* browse = new QPushButton("...", this);
        browse->setObjectName(QString(name) + "_browse");
        connect(browse, &QPushButton::clicked, this,
                [this, made, filter] { Browse(made, filter); });
        row->addWidget(made);
        row->addWidget(browse);
        formFields_.push_back(browse);
        form->addRow(ToQt(caption), row);
        return made;
    };
    script_ = browsed("E_Script", "Script (.tvk):", "Script tvk (*.tvk)");
    auto* record = new QHBoxLayout;
    record_ = edit("E_Registro");
    record_->setPlaceholderText(ToQt("registro local"));
    once_ = new QCheckBox(ToQt("uma vez por número de série"), this);
    once_->setObjectName("C_UmaVez");
    formFields_.push_back(once_);
    record->addWidget(record_, 1);
    record->addWidget(once_);
    form->addRow(ToQt("Registro:"), record);
    slots_ = browsed("E_Encaixes", "Mapa de encaixes:", "Mapa de encaixes (*.txt)");
    station_ = shortField("E_Estacao", "Estação:");
    lot_ = shortField("E_Lote", "Lote:");
    operator_ = shortField("E_Operador", "Operador:");
    form->addRow(ToQt("Estação:"), people);
    page->addLayout(form);

    auto* buttons = new QHBoxLayout;
    start_ = new QPushButton(this);
    start_->setObjectName("B_Iniciar");
    stop_ = new QPushButton(this);
    stop_->setObjectName("B_Parar");
    connect(start_, &QPushButton::clicked, this, [this] { StartClicked(); });
    connect(stop_, &QPushButton::clicked, this, [this] {
        model_.Stop();
        Refresh();
    });
    refusal_ = StatusLabel(this, "L_Recusa", DetailPoints);
    refusal_->setStyleSheet("color: #C62828");
    buttons->addWidget(start_);
    buttons->addWidget(stop_);
    buttons->addWidget(refusal_, 1);
    page->addLayout(buttons);

    auto* board = new QWidget(this);
    grid_ = new QGridLayout(board);
    grid_->setSpacing(TileSpacing);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(board);
    scroll_->viewport()->installEventFilter(this);
    page->addWidget(scroll_, 1);

    tally_ = StatusLabel(this, "L_Contagem", SocketPoints);
    recordState_ = StatusLabel(this, "L_Registro", DetailPoints);
    notice_ = StatusLabel(this, "L_Aviso", DetailPoints);
    page->addWidget(tally_);
    page->addWidget(recordState_);
    page->addWidget(notice_);
}

void LineWindow::Browse(QLineEdit* field, const char* filter) {
    const QString chosen =
        QFileDialog::getOpenFileName(this, windowTitle(), field->text(), QString(filter));
    if (!chosen.isEmpty()) {
        field->setText(chosen);
    }
}

void LineWindow::ReadForm() {
    model_.form.script = script_->text().toStdString();
    model_.form.record = record_->text().toStdString();
    model_.form.slots = slots_->text().toStdString();
    model_.form.oncePerSerial = once_->isChecked();
    model_.form.station = station_->text().toStdString();
    model_.form.lot = lot_->text().toStdString();
    model_.form.operatorName = operator_->text().toStdString();
}

void LineWindow::StartClicked() {
    ReadForm();
    readers_.Update(Attributes_List());
    model_.Start();
    Refresh();
}

QWidget* LineWindow::Tile(std::size_t index) const {
    return index < tiles_.size() ? tiles_[index] : nullptr;
}

void LineWindow::Refresh() {
    const LineButton start = model_.StartButton();
    start_->setText(ToQt(start.caption));
    start_->setEnabled(start.enabled);
    const LineButton stop = model_.StopButton();
    stop_->setText(ToQt(stop.caption));
    stop_->setEnabled(stop.enabled);
    for (QWidget* field : formFields_) {
        field->setEnabled(model_.FormEnabled());
    }
    refusal_->setText(ToQt(model_.Refusal()));
    const LineView view = model_.View();
    RefreshTiles(view);
    tally_->setText(ToQt(TallyText(view.tally)));
    recordState_->setText(ToQt(view.record.text));
    notice_->setText(view.notices.empty() ? QString() : ToQt(view.notices.back()));
    if (model_.Running() != shownRunning_) {
        shownRunning_ = model_.Running();
        if (!shownRunning_) {
            model_.Join();
        }
        runningChanged_(shownRunning_);
    }
}

void LineWindow::RefreshTiles(const LineView& view) {
    const std::size_t had = tiles_.size();
    while (tiles_.size() < view.tiles.size()) {
        tiles_.push_back(MakeTile(grid_->parentWidget()));
    }
    while (tiles_.size() > view.tiles.size()) {
        delete tiles_.back();
        tiles_.pop_back();
    }
    for (std::size_t i = 0; i < view.tiles.size(); ++i) {
        DrawTile(tiles_[i], view.tiles[i]);
    }
    if (tiles_.size() != had) {
        PlaceTiles();
    }
}

void LineWindow::PlaceTiles() {
    if (tiles_.empty()) {
        return;
    }
    const int room = scroll_->viewport()->width() - grid_->contentsMargins().left() -
                     grid_->contentsMargins().right();
    const int columns =
        std::max(1, (room + TileSpacing) / (tiles_.front()->minimumWidth() + TileSpacing));
    if (columns == columns_ && grid_->count() == static_cast<int>(tiles_.size())) {
        return;
    }
    columns_ = columns;
    for (QWidget* tile : tiles_) {
        grid_->removeWidget(tile);
    }
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        const int index = static_cast<int>(i);
        grid_->addWidget(tiles_[i], index / columns, index % columns);
    }
}

bool LineWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        PlaceTiles();
    }
    return QWidget::eventFilter(watched, event);
}

void LineWindow::closeEvent(QCloseEvent* event) {
    model_.Stop();
    Refresh();
    event->accept();
}

} // namespace kardiv
