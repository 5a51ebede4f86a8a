#include "bounded_file.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kardiv {
namespace {

namespace fs = std::filesystem;

class BoundedFileTest : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }
    std::string Written(const std::string& name, const std::string& content) const {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    const fs::path folder =
        fs::temp_directory_path() / ("kardiv-bounded-" + std::to_string(getpid()));
};

TEST_F(BoundedFileTest, ReadsAFileUpToTheBound) {
    const std::string content = std::string("a\0b", 3) + std::string(97, 'c');
    const BoundedFileRead read =
        ReadBoundedFile(Written("full", content), 100, BoundedFileKinds::RegularOnly);
    EXPECT_EQ(read.fault, BoundedFileFault::None);
    EXPECT_EQ(read.text, content);
    EXPECT_EQ(ReadBoundedFile(Written("over", content + "d"), 100, BoundedFileKinds::AnyFile).fault,
              BoundedFileFault::TooLarge);
    EXPECT_EQ(ReadBoundedFile(Written("empty", ""), 100, BoundedFileKinds::RegularOnly).fault,
              BoundedFileFault::None);
#ifndef _WIN32
    // Any file is read no further than the bound, a device that never ends too.
    EXPECT_EQ(ReadBoundedFile("/dev/zero", 100, BoundedFileKinds::AnyFile).fault,
              BoundedFileFault::TooLarge);
#endif
}

TEST_F(BoundedFileTest, NamesWhyNothingWasReadAndTakesOnlyRegularFilesWhereAsked) {
    const BoundedFileRead missing =
        ReadBoundedFile((folder / "missing").string(), 100, BoundedFileKinds::RegularOnly);
    EXPECT_EQ(missing.fault, BoundedFileFault::CannotOpen);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_EQ(ReadBoundedFile(folder.string(), 100, BoundedFileKinds::RegularOnly).fault,
              BoundedFileFault::NotRegular);
#ifndef _WIN32
    // Where only a regular file is read, neither is opened.
    const std::string fifo = (folder / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadBoundedFile(fifo, 100, BoundedFileKinds::RegularOnly).fault,
              BoundedFileFault::NotRegular);
    EXPECT_EQ(ReadBoundedFile("/dev/zero", 100, BoundedFileKinds::RegularOnly).fault,
              BoundedFileFault::NotRegular);
    // A link is followed to what it names.
    const std::string link = (folder / "link").string();
    fs::create_symlink(Written("target", "x"), link);
    EXPECT_EQ(ReadBoundedFile(link, 100, BoundedFileKinds::RegularOnly).text, "x");
#endif
}

} // namespace
} // namespace kardiv
