// Which watched device sits behind a USB device interface path, and on which COM port: read from
// the device's key in the registry's Enum tree.
#pragma once

#include "U_registry.h"
#include "attributes.h"

#include <string>
#include <vector>

namespace kardiv {

// What the last lookup found; each text is cut to its capacity.
struct TDeviceInfo {
    std::string HardwareId;   // 25: VID_vvvv&PID_pppp from the path, upper case
    std::string VidText;      // 6
    std::string PidText;      // 6
    std::string MiText;       // 3: "00" when the port is on the first interface's key
    std::string ComText;      // 3: port digits from the friendly name
    std::string RevText;      // 20: the four characters after "REV_" in the hardware ids
    std::string SpareText;    // 50: stays empty
    std::string LocationText; // 100
    std::string FriendlyText; // 100
    std::string InstanceText; // 100: instance part of the path, upper case

    bool operator==(const TDeviceInfo&) const = default;
};

class TDeviceLookup {
public:
    explicit TDeviceLookup(TRegistryFactory factory) : registry(std::move(factory)) {}

    // Fills Info and DeviceKey. A key that does not open leaves Info empty, so that a device whose
    // key is missing is never taken for the one looked up before it.
    void ReadDeviceRegistry(const std::string& path);

    // The index of the first of hardwareIds equal (ignoring case) to the device's hardware id, its
    // record in device; -1 when none matches or its data does not convert.
    int MatchDevice(const std::string& path, const std::vector<std::string>& hardwareIds,
                    T_Attributes& device);

    const TDeviceInfo& Info() const { return info; }
    const std::string& DeviceKey() const { return deviceKey; }

private:
    void ReadDeviceKey(TRegistry& key, const std::string& hw, const std::string& inst);
    void FillAttributes(T_Attributes& device) const;

    TRegistryFactory registry;
    TDeviceInfo info;
    std::string deviceKey;
};

// "SYSTEM\CurrentControlSet\Enum\USB\<hw>\<inst>"
std::string EnumDeviceKey(const std::string& hw, const std::string& inst);

} // namespace kardiv
