/*
 * Checks that a spool file has one holder at a time, and what a station gets when the spool it
 * asks for is held: another file beside it or an error.
 */
#include "spool_lock.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace kardiv {
namespace {

class SpoolLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("kardiv-spool-lock-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string In(const std::string& name) const { return (folder_ / name).string(); }

    std::filesystem::path folder_;
};

TEST_F(SpoolLockTest, OneHolderAtATimeAndFreeAgainWhenItGoes) {
    const std::string spool = In("spool.sqlite");
    // The second take comes from the same process and must still fail; a lock that shuts out only
    // other processes would not pass.
    auto first = SpoolLock::Take(spool);
    ASSERT_TRUE(first);
    EXPECT_FALSE(SpoolLock::Take(spool));
    EXPECT_TRUE(SpoolLock::Take(In("other.sqlite")));
    first.reset();
    EXPECT_TRUE(SpoolLock::Take(spool));
}

TEST_F(SpoolLockTest, HeldSpoolGivesWayBesideOnlyWhenTheStationChoseIt) {
    const std::string spool = In("station-spool.sqlite");
    // a and b stay in scope and keep their spools held, which pushes the third take on to "-3".
    const TakenSpool a = TakeSpool(spool, true);
    EXPECT_EQ(a.path, spool);
    const TakenSpool b = TakeSpool(spool, true);
    EXPECT_EQ(b.path, In("station-spool-2.sqlite"));
    EXPECT_EQ(TakeSpool(spool, true).path, In("station-spool-3.sqlite"));
    try {
        TakeSpool(spool, false);
        ADD_FAILURE() << "a named spool held by another station was taken";
    } catch (const SpoolHeld& e) {
        EXPECT_NE(std::string(e.what()).find(spool + " is the spool of another station"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(SpoolLockTest, LockThatCannotBeMadeIsAnError) {
    // A lock that cannot be made throws, so it is not mistaken for the empty result of a spool
    // already held.
    EXPECT_THROW(SpoolLock::Take(In("no-such-folder/spool.sqlite")), StationRecordError);
}

} // namespace
} // namespace kardiv
