// The device watch as the main window sets it up: the two reader models of one vendor, offered
// to the reader session.
#include "U_Kardiv.h"

#include <cstdio>

namespace kardiv {
namespace {

constexpr const char* UsbDeviceInterface = "{A5DCBF10-6530-11D2-901F-00C04FB951ED}";

std::string HardwareId(std::uint16_t vid, std::uint16_t pid) {
    char text[32];
    std::snprintf(text, sizeof text, "VID_%.4x&PID_%.4x", vid, pid);
    return text;
}

} // namespace

void TF_VRN418::SetDeviceWatch(std::uint16_t readerVid, WatchStarter start) {
    readerVid_ = readerVid;
    startWatch_ = std::move(start);
}

T_Watch_Config TF_VRN418::WatchConfig() {
    T_Watch_Config config;
    config.On_Inserted = [this](const T_Attributes& reader) { return ReaderInserted(reader); };
    config.On_Removed = [this](const T_Attributes& reader) { return ReaderRemoved(reader); };
    config.Interface_Guid = UsbDeviceInterface;
    config.Device_Name = "VRN418";
    config.Ids[0] = HardwareId(readerVid_, VRN418Pid);
    config.Ids[1] = HardwareId(readerVid_, VRK652Pid);
    return config;
}

} // namespace kardiv
