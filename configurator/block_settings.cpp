#include "block_settings.h"

#include "config_form.h"
#include "main_window_layout.h"

namespace kardiv {

ReaderSettings SettingsOfBlock(const ConfigBuffer& block, std::uint16_t firmwareRevision) {
    ControlSet controls;
    CreateMainWindowLayout(controls);
    SilentConfigHost host(firmwareRevision);
    ConfigForm copy(controls, host);
    // As in the window: the design checks VCP, the program starts in HID.
    controls.SetChecked(controls["RB_KDV_HID"], true);
    copy.ApplyConfigBlock(block);
    // The decoder's texts are already the ones a read-back gives; a control byte it keeps raw
    // would not survive being typed again.
    return {copy.CurrentScriptSettings(), copy.CurrentSentinelMode()};
}

ConfigBuffer BlockOfWindow(const ControlSet& window, int sequenceIndex) {
    ControlSet controls;
    CreateMainWindowLayout(controls);
    for (const Control* control : window.InOrder()) {
        if (Control* mine = controls.Find(control->name)) {
            *mine = *control;
        }
    }
    SilentConfigHost host(0xFFFF);
    ConfigForm copy(controls, host);
    copy.SequenceIndex = sequenceIndex;
    return copy.BuildConfigBlock().value_or(ConfigBuffer{});
}

} // namespace kardiv
