// The device watch as the main window sets it up: the two reader models of one vendor, offered
// to the reader session.
#include "U_Kardiv.h"
#include "reader_ids.h"

namespace kardiv {

void TF_VRN418::SetDeviceWatch(std::uint16_t readerVid, WatchStarter start) {
    readerVid_ = readerVid;
    startWatch_ = std::move(start);
}

T_Watch_Config TF_VRN418::WatchConfig() {
    return ReaderWatchConfig(
        readerVid_, [this](const T_Attributes& reader) { return ReaderInserted(reader); },
        [this](const T_Attributes& reader) { return ReaderRemoved(reader); });
}

} // namespace kardiv
