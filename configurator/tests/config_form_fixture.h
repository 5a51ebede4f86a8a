// A configuration form on the designed window, with a host that records what it is told.
#pragma once

#include "config_form.h"
#include "control.h"
#include "main_window_layout.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kardiv {

class RecordingHost : public ConfigHost {
public:
    std::uint16_t revision = 0x0150;
    bool synced = true;
    bool twoTrackHead = false;
    std::vector<std::string> messages;

    std::uint16_t FirmwareRevision() const override { return revision; }
    void SetSynced(bool on) override { synced = on; }
    void SetTwoTrackHead(bool on) override { twoTrackHead = on; }
    // As the window shows them.
    void ShowNotice(const Notice& notice) override {
        messages.push_back(NoticeText(notice, Language::Portuguese));
    }
};

// The form as the window's set-up leaves it: HID interface, "Usuário", all tracks, row 0.
struct FormBench {
    FormBench() : form((CreateMainWindowLayout(controls), controls), host) {
        controls.SetChecked(controls["RB_KDV_HID"], true);
        host.messages.clear();
    }

    void Check(std::string_view name, bool on) { controls.SetChecked(controls[name], on); }
    // A user's click on a check box toggles it.
    void Toggle(std::string_view name) { Check(name, !controls[name].checked); }
    void Pick(std::string_view preset) {
        ASSERT_TRUE(SelectText(controls["CB_Deli"], preset));
        form.CB_DeliChange();
    }
    std::string& Field(std::string_view name) { return controls[name].caption; }

    ControlSet controls;
    RecordingHost host;
    ConfigForm form;
};

class ConfigFormTest : public ::testing::Test, public FormBench {};

} // namespace kardiv
