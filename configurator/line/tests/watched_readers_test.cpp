// The watch's list handed across threads: the station's wait ends as soon as the window's thread
// hands a list over, not at its limit, and it lists the copy it was handed.
#include "watched_readers.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace kardiv {
namespace {

TEST(WatchedReaders, AWaitEndsWhenTheListIsHandedOver) {
    WatchedReaders readers;
    EXPECT_TRUE(readers.Listed().empty());
    T_Attributes reader;
    reader.Com = 7;
    reader.SerialNumber = "LN01";
    const auto start = std::chrono::steady_clock::now();
    std::thread window([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        readers.Update({reader});
    });
    readers.Wait(std::chrono::minutes(1));
    window.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    ASSERT_EQ(readers.Listed().size(), 1u);
    EXPECT_EQ(readers.Listed()[0].SerialNumber, "LN01");
    EXPECT_EQ(readers.Listed()[0].Com, 7);

    // With nothing handed over the wait lasts its limit and the list stays.
    readers.Wait(std::chrono::milliseconds(10));
    EXPECT_EQ(readers.Listed().size(), 1u);
}

} // namespace
} // namespace kardiv
