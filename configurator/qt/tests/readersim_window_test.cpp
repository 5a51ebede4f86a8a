// The window with kardiv-readersim as its reader: announced to the device watch, programmed,
// read back, and swiped in both interfaces, the HID swipe typed on the X keyboard.
#include "sim_process.h"
#include "virtual_reader.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

namespace kardiv {
namespace {

constexpr int UnusedPort = 98; // the stand-in's own mapping; the watch picks the window's port
const QString CardNumber = "4000123456789010";

class ReadersimWindowTest : public WindowTest {
protected:
    void Program() {
        ASSERT_TRUE(WaitReaderButtons());
        Click("SB_Prog");
        ASSERT_TRUE(WaitFor([&] { return Model().Synced; }));
    }
    void Monitor(bool on) {
        TypeKey(68); // F2
        ASSERT_TRUE(WaitFor([&] { return Text("L_Status").isEmpty() != on; }));
        Pause(450); // a pause starts the display afresh
    }
};

TEST_F(ReadersimWindowTest, ProgramReadBackAndSwipesInBothInterfaces) {
    testing::SimProcess sim(UnusedPort, {"--model", "652"});
    ASSERT_FALSE(sim.path.empty());
    TVirtualReaderAnnouncement plugged({TestVid, 0x0652, 0x0150, "SIM00001", sim.path, 0});
    ASSERT_TRUE(WaitFor([&] { return Model().ModelName == "VRK-652"; }));

    Program();
    Click("C_Capital");
    ASSERT_FALSE(Model().Synced);
    ASSERT_TRUE(WaitReaderButtons());
    Click("SB_Read");
    ASSERT_TRUE(WaitFor([&] { return Model().Synced; }));
    EXPECT_FALSE(static_cast<QAbstractButton*>(form->Widget("C_Capital"))->isChecked());

    Monitor(true);
    sim.WriteLine("swipe");
    EXPECT_TRUE(WaitFor([&] { return Text("L_L1Read").contains(CardNumber); }))
        << Text("L_L1Read").toStdString();
    Screenshot("readersim-hid");
    Monitor(false);

    Click("RB_KDV_VCP");
    Program();
    Monitor(true);
    sim.WriteLine("swipe");
    EXPECT_TRUE(WaitFor([&] { return Text("L_L1Read").contains(CardNumber); }))
        << Text("L_L1Read").toStdString();
    Screenshot("readersim-vcp");
}

// "Comparar com o leitor" reads the stand-in into a copy and shows the differences from the
// window in a box, changing nothing in the window.
TEST_F(ReadersimWindowTest, CompareWithTheReaderShowsTheDifferencesInABox) {
    testing::SimProcess sim(UnusedPort, {"--model", "652"});
    ASSERT_FALSE(sim.path.empty());
    TVirtualReaderAnnouncement plugged({TestVid, 0x0652, 0x0150, "SIM00002", sim.path, 0});
    ASSERT_TRUE(WaitFor([&] { return Model().ModelName == "VRK-652"; }));
    QAction* compare = form->Action("MI_Comparar");
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(compare->text(), "Comparar com o leitor");
    EXPECT_TRUE(compare->isEnabled());
    for (QMenu* menu : form->findChildren<QMenu*>()) {
        if (menu->title() == "&Ferramentas") {
            // The keyboard layout test follows it.
            ASSERT_GE(menu->actions().size(), 2);
            EXPECT_EQ(menu->actions()[menu->actions().size() - 2], compare);
            EXPECT_EQ(menu->actions().back(), form->Action("MI_Layout"));
            QDir().mkpath(QStringLiteral(KARDIV_SCREENSHOT_DIR));
            menu->grab().save(QStringLiteral(KARDIV_SCREENSHOT_DIR) + "/compare-menu.png");
        }
    }

    // Each box is read, kept as a picture, and closed.
    std::vector<QString> boxes;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.push_back(box->text());
            QDir().mkpath(QStringLiteral(KARDIV_SCREENSHOT_DIR));
            box->grab().save(QStringLiteral(KARDIV_SCREENSHOT_DIR) + "/compare-box-" +
                             QString::number(boxes.size()) + ".png");
            box->accept();
        }
    });
    answer.start(100);

    Program();
    ASSERT_TRUE(WaitReaderButtons());
    compare->trigger();
    ASSERT_TRUE(WaitFor([&] { return boxes.size() == 1; }));
    EXPECT_EQ(boxes[0], "O leitor tem as configurações da janela");

    Click("C_Capital");
    Click("C_SendError");
    ASSERT_TRUE(WaitReaderButtons());
    compare->trigger();
    ASSERT_TRUE(WaitFor([&] { return boxes.size() == 2; }));
    EXPECT_EQ(boxes[1], "O leitor difere da janela em:\n"
                        "Envia Erro: não no leitor, sim na janela\n"
                        "Força Maiúsculo: não no leitor, sim na janela");
    EXPECT_TRUE(static_cast<QAbstractButton*>(form->Widget("C_Capital"))->isChecked());
    EXPECT_FALSE(Model().Synced);
    Screenshot("compare-window");
}

} // namespace
} // namespace kardiv
