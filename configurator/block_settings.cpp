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

} // namespace kardiv
