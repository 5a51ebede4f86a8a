/*
 * Runs ParseWindowOptions over a table of argument lists, each with the vendor id, version flag
 * and error text it must give, and then checks the exact usage and version texts.
 */
#include "U_Kardiv.h"
#include "reader_ids.h"
#include "window_options.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kardiv {
namespace {

TEST(WindowOptions, VidInEitherFormVersionAndErrors) {
    struct Case {
        std::vector<std::string_view> args;
        std::uint16_t vid;
        bool version;
        std::string error;
    };
    // Read from the build, not written out, so the table holds whatever id the build has. A list
    // that fails expects this id too: after "--vid zz" the options carry the build's id and an
    // error.
    const std::uint16_t build = DefaultReaderVid();
    const std::vector<Case> cases = {
        {{}, build, false, ""},
        {{"--vid", "1209"}, 0x1209, false, ""},
        {{"--vid=1209"}, 0x1209, false, ""},
        {{"--version"}, build, true, ""},
        {{"--vid=1209", "--version"}, 0x1209, true, ""},
        {{"--vid", "zz"}, build, false, "--vid takes one to four hex digits"},
        {{"--vid"}, build, false, "--vid needs a value"},
        {{"--version=2"}, build, false, "--version takes no value"},
        {{"extra"}, build, false, "unknown argument extra"},
    };
    // The error text is attached to the first two checks, so their failures show which bad input
    // they came from.
    for (const Case& c : cases) {
        const WindowOptions o = ParseWindowOptions(c.args);
        EXPECT_EQ(o.vid, c.vid) << c.error;
        EXPECT_EQ(o.version, c.version) << c.error;
        EXPECT_EQ(o.error, c.error);
    }
}

TEST(WindowOptions, UsageAndVersionTexts) {
    EXPECT_EQ(WindowOptionsSynopsis(), "[--vid HHHH] [--version]");
    EXPECT_EQ(WindowVersionText(), "Kardiv " + std::string(ProgramVersion));
}

} // namespace
} // namespace kardiv
