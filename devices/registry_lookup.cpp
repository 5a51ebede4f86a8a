#include "registry_lookup.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace kardiv {

namespace {

// Changes ASCII letters only and keeps the length, so UTF-8 bytes survive and a position found in
// the result also holds in the original text.
std::string Upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    });
    return out;
}

// At most capacity bytes, never half of an accented letter's UTF-8 sequence.
std::string Cut(std::string_view text, std::size_t capacity) {
    if (text.size() > capacity) {
        // A byte of the form 10xxxxxx continues a letter: cutting "aé" (61 C3 A9) at 2 meets A9,
        // steps back to C3 and keeps "a".
        while (capacity > 0 && (static_cast<unsigned char>(text[capacity]) & 0xC0) == 0x80) {
            --capacity;
        }
    }
    return std::string(text.substr(0, capacity));
}

// 1-based characters first..last, as far as the text reaches.
std::string Chars(const std::string& text, std::size_t first, std::size_t last) {
    return first > text.size() ? std::string() : text.substr(first - 1, last - first + 1);
}

// Gives nothing for empty text or a character outside the base; 99 exceeds both bases in use. The
// callers pass at most four characters, so the value cannot overflow.
std::optional<unsigned> ParseNumber(const std::string& text, unsigned base) {
    if (text.empty()) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        const unsigned digit = u >= '0' && u <= '9'   ? u - '0'
                               : u >= 'A' && u <= 'F' ? u - 'A' + 10
                                                      : 99;
        if (digit >= base) {
            return std::nullopt;
        }
        value = value * base + digit;
    }
    return value;
}

class EConvert {};

std::uint16_t Hex16(const std::string& text) {
    const auto value = ParseNumber(text, 16);
    if (!value || *value > 0xFFFF) {
        throw EConvert();
    }
    return static_cast<std::uint16_t>(*value);
}

// The serial driver names the port at the end of the friendly name: "USB Serial Device (COM5)".
std::string PortDigits(const std::string& friendly) {
    const auto com = friendly.find("COM");
    const std::size_t start = com == std::string::npos ? 2 : com + 3;
    if (friendly.empty() || start >= friendly.size() - 1) {
        return "";
    }
    // The closing parenthesis is left out: in "USB Serial Device (COM12)", 25 characters long, the
    // digits start at 22, and 25 - 1 - 22 = 2 characters give "12".
    return friendly.substr(start, std::min<std::size_t>(3, friendly.size() - 1 - start));
}

std::string RevisionText(TRegistry& key) {
    const int size = key.GetDataSize("HardwareID");
    if (size <= 0) {
        return "";
    }
    // The value is a list of zero-separated strings, so it is read as raw bytes and searched
    // across the zeros; "REV_0140" gives "0140".
    std::string bytes(static_cast<std::size_t>(size), '\0');
    bytes.resize(static_cast<std::size_t>(
        std::max(0, key.ReadBinaryData("HardwareID", bytes.data(), size))));
    const auto rev = Upper(bytes).find("REV_");
    return rev == std::string::npos ? "" : Cut(bytes.substr(rev + 4, 4), 20);
}

} // namespace

std::string EnumDeviceKey(const std::string& hw, const std::string& inst) {
    return "SYSTEM\\CurrentControlSet\\Enum\\USB\\" + hw + "\\" + inst;
}

void TDeviceLookup::ReadDeviceRegistry(const std::string& path) {
    if (path.empty()) {
        return;
    }
    const auto hash = path.find('#');
    if (hash == std::string::npos) {
        info = {};
        return;
    }
    // Windows keeps a device's instance id, its serial number included, in upper case under
    // Enum\USB, whatever case the device reports: the serial is upper-case on this system, and
    // the interface path is matched in that case.
    const std::string rest = Upper(std::string_view(path).substr(hash + 1, 1026));
    const auto hwEnd = rest.find('#');
    const std::string hw = rest.substr(0, hwEnd);
    const std::string inst = hwEnd == std::string::npos
                                 ? ""
                                 : rest.substr(hwEnd + 1, rest.find('#', hwEnd + 1) - hwEnd - 1);
    deviceKey = EnumDeviceKey(hw, inst);
    auto key = registry();
    if (!key->OpenKeyReadOnly(deviceKey)) {
        info = {};
        return;
    }
    ReadDeviceKey(*key, hw, inst);
    key->CloseKey();
}

void TDeviceLookup::ReadDeviceKey(TRegistry& key, const std::string& hw, const std::string& inst) {
    info.InstanceText = Cut(inst, 100);
    // Location and revision must be read before the switch to an interface key below, as they are
    // taken from the device's own key.
    info.LocationText = Cut(key.ReadString("LocationInformation"), 100);
    info.RevText = RevisionText(key);
    info.HardwareId = Cut(hw, 25);
    info.VidText = Cut(Chars(info.HardwareId, 5, 8), 6);
    info.PidText = Cut(Chars(info.HardwareId, 14, 17), 6);
    // Cleared because info may still hold the "00" of a composite device looked up earlier.
    info.MiText.clear();
    info.FriendlyText = Cut(key.ReadString("FriendlyName"), 100);
    if (info.FriendlyText.empty()) {
        // A composite device: its port belongs to the first interface's key.
        const std::string prefix = key.ReadString("ParentIdPrefix");
        // The old key has to be closed first, or the new path would be taken as relative to it. If
        // the new key does not open, the friendly name stays empty and the port number becomes 0.
        key.CloseKey();
        info.MiText = "00";
        deviceKey = EnumDeviceKey(hw + "&MI_00", prefix + "&0000");
        key.OpenKeyReadOnly(deviceKey);
    }
    info.FriendlyText = Cut(key.ReadString("FriendlyName"), 100);
    info.ComText = PortDigits(info.FriendlyText);
}

int TDeviceLookup::MatchDevice(const std::string& path, const std::vector<std::string>& hardwareIds,
                               T_Attributes& device) {
    ReadDeviceRegistry(path);
    for (std::size_t i = 0; i < hardwareIds.size(); ++i) {
        if (info.HardwareId.empty() || Upper(hardwareIds[i]) != info.HardwareId) {
            continue;
        }
        try {
            FillAttributes(device);
            return static_cast<int>(i);
        } catch (const EConvert&) {
            // The record may be partly filled by now; its content counts only when an index is
            // returned.
            continue;
        }
    }
    return -1;
}

void TDeviceLookup::FillAttributes(T_Attributes& device) const {
    device.Vid = Hex16(info.VidText);
    device.Pid = Hex16(info.PidText);
    const auto mi = ParseNumber(info.MiText, 10);
    device.Mi = mi ? static_cast<std::int16_t>(*mi) : -1;
    device.Com = static_cast<std::uint16_t>(ParseNumber(info.ComText, 10).value_or(0));
    // From COM10 on the name opens only in the device namespace, which takes every number.
    device.Path = device.Com != 0 ? "\\\\.\\COM" + std::to_string(device.Com) : "";
    device.FriendlyName = info.FriendlyText;
    device.LocationInformation = info.LocationText;
    device.Revision = Hex16(info.RevText);
    device.SerialNumber = info.SpareText;
    device.InstanceId = info.InstanceText;
    // Windows names a device without a serial number by its place on the bus: "5&2A3B1C&0&2".
    device.SerialMadeUp = info.InstanceText.find('&') != std::string::npos;
}

} // namespace kardiv
