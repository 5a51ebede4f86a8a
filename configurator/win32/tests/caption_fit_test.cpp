// Every caption of the Win32 window shows whole under the system's fonts (under Wine: without
// the design's face). The window is taken through the states that bring its longest captions.
#include "caption_fit.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

namespace kardiv {
namespace {

class Win32CaptionFitTest : public Win32WindowFixture, public ::testing::Test {
protected:
    void ExpectEveryCaptionFits(const char* state) {
        SCOPED_TRACE(state);
        for (const std::string& misfit : CaptionMisfits(form)) {
            ADD_FAILURE() << misfit;
        }
    }
    // Texts the model gives the window in states a reader brings; set as it would set them.
    void Show(std::string_view control, std::string caption) {
        form.Model().Controls()[control].caption = std::move(caption);
        form.Refresh();
    }
};

TEST_F(Win32CaptionFitTest, EveryCaptionShowsWholeInItsControl) {
    ExpectEveryCaptionFits("no reader");

    // The sentinels widen the track labels and move them left: "%[trilha 1]?".
    Click("C_DLP");
    ASSERT_EQ(Text("L_DT1"), L"%[trilha 1]?");
    ExpectEveryCaptionFits("question-mark sentinels");
    Screenshot(form, "win32-captions-sentinels");
    // The colon variant, which a newer reader in HID mode brings, is as wide.
    Show("L_DT2", "Ç[trilha 2]:");
    Show("L_DT3", "Ç[trilha 3]:");
    ExpectEveryCaptionFits("colon sentinels");

    // The longest texts the fields get from the presets and the key capture.
    for (const char* field : {"E_DiT11", "E_DiT12", "E_DfT11", "E_DfT12"}) {
        Show(field, "ENTER");
    }
    ExpectEveryCaptionFits("long delimiter texts");

    // A VRK-652's keyboard interface frame beside the red status of the VCP monitor.
    form.Model().Controls()["GB_KBD"].visible = true;
    Show("L_Status", "Monitor VCP Ativado");
    ExpectEveryCaptionFits("VCP monitor of a VRK-652");
    Screenshot(form, "win32-captions-monitor");
}

} // namespace
} // namespace kardiv
