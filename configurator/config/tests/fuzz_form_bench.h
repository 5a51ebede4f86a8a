// A configuration form on the designed window for the fuzzers: a host that takes every message
// and a firmware revision chosen by the input.
#pragma once

#include "config_form.h"
#include "main_window_layout.h"

namespace kardiv {

class QuietHost : public ConfigHost {
public:
    explicit QuietHost(std::uint16_t revision) : revision_(revision) {}
    std::uint16_t FirmwareRevision() const override { return revision_; }
    void SetSynced(bool) override {}
    void SetTwoTrackHead(bool) override {}
    void ShowMessage(std::string_view) override {}

private:
    std::uint16_t revision_;
};

struct FuzzForm {
    explicit FuzzForm(std::uint16_t revision)
        : host(revision), form((CreateMainWindowLayout(controls), controls), host) {
        controls.SetChecked(controls["RB_KDV_HID"], true);
    }
    ControlSet controls;
    QuietHost host;
    ConfigForm form;
};

} // namespace kardiv
