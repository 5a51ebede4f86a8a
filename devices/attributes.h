// One USB serial device as the device watch reports it to the host.
#pragma once

#include <cstdint>
#include <string>

namespace kardiv {

struct T_Attributes {
    std::uint16_t Vid = 0;
    std::uint16_t Pid = 0;
    std::int16_t Mi = 0;   // -1: the device key names the port; 0: found under the "&MI_00" key
    std::uint16_t Com = 0; // n of COMn; 0 when no port was found
    std::uint16_t Revision = 0;
    std::string SerialNumber;
    std::string FriendlyName;
    std::string LocationInformation;
    std::string InstanceId;
    // The device reported no serial number of its own: the system's name for it (in
    // InstanceId, so in SerialNumber) tells where it is plugged in, not which unit it is.
    bool SerialMadeUp = false;
    // The port by the system's own name: the tty on Linux, "\\.\COMn" on Windows. A reader
    // beyond the port numbers the table has on Linux (Com 0) is reached by this alone.
    std::string Path{};

    bool operator==(const T_Attributes&) const = default;
};

} // namespace kardiv
