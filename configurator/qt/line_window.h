// The line window drawn with Qt Widgets over its presentation model: the form, "Iniciar" and
// "Parar", a tile per socket in slot order, the tally and the record's state. The model's
// changed call comes on the station's threads; the window redraws on its own thread.
#pragma once

#include "line_tally_text.h"
#include "line_window_model.h"
#include "watched_readers.h"

#include <QWidget>
#include <functional>
#include <vector>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;

namespace kardiv {

class LineWindow : public QWidget {
public:
    // runningChanged: told on the window's thread when a line starts and when it has ended.
    LineWindow(LockKeys keys, std::function<void(bool running)> runningChanged,
               QWidget* parent = nullptr);

    LineWindowModel& Model() { return model_; }
    // The tile of the socket at index in slot order; its children are named "socket", "state",
    // "reader", "reason", "action" and "time".
    QWidget* Tile(std::size_t index) const;
    // Draws the form, the buttons and the board as the model holds them now.
    void Refresh();

protected:
    // Closing ends the line as "Parar" does.
    void closeEvent(QCloseEvent* event) override;
    // The tiles are placed again in as many columns as the board's new width takes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void StartClicked();
    void ReadForm();
    void RefreshTiles(const LineView& view);
    void PlaceTiles();
    void Browse(QLineEdit* field, const char* filter);

    WatchedReaders readers_;
    LineWindowModel model_;
    std::function<void(bool)> runningChanged_;
    bool shownRunning_ = false;
    QTimer* watch_ = nullptr;
    QLineEdit* script_ = nullptr;
    QLineEdit* record_ = nullptr;
    QLineEdit* slots_ = nullptr;
    QCheckBox* once_ = nullptr;
    QLineEdit* station_ = nullptr;
    QLineEdit* lot_ = nullptr;
    QLineEdit* operator_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QLabel* refusal_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QGridLayout* grid_ = nullptr;
    int columns_ = 0;
    std::vector<QWidget*> tiles_;
    QLabel* tally_ = nullptr;
    QLabel* recordState_ = nullptr;
    QLabel* notice_ = nullptr;
    std::vector<QWidget*> formFields_;
};

} // namespace kardiv
