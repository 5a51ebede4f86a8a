// The reader compared with the window: read back into a copy and the differences shown in a box,
// the window's own settings left as they are.
#include "U_Kardiv.h"
#include "settings_block.h"
#include "settings_comparison.h"

namespace kardiv {

void TF_VRN418::MI_CompararClick() {
    const std::optional<ConfigBuffer> copy = ReadReaderCopy();
    if (!copy) {
        return;
    }
    const std::vector<SettingDifference> differences =
        CompareSettings(SettingsOfBlock(*copy, FirmwareRevision()),
                        ProgrammedSettings(config_.Settings()), Language::Portuguese);
    if (differences.empty()) {
        services_.ShowMessage(NoDifferencesText);
        return;
    }
    std::string text(ComparisonHeading);
    for (const SettingDifference& difference : differences) {
        text += "\r\n" + DifferenceLine(difference, ComparisonReaderSide, ComparisonWindowSide);
    }
    services_.ShowMessage(text);
}

} // namespace kardiv
