// The readers' USB identities: the vendor id is a setting of the program, the product ids and
// model names are fixed.
#pragma once

#include "device_watch.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kardiv {

inline constexpr std::uint16_t VRN418Pid = 0x0418;
inline constexpr std::uint16_t VRK652Pid = 0x0652;
inline constexpr std::array<std::uint16_t, 2> ReaderPids{VRN418Pid, VRK652Pid};
inline constexpr std::string_view VRN418Name = "VRN-418";
inline constexpr std::string_view VRK652Name = "VRK-652";
inline constexpr const char* UsbDeviceInterfaceGuid = "{A5DCBF10-6530-11D2-901F-00C04FB951ED}";

// The build's default vendor id (build option KARDIV_READER_VID).
std::uint16_t DefaultReaderVid();

// "HHHH" or "0xHHHH", one to four hexadecimal digits.
std::optional<std::uint16_t> ParseUsbId(std::string_view text);

// "VID_%.4x&PID_%.4x": lower-case hexadecimal, as the device watch is configured with.
std::string FormatHardwareId(std::uint16_t vid, std::uint16_t pid);

// "VRN-418", "VRK-652", or empty for any other product id: the answer of the command line and
// the reader stand-in, which print nothing for a model they do not know. The window shows its
// own "KDV" instead (ModelForPid in U_Kardiv.h).
std::string ReaderModelName(std::uint16_t pid);
// The product id of "VRN-418" or "VRK-652", also written without the letters ("418", "652").
std::optional<std::uint16_t> ParseModelName(std::string_view name);

// "01.40": high byte, ".", low byte, upper-case hexadecimal.
std::string RevisionText(std::uint16_t revision);

// "COM7"; a reader listed without a port number (past COM99 on Linux) by its path.
std::string PortLabel(const T_Attributes& reader);

// The watch as the configurator sets it up: the two readers of the given vendor, no names.
T_Watch_Config ReaderWatchConfig(std::uint16_t vid, TInsertedHandler onInserted,
                                 TRemovedHandler onRemoved);

} // namespace kardiv
