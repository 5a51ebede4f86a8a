/*
 * Drops a leading "usb " from a device's location information, and checks whether a text has the
 * form of a port path, by its characters alone.
 */
#include "usb_location.h"

#include <cstddef>

namespace kardiv {
namespace {

constexpr std::string_view UsbPrefix = "usb ";
constexpr int MaxTiers = 7;

// One to three digits, not led by 0: a bus or a port number.
bool PortNumber(std::string_view text) {
    return !text.empty() && text.size() <= 3 && text.front() != '0' &&
           text.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

std::string UsbLocation(const T_Attributes& attributes) {
    const std::string& location = attributes.LocationInformation;
    if (location.starts_with(UsbPrefix)) {
        return location.substr(UsbPrefix.size());
    }
    return location;
}

bool IsUsbPortPath(std::string_view text) {
    const auto dash = text.find('-');
    if (dash == std::string_view::npos || !PortNumber(text.substr(0, dash))) {
        return false;
    }
    std::string_view ports = text.substr(dash + 1);
    for (int tier = 0; tier < MaxTiers; ++tier) {
        const auto dot = ports.find('.');
        // Without a further dot, substr takes the whole rest, so "1-2.3" passes on its second
        // round. A trailing dot leaves an empty port, which PortNumber refuses, and an eighth port
        // ends the loop with false.
        if (!PortNumber(ports.substr(0, dot))) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        ports.remove_prefix(dot + 1);
    }
    return false;
}

} // namespace kardiv
