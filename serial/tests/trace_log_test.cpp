// The trace file: banner, stamp, level threshold, character replacement and trimming.
#include "platform_clock.h"
#include "trace_log.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kardiv {
namespace {

using ::testing::ElementsAre;

// These two must equal the banner constants in trace_log.cpp character for character.
const std::string Edge = "**********************************";
const std::string Title = "*           LOG creation         *";

// Gives each test a log file named after the test. A leftover from an earlier run is removed
// first, since the banner is written only when the file does not exist yet.
class TraceFile : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::temp_directory_path() /
               ("kardiv-trace-" + std::string(info->name()) + ".log");
        std::filesystem::remove(path);
    }
    void TearDown() override {
        // The settings outlive the test, so tracing is switched off before the file is removed.
        // The sink is not reset here; a test that sets one has to remove it.
        SetTraceSettings({});
        std::filesystem::remove(path);
    }
    // The default maximum of 1048576 bytes is far above what these tests write, so nothing is
    // trimmed unless a test asks for it.
    void Enable(int threshold, std::int64_t maximum = 1 << 20, int trim = 0) {
        SetTraceSettings({true, path.string(), threshold, maximum, trim});
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    // The text after the date and time stamp.
    static std::string Text(const std::string& line) {
        // The date is skipped by its length because it may contain dashes itself; the next dash
        // then ends the time. A line too short to hold a stamp is returned whole.
        const std::string stamp = ShortDateText() + '-';
        const auto timeEnd = line.find('-', stamp.size());
        return timeEnd == std::string::npos ? line : line.substr(timeEnd + 1);
    }

    std::filesystem::path path;
};

TEST_F(TraceFile, OffWritesNothingAtAnyLevel) {
    SetTraceSettings({false, path.string(), 9, 1000, 0});
    for (int level = 0; level <= 9; ++level) {
        Write_Log(level, "x");
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(TraceFile, NewFileStartsWithTheBannerThenStampedLines) {
    Enable(3);
    for (int level = 1; level <= 9; ++level) {
        Write_Log(level, "level " + std::to_string(level));
    }
    const auto lines = Lines();
    // Three banner lines plus levels 1 to 3. ASSERT stops the test here on a mismatch, before the
    // indexing below could run past the end.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], Edge);
    EXPECT_EQ(lines[1], Title);
    EXPECT_EQ(lines[2], Edge);
    EXPECT_EQ(Text(lines[3]), "level 1");
    EXPECT_EQ(Text(lines[5]), "level 3");
    EXPECT_EQ(lines[3].rfind(ShortDateText() + '-', 0), 0u);
}

TEST_F(TraceFile, ControlZAndZeroBecomeAtSigns) {
    Enable(9);
    using namespace std::string_literals;
    // The s suffix keeps the embedded zero, which a plain C string would end at. The literal is
    // split because \x1ab would be read as one longer hex escape.
    Write_Log(1, "a\x1a"s + "b\0c"s);
    EXPECT_EQ(Text(Lines().back()), "a@b@c");
}

TEST_F(TraceFile, TrimDropsTheLinesAfterTheFirst) {
    struct Case {
        int trim;
        std::vector<std::string> kept; // by original line number, 1-based
    };
    for (const Case& c :
         {Case{3, {"1", "5", "6", "7", "8", "9", "10"}}, Case{10, {"1"}}, Case{50, {"1"}},
          Case{0, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}}}) {
        SCOPED_TRACE(c.trim);
        {
            // The inner scope closes the stream, so the nine lines are on disk before Write_Log
            // opens the same file.
            std::ofstream out(path, std::ios::trunc);
            for (int n = 1; n <= 9; ++n) {
                out << n << '\n';
            }
        }
        // With a maximum of one byte, the very first write exceeds it and sets off the trim.
        Enable(9, 1, c.trim);
        Write_Log(1, "10");
        std::vector<std::string> texts;
        for (const auto& line : Lines()) {
            // The prepared lines are bare numbers of one digit; only the line from Write_Log
            // carries a stamp to strip.
            texts.push_back(line.size() <= 2 ? line : Text(line));
        }
        EXPECT_EQ(texts, c.kept);
    }
}

// A trace file that cannot be written loses its lines and nothing else: the traced operation
// learns of nothing, the sink still gets every line, and no folder is made for the file.
TEST_F(TraceFile, AnUnwritablePathLosesOnlyTheFileLines) {
    std::vector<std::string> seen;
    SetTraceSink([&seen](int, std::string_view text) { seen.emplace_back(text); });
    const auto folder = std::filesystem::temp_directory_path();
    // One target lies in a folder that does not exist, the other is itself a folder, so neither
    // can be opened for writing.
    for (const auto& target : {path / "missing" / "x.log", folder}) {
        SetTraceSettings({true, target.string(), 9, 10, 1});
        EXPECT_NO_THROW(Write_Log(1, "lost " + target.string()));
    }
    // The sink refers to the local vector, so it has to go before the test returns.
    SetTraceSink(nullptr);
    EXPECT_THAT(seen, ElementsAre("lost " + (path / "missing" / "x.log").string(),
                                  "lost " + folder.string()));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

} // namespace
} // namespace kardiv
