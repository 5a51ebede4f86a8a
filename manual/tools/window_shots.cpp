#include "window_shots.h"

#include "fake_reader.h"
#include "main_form.h"
#include "window_process.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <cstdio>
#include <functional>

namespace kardiv {
namespace {

// Any id works: the stand-in announces itself with the one the window watches.
constexpr std::uint16_t ShotVid = 0xF0CA;
constexpr int TitleBarHeight = 26;

bool WaitFor(const std::function<bool()>& done) {
    return ProcessEventsUntil(done, 5000);
}

void Settle(int ms) {
    ProcessEventsUntil([] { return false; }, ms);
}

// The window's own pixels carry no frame, yet the manual talks about its caption (" Sincronizado"):
// a plain title bar with the caption is drawn above them.
QImage WithTitleBar(MainForm& form) {
    const QImage client = form.grab().toImage();
    QImage shot(client.width(), client.height() + TitleBarHeight, QImage::Format_RGB32);
    shot.fill(QColor(0x3C, 0x3F, 0x41));
    QPainter painter(&shot);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(10, 0, client.width() - 20, TitleBarHeight), Qt::AlignVCenter,
                     form.windowTitle());
    painter.drawImage(0, TitleBarHeight, client);
    return shot;
}

} // namespace

std::map<QString, QImage> TakeWindowShots() {
    // A private runtime folder keeps the desktop's own readers out of the pictures.
    RuntimeFolder runtime;
    std::map<QString, QImage> shots;
    MainForm form;
    form.Start(LockKeys{}, ShotVid, true);
    Settle(300);
    shots["janela-sem-leitor.png"] = WithTitleBar(form);

    FakeReader reader(ShotVid, VRK652Pid, 0x0150);
    reader.Plug();
    auto& model = form.Model();
    if (!WaitFor([&] { return model.CurrentPort > 0; })) {
        std::fprintf(stderr, "the stand-in reader was not taken\n");
        return {};
    }
    form.Forward([&] { model.Click("RB_KDV_VCP"); });
    form.Forward([&] { model.Click("C_SendBCC"); });
    // The buttons come back half a second after the set-up's timer.
    WaitFor([&] { return model.Usable("SB_Prog"); });
    form.Forward([&] { model.Click("SB_Prog"); });
    if (!WaitFor([&] { return model.Synced && model.Usable("SB_Read"); })) {
        std::fprintf(stderr, "the stand-in reader was not programmed\n");
        return {};
    }
    Settle(100);
    shots["janela-sincronizada.png"] = WithTitleBar(form);

    form.Forward([&] { model.MI_MonitorClick(); });
    Settle(450); // a pause starts the monitor's display afresh
    reader.Send("%B4000123412341234^SILVA/JOAO^2712101?\r\n;4000123412341234=2712101?\r\n");
    // The monitor takes one byte per tick of its 10 ms timer.
    const auto* track2 = qobject_cast<QLabel*>(form.Widget("L_L2Read"));
    if (track2 == nullptr || !WaitFor([&] { return track2->text().endsWith("<LF>"); })) {
        std::fprintf(stderr, "the monitor did not show the card\n");
        return {};
    }
    shots["janela-monitor.png"] = WithTitleBar(form);
    form.Forward([&] { model.MI_MonitorClick(); });
    return shots;
}

} // namespace kardiv
