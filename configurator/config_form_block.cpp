// Blocks through the settings: the image built from what the controls show, and a returned image
// shown in them.
#include "config_form.h"
#include "settings_block.h"

namespace kardiv {

std::optional<ConfigBuffer> ConfigForm::BuildConfigBlock() {
    const BlockBuild built = kardiv::BuildConfigBlock(Settings(), host_.FirmwareRevision());
    for (const Notice& notice : built.notices) {
        host_.ShowNotice(notice);
    }
    return built.image;
}

void ConfigForm::ApplyConfigBlock(const ConfigBuffer& buffer) {
    const ReaderSettings settings = SettingsOfBlock(buffer, host_.FirmwareRevision());
    // The interface goes first: changing it runs its rule, which the block's values then
    // overwrite.
    ShowInterface(settings.readerHid);
    host_.SetTwoTrackHead((buffer[TConfigBlock::TrackOptions] & TwoTrackHeadBit) != 0);
    Show(settings);
    RecognisePreset();
    controls_["C_DLP"].enabled = true;
}

} // namespace kardiv
