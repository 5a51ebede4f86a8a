// The Windows layout calls, as far as Wine gives them: the active layout, and one by name.
#include "keyboard_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kardiv {
namespace {

using ::testing::ElementsAre;

TEST(KeyboardLayoutWin32, ActiveLayoutAndUsByName) {
    const OpenedLayout active = OpenKeyboardLayout("");
    ASSERT_TRUE(active.layout) << active.error;
    EXPECT_FALSE(active.layout->Name().empty());
    EXPECT_THAT(active.layout->Texts({{KeyPosition::Space, false, false}}), ElementsAre(" "));

    const OpenedLayout us = OpenKeyboardLayout("us");
    ASSERT_TRUE(us.layout) << us.error;
    EXPECT_EQ(us.layout->Name(), "us");
    const PressedKey q{24, false, false};
    const PressedKey shiftedQ{24, true, false};
    const PressedKey ctrlB{56, false, true};
    EXPECT_THAT(us.layout->Texts({q, shiftedQ, ctrlB, {KeyPosition::Return, false, false}}),
                ElementsAre("q", "Q", "\x02", "\r"));
}

} // namespace
} // namespace kardiv
