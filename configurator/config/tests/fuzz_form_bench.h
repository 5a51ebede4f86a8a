// A configuration form on the designed window for the fuzzers: a host that takes every message
// and a firmware revision chosen by the input.
#pragma once

#include "config_form.h"
#include "main_window_layout.h"
#include "script_text.h"

#include <cstdlib>
#include <utility>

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

// Every script the program writes loads back, on a window that has not seen it, to the settings
// it was written from. Two things a script cannot say are left out: a send order outside the six
// rows (a reader can report one; loading leaves the row as it was), and a second delimiter without
// a first, which loading puts into the first field.
inline void CheckScriptLoadsBack(std::uint16_t revision, const ScriptSettings& written) {
    FuzzForm again(revision);
    if (!again.form.ApplyScript(SplitScriptLines(JoinScriptLines(WriteScriptLines(written))))) {
        std::abort();
    }
    ScriptSettings expected = written;
    ScriptSettings loaded = again.form.CurrentScriptSettings();
    if (expected.sequence[0] == 0) {
        expected.sequence = loaded.sequence;
    }
    for (DelimiterPair& pair : expected.delimiters) {
        if (pair.first.empty()) {
            std::swap(pair.first, pair.second);
        }
    }
    if (!(loaded == expected)) {
        std::abort();
    }
}

} // namespace kardiv
