/*
 * Checks which location texts are shortened to a port path, and which texts count as one.
 */
#include "usb_location.h"

#include <gtest/gtest.h>

namespace kardiv {
namespace {

TEST(UsbLocation, PortPathOnLinuxTheSystemsTextElsewhere) {
    // Only "usb " followed by a path loses its prefix; other texts, a bare "usb" included, come
    // back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"usb 1-2.3", "1-2.3"},
        {"usb 3-1.4.2", "3-1.4.2"},
        {"virtual /dev/pts/4", "virtual /dev/pts/4"},
        {"Port_#0002.Hub_#0001", "Port_#0002.Hub_#0001"},
        {"usb", "usb"},
        {"", ""},
    };
    for (const auto& [information, location] : cases) {
        T_Attributes attributes;
        attributes.LocationInformation = information;
        EXPECT_EQ(UsbLocation(attributes), location) << information;
    }
}

TEST(UsbLocation, PortPathsAreBusDashPortsDotted) {
    for (const char* good : {"1-2", "1-2.3", "12-1.4.2.7", "1-1.1.1.1.1.1.1", "255-127"}) {
        EXPECT_TRUE(IsUsbPortPath(good)) << good;
    }
    // Seven ports in a row are accepted above and eight are refused here, as are leading zeros, a
    // four-digit bus and a trailing newline.
    for (const char* bad :
         {"", "1", "1-", "-2", "1-2.", "1-.2", "1-2..3", "0-1", "1-02", "a-1", "1-2.3 ", " 1-2",
          "1-2/3", "1-1.1.1.1.1.1.1.1", "1234-1", "1-2\n", "../1-2", "1-2:1.0"}) {
        EXPECT_FALSE(IsUsbPortPath(bad)) << bad;
    }
}

} // namespace
} // namespace kardiv
