// The station's arrival queue: readers in the order they came, each taken once while it stays
// plugged in, and one pulled out before its turn never taken.
#include "reader_queue.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace kardiv {
namespace {

T_Attributes Reader(const std::string& path, const std::string& serial) {
    T_Attributes reader;
    reader.Path = path;
    reader.SerialNumber = serial;
    return reader;
}

std::vector<std::string> Taken(ReaderQueue& queue) {
    std::vector<std::string> taken;
    while (const auto next = queue.Next()) {
        taken.push_back(next->SerialNumber);
    }
    return taken;
}

TEST(ReaderQueue, ReadersAreTakenOnceInTheOrderTheyCame) {
    const T_Attributes a = Reader("/dev/ttyACM0", "A");
    const T_Attributes b = Reader("/dev/ttyACM1", "B");
    const T_Attributes c = Reader("/dev/ttyACM2", "C");
    ReaderQueue queue;
    // Those present at the first look are ready at once.
    EXPECT_EQ(queue.Follow({a, b}).size(), 2u);
    EXPECT_EQ(Taken(queue), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(queue.Follow({a, b}).empty());
    EXPECT_EQ(Taken(queue), std::vector<std::string>{});

    // A later one waits for its port to settle; pulled out before its turn, it is never taken.
    EXPECT_EQ(queue.Follow({a, b, c}).size(), 1u);
    EXPECT_EQ(Taken(queue), std::vector<std::string>{});
    queue.Follow({a, b});
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(Taken(queue), std::vector<std::string>{});

    // Plugged in again, whether at another port or the same one, it is a new arrival.
    const T_Attributes moved = Reader("/dev/ttyACM3", "B");
    EXPECT_EQ(queue.Follow({a, moved, c}).size(), 2u);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(Taken(queue), (std::vector<std::string>{"B", "C"}));
}

} // namespace
} // namespace kardiv
