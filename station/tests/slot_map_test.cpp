/*
 * Checks the text file that gives a label to each USB location: what its parser accepts, the
 * message for each wrong line, and which files the loader refuses to read. Parsing is tried on
 * texts in memory with a file name passed in for the messages, loading on real files in a
 * temporary folder. A refusal comes as a SlotMapError that starts with the file's name, so each
 * such test fails if nothing is thrown.
 */
#include "slot_map.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kardiv {
namespace {

TEST(SlotMapTest, ReadsLabelsSkippingCommentsBlanksAndSpaces) {
    // The text mixes line ends and leaves the last line without one. The three bytes in front are
    // the UTF-8 byte order mark; if they were kept, the first line would not start with "#" and
    // would be refused for having no "=".
    const SlotMap map = SlotMap::Parse("\xEF\xBB\xBF# hub A, left to right\r\n"
                                       "1-2.1 = 1\r\n"
                                       "\r\n"
                                       "  1-2.2\t=  slot 2  \n"
                                       "   # a comment after spaces\n"
                                       "1-2.3=Bancada #3\n"
                                       "Port_#0004.Hub_#0002 = Canto ção\n"
                                       "1-2.5 = a=b",
                                       "slots.txt");
    // Only the first "=" divides a line, so 1-2.5 keeps "a=b", and "#" starts a comment only at
    // the start of a line, so "Bancada #3" stays whole. A location not in the map gives an empty
    // label, even "1-2", the beginning of others.
    const std::pair<const char*, const char*> cases[] = {
        {"1-2.1", "1"},
        {"1-2.2", "slot 2"},
        {"1-2.3", "Bancada #3"},
        {"Port_#0004.Hub_#0002", "Canto ção"},
        {"1-2.5", "a=b"},
        {"1-2.4", ""},
        {"1-2", ""},
        {"# hub A, left to right", ""},
        {"", ""},
    };
    for (const auto& [location, label] : cases) {
        EXPECT_EQ(map.Label(location), label) << location;
    }
    EXPECT_FALSE(map.Empty());
    EXPECT_TRUE(SlotMap::Parse("# none yet\n\n", "slots.txt").Empty());
}

TEST(SlotMapTest, RefusesWrongLinesNamingFileAndLine) {
    // Lines count from 1, blanks and comments included. Labels are compared after trimming, so "A
    // " repeats "A". A control byte is reported ahead of other faults: the last case also has an
    // empty label. The literal with \x9B is split because a hex escape would take the digits "31"
    // as its own.
    const std::pair<const char*, const char*> cases[] = {
        {"1-2.1 = A\n1-2.2 A\n", "slots.txt:2: expected LOCATION = LABEL"},
        {"\n\n = A\n", "slots.txt:3: no location before '='"},
        {"1-2.1 =   \n", "slots.txt:1: the label of 1-2.1 is empty"},
        {"1-2.1 = A\n# x\n1-2.1 = B\n", "slots.txt:3: 1-2.1 is already given on line 1"},
        {"1-2.1 = A\n1-2.2 = B\n1-2.3 = A \n",
         "slots.txt:3: the label A is already given to 1-2.1 on line 1"},
        {"1-2.1 = \x1B[2J\n", "slots.txt:1: a control byte in the line"},
        {"1-2.1 = A\rB\n", "slots.txt:1: a control byte in the line"},
        {"1-2.1 = A\x7F\n", "slots.txt:1: a control byte in the line"},
        {"1-2.1 = \xC2\x9B"
         "31m\n",
         "slots.txt:1: a control byte in the line"},
        {"1-2\x1B.1 =\n", "slots.txt:1: a control byte in the line"},
    };
    for (const auto& [text, message] : cases) {
        try {
            SlotMap::Parse(text, "slots.txt");
            ADD_FAILURE() << "taken: " << message;
        } catch (const SlotMapError& e) {
            // Only the start is compared, so a message may say more after it; whatever it adds
            // must not carry the line's escape byte to a terminal.
            EXPECT_EQ(std::string(e.what()).substr(0, std::string(message).size()), message);
            EXPECT_EQ(std::string(e.what()).find('\x1B'), std::string::npos);
        }
    }
}

TEST(SlotMapTest, LoadsAFileAndNamesOneItCannotRead) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("kardiv-slots-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "hub.slots").string();
    // The temporary stream closes at the end of the statement, so the whole text is in the file
    // before it is loaded.
    std::ofstream(path) << "1-1.1 = A1\n1-1.2 = A1\n";
    try {
        SlotMap::Load(path);
        ADD_FAILURE() << "taken";
    } catch (const SlotMapError& e) {
        EXPECT_EQ(std::string(e.what()), path + ":2: the label A1 is already given to 1-1.1 on "
                                                "line 1");
    }
    std::ofstream(path) << "1-1.1 = A1\n1-1.2 = A2\n";
    EXPECT_EQ(SlotMap::Load(path).Label("1-1.2"), "A2");
    for (const std::string& bad : {(folder / "missing").string(), folder.string()}) {
        try {
            SlotMap::Load(bad);
            ADD_FAILURE() << "taken: " << bad;
        } catch (const SlotMapError& e) {
            // Searching backwards from position 0 can match only there, so this tests that the
            // message begins with the path.
            EXPECT_EQ(std::string(e.what()).rfind(bad + ": ", 0), 0u) << e.what();
        }
    }
    fs::remove_all(folder);
}

// What the map's load says of the file, or that it did not come back within seconds.
std::string LoadError(const std::string& path) {
    // The load runs on its own thread so that a blocked one can be noticed. The future's
    // destructor waits for that thread, so a blocked read has to be ended before this function can
    // return.
    auto load = std::async(std::launch::async, [path] {
        try {
            SlotMap::Load(path);
            return std::string("taken");
        } catch (const SlotMapError& e) {
            return std::string(e.what());
        }
    });
    if (load.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
        return load.get();
    }
    // A writer that comes and goes ends the read that waits on a FIFO.
    std::ofstream(path).close();
    load.get();
    return "blocked";
}

// A map is a small file: a FIFO would hold the station before it starts, a device that never
// ends (/dev/zero) would fill the memory.
TEST(SlotMapTest, RefusesWhatIsNotASmallRegularFile) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("kardiv-slots-large-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string large = (folder / "large.slots").string();
    // The long comment line and the label after it are well formed, so the size, just over 1 MiB,
    // is the only reason to refuse the file.
    std::ofstream(large) << "# " << std::string(1 << 20, 'x') << "\n1-1.1 = A1\n";
    EXPECT_EQ(LoadError(large), large + ": too large for a slot map");
#ifndef _WIN32
    const std::string fifo = (folder / "fifo.slots").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(LoadError(fifo), fifo + ": not a regular file, so not a slot map");
    EXPECT_EQ(LoadError("/dev/zero"), "/dev/zero: not a regular file, so not a slot map");
#endif
    fs::remove_all(folder);
}

} // namespace
} // namespace kardiv
