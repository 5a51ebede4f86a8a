/*
 * Checks that ParseGuid splits a braced GUID text into its four fields and throws EGuidConversion,
 * naming the text, for other forms.
 */
#include "guid_text.h"

#include <gtest/gtest.h>

namespace kardiv {
namespace {

TEST(GuidText, ParsesTheBracedForm) {
    const TGuidValue guid = ParseGuid("{A5DCBF10-6530-11d2-901F-00C04FB951ED}");
    // The sample mixes upper and lower case, and both must parse.
    EXPECT_EQ(guid.Data1, 0xA5DCBF10u);
    EXPECT_EQ(guid.Data2, 0x6530);
    EXPECT_EQ(guid.Data3, 0x11D2);
    // The last two groups fill Data4 byte by byte in text order: 901F gives 0x90, 0x1F.
    EXPECT_EQ(guid.Data4,
              (std::array<std::uint8_t, 8>{0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}));
}

TEST(GuidText, RejectsAnythingElse) {
    for (const char* bad :
         {"", "A5DCBF10-6530-11D2-901F-00C04FB951ED", "{A5DCBF10-6530-11D2-901F-00C04FB951E}",
          "{A5DCBF10-6530-11D2-901F-00C04FB951EDD}", "{A5DCBF10_6530-11D2-901F-00C04FB951ED}",
          "{G5DCBF10-6530-11D2-901F-00C04FB951ED}", "(A5DCBF10-6530-11D2-901F-00C04FB951ED)"}) {
        // Covers missing braces, a digit too few or too many, a wrong separator, a non-hex digit
        // and round brackets.
        EXPECT_THROW(ParseGuid(bad), EGuidConversion) << bad;
    }
    try {
        ParseGuid("{x}");
        FAIL() << "'{x}' was taken for a GUID";
    } catch (const EGuidConversion& e) {
        EXPECT_STREQ(e.what(), "'{x}' is not a valid GUID value");
    }
}

} // namespace
} // namespace kardiv
