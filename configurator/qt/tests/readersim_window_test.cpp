// The window with kardiv-readersim as its reader: announced to the device watch, programmed,
// read back, and swiped in both interfaces, the HID swipe typed on the X keyboard.
#include "sim_process.h"
#include "virtual_reader.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QAction>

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
    EXPECT_TRUE(WaitFor([&] { return Text("L_L1Read").contains(CardNumber); }, 8000))
        << Text("L_L1Read").toStdString();
    Screenshot("readersim-hid");
    Monitor(false);

    Click("RB_KDV_VCP");
    Program();
    Monitor(true);
    sim.WriteLine("swipe");
    EXPECT_TRUE(WaitFor([&] { return Text("L_L1Read").contains(CardNumber); }, 8000))
        << Text("L_L1Read").toStdString();
    Screenshot("readersim-vcp");
}

} // namespace
} // namespace kardiv
