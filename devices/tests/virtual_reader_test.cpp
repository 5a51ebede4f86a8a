#include "test_pty.h"
#include "virtual_reader.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kardiv {
namespace {

namespace fs = std::filesystem;

TEST(VirtualReaderDescriptor, RoundTripsAndRejectsWhatCannotBeTrusted) {
    const TVirtualReader reader{0xF0CA, 0x0652, 0x9999, "SN-1", "/dev/pts/7", 1234};
    EXPECT_EQ(ParseDescriptor(FormatDescriptor(reader)), reader);
    TVirtualReader located = reader;
    located.Location = "1-2.3";
    EXPECT_EQ(ParseDescriptor(FormatDescriptor(located)), located);
    // A serial number is the device's own: any byte, a line end too, reads back as it was.
    TVirtualReader odd = reader;
    odd.SerialNumber = "a\nb\x1B%0A%zz\x01";
    EXPECT_EQ(ParseDescriptor(FormatDescriptor(odd)), odd);

    // A stand-in from before port paths were announced writes none: it is read without one.
    const std::string good = "owner=1234\nvid=f0ca\nproduct=0652\nrevision=9999\ntty=/dev/pts/7\n";
    ASSERT_TRUE(ParseDescriptor(good));
    EXPECT_EQ(ParseDescriptor(good)->Location, "");
    EXPECT_EQ(ParseDescriptor(good + "location=\n")->Location, "");
    for (const char* bad : {
             "",
             "vid=f0ca\nproduct=0652\nrevision=9999\ntty=/dev/pts/7\n", // no owner
             "owner=0\nvid=f0ca\nproduct=0652\nrevision=9999\ntty=/dev/pts/7\n",
             "owner=-5\nvid=f0ca\nproduct=0652\nrevision=9999\ntty=/dev/pts/7\n",
             "owner=1234\nvid=f0cax\nproduct=0652\nrevision=9999\ntty=/dev/pts/7\n",
             "owner=1234\nvid=f0ca\nproduct=0652\nrevision=9999\ntty=pts/7\n",
             "owner=1234\nvid=f0ca\nproduct=0652\nrevision=9999\ntty=/dev/pts/7\x1b\n",
             "owner=1234\nvid=f0ca\nproduct=0652\ntty=/dev/pts/7\n", // no revision
             "owner=1234\nvid=f0ca\nproduct=0652\nrevision=9999\ntty=/dev/pts/7\n"
             "location=1-2\x1b[2J\n",
             "owner=1234\nvid=f0ca\nproduct=0652\nrevision=9999\ntty=/dev/pts/7\n"
             "location=../../sys\n",
             "owner=1234\nvid=f0ca\nproduct=0652\nrevision=9999\ntty=/dev/pts/7\nserial=a%1\n",
             "owner=1234\nvid=f0ca\nproduct=0652\nrevision=9999\ntty=/dev/pts/7\nserial=a%G0\n",
         }) {
        EXPECT_FALSE(ParseDescriptor(bad)) << bad;
    }
}

class VirtualReaderFile : public testing::Test {
protected:
    VirtualReaderFile() {
        char name[] = "/tmp/kardiv-announce-XXXXXX";
        folder = mkdtemp(name);
    }
    ~VirtualReaderFile() override { fs::remove_all(folder); }

    TVirtualReader On(const std::string& tty) const {
        return {0xF0CA, 0x0418, 0x0140, "S", tty, 0};
    }
    // A descriptor written as an announcer would, but not held by one.
    std::string Unheld(const std::string& name, long owner) const {
        TVirtualReader reader = On(pty.path);
        reader.Owner = owner;
        std::ofstream(folder + "/" + name) << FormatDescriptor(reader);
        return folder + "/" + name;
    }

    std::string folder;
    TTestPty pty;
};

TEST_F(VirtualReaderFile, PublishedWhileTheAnnouncementLives) {
    std::string path;
    {
        TVirtualReaderAnnouncement announcement(On(pty.path), folder);
        path = announcement.Path();
        const auto read = ReadDescriptorFile(path);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->Owner, getpid());
        EXPECT_EQ(read->TtyPath, pty.path);
    }
    EXPECT_FALSE(fs::exists(path));
}

// The number of an ended announcer may by now belong to any process, this one included.
TEST_F(VirtualReaderFile, OnlyALivingAnnouncerHoldsItsReader) {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(ReadDescriptorFile(Unheld("ended.reader", child)));
    EXPECT_FALSE(ReadDescriptorFile(Unheld("reused.reader", getpid())));
    EXPECT_FALSE(ReadDescriptorFile(Unheld("init.reader", 1)));

    // An announcer killed without cleaning up leaves a descriptor that no one holds.
    const pid_t killed = fork();
    if (killed == 0) {
        new TVirtualReaderAnnouncement(On(pty.path), folder);
        pause();
        _exit(0);
    }
    std::string left;
    for (int i = 0; i < 500 && left.empty(); ++i) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().rfind(std::to_string(killed) + "-", 0) == 0) {
                left = entry.path();
            }
        }
        usleep(10000);
    }
    ASSERT_FALSE(left.empty());
    EXPECT_TRUE(ReadDescriptorFile(left));
    kill(killed, SIGKILL);
    waitpid(killed, nullptr, 0);
    EXPECT_TRUE(fs::exists(left));
    EXPECT_FALSE(ReadDescriptorFile(left));
}

// The port a descriptor names is opened raw and exclusive by whoever watches: it has to be a
// pseudo-terminal this user made, not any device the user can reach.
TEST_F(VirtualReaderFile, OnlyThisUsersPseudoTerminalsAreTaken) {
    const std::string link = folder + "/pty-link";
    ASSERT_EQ(symlink(pty.path.c_str(), link.c_str()), 0);
    TTestPty foreign;
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(foreign.path.c_str(), 65534, 65534), 0);
    }
    const struct {
        std::string tty;
        bool taken;
    } cases[] = {
        {pty.path, true},
        {"/dev/tty", false},
        {"/dev/null", false},
        {"/dev/ptmx", false},
        {folder, false},
        {link, false},
        {folder + "/missing", false},
        {foreign.path, !root}, // another user's only when this test may hand it over
    };
    for (const auto& c : cases) {
        TVirtualReaderAnnouncement announcement(On(c.tty), folder);
        EXPECT_EQ(ReadDescriptorFile(announcement.Path()).has_value(), c.taken) << c.tty;
    }
}

// Anything but a regular file could block the reader of the folder for good.
TEST_F(VirtualReaderFile, OtherKindsOfFileAreNotOpened) {
    alarm(20); // a blocked open would otherwise hold the test until ctest gives up
    const std::string fifo = folder + "/fifo.reader";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(ReadDescriptorFile(fifo));
    TVirtualReaderAnnouncement announcement(On(pty.path), folder);
    const std::string link = folder + "/link.reader";
    ASSERT_EQ(symlink(announcement.Path().c_str(), link.c_str()), 0);
    EXPECT_FALSE(ReadDescriptorFile(link));
    EXPECT_FALSE(ReadDescriptorFile(folder));
    alarm(0);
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
