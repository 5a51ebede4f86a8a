/*
 * Checks how text becomes a 16-bit USB id, and how ids become the hardware-id texts that a watch
 * configuration holds.
 */
#include "reader_ids.h"

#include <gtest/gtest.h>

namespace kardiv {
namespace {

TEST(ReaderIds, ParsesUsbIds) {
    // An empty optional means refusal: "12345" has a digit too many, "0x" has none after its
    // prefix, and a sign or leading space is not skipped.
    const struct {
        const char* text;
        std::optional<std::uint16_t> id;
    } cases[] = {{"f0ca", 0xF0CA}, {"0xF0CA", 0xF0CA}, {"1", 1},      {"0X0418", 0x0418},
                 {"", {}},         {"0x", {}},         {"12345", {}}, {"f0cg", {}},
                 {"-1", {}},       {" 1", {}}};
    for (const auto& c : cases) {
        EXPECT_EQ(ParseUsbId(c.text), c.id) << c.text;
    }
}

TEST(ReaderIds, WatchConfigHoldsBothReadersInLowerCaseHex) {
    const T_Watch_Config config = ReaderWatchConfig(0xF0CA, nullptr, nullptr);
    EXPECT_EQ(config.Interface_Guid, "{A5DCBF10-6530-11D2-901F-00C04FB951ED}");
    EXPECT_EQ(config.Device_Name, "VRN418");
    EXPECT_EQ(config.Ids[0], "VID_f0ca&PID_0418");
    EXPECT_EQ(config.Ids[1], "VID_f0ca&PID_0652");
    // Two readers fill slots 0 and 1, so the third stays empty.
    EXPECT_EQ(config.Ids[2], "");
    EXPECT_EQ(config.Names[0], "");
    EXPECT_EQ(FormatHardwareId(0x1, 0xABCD), "VID_0001&PID_abcd");
}

} // namespace
} // namespace kardiv
