// A picture control whose image is read and decoded at its first paint rather than when the
// window is built. The models' photos sit beyond the window's right edge until the card monitor
// widens it, so most sessions never pay for them; the start-up does not wait for them either.
#pragma once

#include <QLabel>
#include <QString>

namespace kardiv {

class LazyPicture : public QLabel {
public:
    LazyPicture(QString name, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    bool loaded_ = false;
};

} // namespace kardiv
