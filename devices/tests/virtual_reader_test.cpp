#include "virtual_reader.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kardiv {
namespace {

namespace fs = std::filesystem;

TEST(VirtualReaderDescriptor, RoundTripsAndRejectsWhatCannotBeTrusted) {
    const TVirtualReader reader{0xF0CA, 0x0652, 0x9999, "SN-1", "/dev/pts/7", 1234};
    EXPECT_EQ(ParseDescriptor(FormatDescriptor(reader)), reader);

    const std::string good = "owner=1234\nvid=f0ca\nproduct=0652\nrevision=9999\ntty=/dev/pts/7\n";
    EXPECT_TRUE(ParseDescriptor(good));
    for (const char* bad : {
             "",
             "vid=f0ca\nproduct=0652\nrevision=9999\ntty=/dev/pts/7\n", // no owner
             "owner=0\nvid=f0ca\nproduct=0652\nrevision=9999\ntty=/dev/pts/7\n",
             "owner=-5\nvid=f0ca\nproduct=0652\nrevision=9999\ntty=/dev/pts/7\n",
             "owner=1234\nvid=f0cax\nproduct=0652\nrevision=9999\ntty=/dev/pts/7\n",
             "owner=1234\nvid=f0ca\nproduct=0652\nrevision=9999\ntty=pts/7\n",
             "owner=1234\nvid=f0ca\nproduct=0652\nrevision=9999\ntty=/dev/pts/7\x1b\n",
             "owner=1234\nvid=f0ca\nproduct=0652\ntty=/dev/pts/7\n", // no revision
         }) {
        EXPECT_FALSE(ParseDescriptor(bad)) << bad;
    }
}

TEST(VirtualReaderAnnouncement, PublishesWhileItLivesAndIgnoresDeadOwners) {
    char name[] = "/tmp/kardiv-announce-XXXXXX";
    const std::string folder = mkdtemp(name);
    std::string path;
    {
        TVirtualReaderAnnouncement announcement({0xF0CA, 0x0418, 0x0140, "S", "/dev/pts/3", 0},
                                                folder);
        path = announcement.Path();
        const auto read = ReadDescriptorFile(path);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->Owner, getpid());
        EXPECT_EQ(read->TtyPath, "/dev/pts/3");
    }
    EXPECT_FALSE(fs::exists(path));

    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    TVirtualReader stale{0xF0CA, 0x0418, 0x0140, "S", "/dev/pts/3", child};
    std::ofstream(folder + "/stale.reader") << FormatDescriptor(stale);
    EXPECT_FALSE(ReadDescriptorFile(folder + "/stale.reader"));
    fs::remove_all(folder);
}

TEST(VirtualReaderFolder, IsPrivateToTheUser) {
    char name[] = "/tmp/kardiv-runtime-XXXXXX";
    const std::string runtime = mkdtemp(name);
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string previous = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(VirtualReaderFolder(), runtime + "/kardiv/readers");
    struct stat st {};
    ASSERT_EQ(stat((runtime + "/kardiv/readers").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    chmod((runtime + "/kardiv/readers").c_str(), 0777); // anyone could plant a reader there
    EXPECT_EQ(VirtualReaderFolder(), "");
    if (saved) {
        setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
    fs::remove_all(runtime);
}

} // namespace
} // namespace kardiv
