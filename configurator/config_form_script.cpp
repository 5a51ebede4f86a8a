// Scripts through the settings: validated lines applied to what the controls show.
#include "config_form.h"
#include "settings_script.h"

namespace kardiv {

bool ConfigForm::ApplyScript(const ScriptLines& lines) {
    ReaderSettings settings = Settings();
    Notice refusal;
    // Each interface the script sets runs the window's side of the interface rule, as checking
    // its button would.
    auto showInterface = [this](bool hid) { ShowInterface(hid); };
    if (!kardiv::ApplyScript(settings, lines, host_.FirmwareRevision(), refusal, showInterface)) {
        host_.ShowNotice(refusal);
        return false;
    }
    ShowLoaded(settings);
    return true;
}

void ConfigForm::ShowLoaded(const ReaderSettings& settings) {
    Show(settings);
    for (std::string_view field : {"E_DiG1", "E_DiG2", "E_DfG1", "E_DfG2"}) {
        // Global fields show only while they hold a delimiter.
        controls_[field].visible = !controls_[field].caption.empty();
    }
    RecognisePreset();
    host_.SetSynced(false);
}

} // namespace kardiv
