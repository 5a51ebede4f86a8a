#include "device_watch.h"
#include "port_table.h"
#include "reader_ids.h"
#include "test_pty.h"
#include "vcp_monitor_linux.h"
#include "virtual_reader.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kardiv {
namespace {

namespace fs = std::filesystem;

TVirtualReader Virtual(std::uint16_t pid, const std::string& serial, const std::string& tty) {
    return {0xF0CA, pid, 0x0140, serial, tty, 0};
}

// The watch on the real Linux monitor, fed by descriptors in a private folder (no udev, so the
// machine's own serial devices stay out of it).
class LinuxWatchTest : public testing::Test {
protected:
    LinuxWatchTest() {
        char name[] = "/tmp/kardiv-readers-XXXXXX";
        folder = mkdtemp(name);
        Restart();
    }
    ~LinuxWatchTest() override {
        announced.clear();
        fs::remove_all(folder);
    }

    void Restart() {
        auto made = std::make_unique<TLinuxVCPMonitor>(folder, false);
        monitor = made.get();
        watch = std::make_unique<TDeviceWatch>(std::move(made));
        watch->SetSettleWait([this](int) {
            if (duringWait) {
                duringWait();
            }
        });
    }

    T_Watch_Config Config() {
        return ReaderWatchConfig(
            0xF0CA,
            [this](const T_Attributes& a) {
                log.push_back("in " + a.FriendlyName + " " + a.SerialNumber);
                if (accept) {
                    openPort = a.Com;
                }
                return accept;
            },
            [this](const T_Attributes& a) {
                log.push_back("out " + a.FriendlyName);
                if (openPort == a.Com) {
                    openPort = 0;
                }
                return true;
            });
    }

    void Announce(std::uint16_t pid, const std::string& serial) {
        ptys[serial] = std::make_unique<TTestPty>();
        announced[serial] = std::make_unique<TVirtualReaderAnnouncement>(
            Virtual(pid, serial, ptys[serial]->path), folder);
    }
    void Unplug(const std::string& serial) { announced.erase(serial); }

    // Delivers what the event loop would, once the monitor's descriptor turns readable.
    void Pump() {
        while (monitor->WaitForEvents(200)) {
            monitor->ProcessEvents();
        }
    }

    std::string folder;
    TLinuxVCPMonitor* monitor = nullptr;
    std::unique_ptr<TDeviceWatch> watch;
    std::map<std::string, std::unique_ptr<TTestPty>> ptys;
    std::map<std::string, std::unique_ptr<TVirtualReaderAnnouncement>> announced;
    std::vector<std::string> log;
    std::function<void()> duringWait;
    bool accept = true;
    int openPort = 0;
};

TEST_F(LinuxWatchTest, ReadersPresentAtStartGetTheLowestPortsAndOnlyTheFirstIsOffered) {
    Announce(0x0418, "A1");
    Announce(0x0652, "B2");
    watch->Start(Config());
    EXPECT_EQ(monitor->Status, "Active");
    EXPECT_EQ(log, (std::vector<std::string>{"in VRN-418 (COM1) A1"}));
    ASSERT_EQ(watch->Attributes_List().size(), 2u);
    const T_Attributes& second = watch->Attributes_List()[1];
    EXPECT_EQ(second.Pid, 0x0652);
    EXPECT_EQ(second.Com, 2);
    EXPECT_EQ(second.Revision, 0x0140);
    EXPECT_EQ(second.FriendlyName, "VRK-652 (COM2)");
    EXPECT_EQ(second.LocationInformation, "virtual " + ptys["B2"]->path);
    EXPECT_EQ(PortPath(2), ptys["B2"]->path); // Open_Comm(2, ...) opens it

    // A stand-in given a port path is where that path says, as a reader in a hub's socket is.
    ptys["L3"] = std::make_unique<TTestPty>();
    TVirtualReader inSocket = Virtual(0x0418, "L3", ptys["L3"]->path);
    inSocket.Location = "1-2.3";
    announced["L3"] = std::make_unique<TVirtualReaderAnnouncement>(inSocket, folder);
    Pump();
    ASSERT_EQ(watch->Attributes_List().size(), 3u);
    EXPECT_EQ(watch->Attributes_List()[2].LocationInformation, "usb 1-2.3");
    Unplug("L3");
    Pump();

    Unplug("A1");
    Pump();
    EXPECT_EQ(watch->Current_Com(), -1);
    EXPECT_EQ(PortPath(1), "");
    EXPECT_EQ(log.back(), "out VRN-418 (COM1)");
    // The next arrival gets the lowest free number back, and is offered.
    Announce(0x0418, "C3");
    Pump();
    EXPECT_EQ(log.back(), "in VRN-418 (COM1) C3");
    EXPECT_EQ(watch->Current_Com(), 1);
}

TEST_F(LinuxWatchTest, RefusedReaderAndRemovalOfTheOneNotInUse) {
    accept = false;
    watch->Start(Config());
    Announce(0x0418, "R1");
    Pump();
    accept = true;
    Announce(0x0418, "R2");
    Pump();
    EXPECT_EQ(watch->Current_Com(), 2);
    Unplug("R1");
    Pump();
    EXPECT_EQ(watch->Current_Com(), 2);
    EXPECT_EQ(openPort, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"in VRN-418 (COM1) R1", "in VRN-418 (COM2) R2",
                                             "out VRN-418 (COM1)"}));
}

TEST_F(LinuxWatchTest, TenIdsAreWatchedAndAnEmptyFirstIdWatchesNothing) {
    T_Watch_Config config = Config();
    for (std::size_t i = 0; i < 10; ++i) {
        config.Ids[i] = FormatHardwareId(0xF0CA, static_cast<std::uint16_t>(0x0700 + i));
    }
    watch->Start(config);
    Announce(0x0709, "T9");
    Announce(0x070A, "T10");
    Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"in USB Serial Device (COM1) T9"}));

    config.Ids[0].clear();
    Restart();
    log.clear();
    watch->Start(config);
    Pump();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(watch->Attributes_List().empty());
}

// udev gives a serial number as the device reports it: lower case is kept, and a control byte
// leaves the reader listed.
TEST_F(LinuxWatchTest, SerialNumbersAreKeptAsTheReaderGivesThem) {
    const std::string odd = "s\x1B[2J\nx%41\x7F";
    Announce(0x0418, "ab");
    Announce(0x0652, odd);
    watch->Start(Config());
    EXPECT_EQ(log, (std::vector<std::string>{"in VRN-418 (COM1) ab"}));
    ASSERT_EQ(watch->Attributes_List().size(), 2u);
    const T_Attributes& second = watch->Attributes_List()[1];
    EXPECT_EQ(second.SerialNumber, odd);
    EXPECT_FALSE(second.SerialMadeUp);
    EXPECT_EQ(second.Com, 2);
    EXPECT_EQ(second.Pid, 0x0652);
    EXPECT_EQ(second.Revision, 0x0140);
    EXPECT_EQ(second.LocationInformation, "virtual " + ptys[odd]->path);
}

TEST_F(LinuxWatchTest, OtherVendorsAndMalformedDescriptorsAreIgnored) {
    watch->Start(Config());
    const TTestPty pty;
    TVirtualReader other = Virtual(0x0418, "X", pty.path);
    other.Vid = 0x1234;
    TVirtualReaderAnnouncement foreign(other, folder);
    std::ofstream(folder + "/1-junk.reader") << "owner=1\nvid=zz\n";
    std::ofstream(folder + "/2-relative.reader")
        << "owner=" << getpid() << "\nvid=f0ca\nproduct=0418\nrevision=0100\ntty=pts/1\n";
    Pump();
    EXPECT_TRUE(log.empty());
}

// A FIFO under a descriptor's name would block the reading of the folder for good.
TEST_F(LinuxWatchTest, OnlyRegularFilesInTheFolderAreRead) {
    alarm(20); // a blocked open would otherwise hold the test until ctest gives up
    ASSERT_EQ(mkfifo((folder + "/0-fifo.reader").c_str(), 0600), 0);
    Announce(0x0418, "F1");
    fs::create_symlink(announced["F1"]->Path(), folder + "/1-link.reader");
    watch->Start(Config());
    alarm(0);
    EXPECT_EQ(log, (std::vector<std::string>{"in VRN-418 (COM1) F1"}));
    EXPECT_EQ(watch->Attributes_List().size(), 1u);
}

// Past the last port number a reader is still listed, by its path alone (a station opens it so);
// the host, which opens its reader by number, is not offered it, and of two such readers the one
// unplugged alone leaves the list.
TEST_F(LinuxWatchTest, PastTheLastPortNumberAReaderIsListedByItsPath) {
    for (int n = FirstPort; n <= LastPort; ++n) {
        SetPortPath(n, "/dev/taken" + std::to_string(n));
    }
    watch->Start(Config());
    Announce(0x0418, "P1");
    Announce(0x0652, "P2");
    Pump();
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(watch->Attributes_List().size(), 2u);
    const T_Attributes first = watch->Attributes_List()[0];
    EXPECT_EQ(first.Com, 0);
    EXPECT_EQ(first.Path, ptys["P1"]->path);
    EXPECT_EQ(first.FriendlyName, "VRN-418 (" + ptys["P1"]->path + ")");
    Unplug("P1");
    Pump();
    for (int n = FirstPort; n <= LastPort; ++n) {
        ClearPortPath(n);
    }
    ASSERT_EQ(watch->Attributes_List().size(), 1u);
    EXPECT_EQ(watch->Attributes_List()[0].Path, ptys["P2"]->path);
}

// True when check() holds in a child process of an ordinary user: root may open any file.
bool HoldsAsAnOrdinaryUser(const std::function<bool()>& check) {
    const pid_t child = fork();
    if (child == 0) {
        constexpr gid_t nobody = 65534;
        const bool dropped = geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(nobody) == 0 &&
                                                setuid(nobody) == 0);
        _exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The monitor says what keeps this user from a port's file, as a fact the front end words.
TEST_F(LinuxWatchTest, PortProblemNamesWhatKeepsThisUserFromThePort) {
    Announce(0x0418, "A1");
    watch->Start(Config());
    const std::string missing = folder + "/ttyGone";
    const std::string closed = folder + "/ttyClosed";
    std::ofstream(closed) << "x";
    ASSERT_EQ(chmod(closed.c_str(), 0), 0);
    SetPortPath(LastPort - 1, missing);
    SetPortPath(LastPort, closed);
    EXPECT_EQ(monitor->PortProblem(1), PortAccess{});
    EXPECT_EQ(monitor->PortProblem(LastPort - 2), PortAccess{}); // no port there
    EXPECT_EQ(monitor->PortProblem(LastPort - 1),
              (PortAccess{PortFault::SystemError, missing, ENOENT}));
    EXPECT_TRUE(HoldsAsAnOrdinaryUser([&] {
        return monitor->PortProblem(LastPort) ==
               PortAccess{PortFault::NoPermission, closed, EACCES};
    }));
    ClearPortPath(LastPort - 1);
    ClearPortPath(LastPort);
}

// The host opens the port in its handler; the removal that happened meanwhile still reaches it,
// so no port stays open on a reader that is gone.
TEST_F(LinuxWatchTest, AReaderRemovedDuringTheWaitLeavesNoPortOpen) {
    watch->Start(Config());
    duringWait = [this] { Unplug("W1"); };
    Announce(0x0418, "W1");
    Pump();
    EXPECT_EQ(openPort, 0);
    EXPECT_EQ(watch->Current_Com(), -1);
    EXPECT_TRUE(watch->Attributes_List().empty());
    EXPECT_EQ(PortPath(1), "");
}

TEST_F(LinuxWatchTest, AnAnnouncerThatEndsTakesItsReadersAlong) {
    watch->Start(Config());
    const pid_t child = fork();
    if (child == 0) {
        // Ends without removing its descriptor, as a killed stand-in would.
        new TVirtualReaderAnnouncement(Virtual(0x0418, "K1", (new TTestPty)->path), folder);
        pause();
        _exit(0);
    }
    while (watch->Attributes_List().empty()) {
        Pump();
    }
    EXPECT_EQ(openPort, 1);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    Pump();
    EXPECT_EQ(openPort, 0);
    EXPECT_EQ(log.back(), "out VRN-418 (COM1)");

    // Its descriptor is still there, and stale: a new watch does not take it for a reader.
    Restart();
    log.clear();
    watch->Start(Config());
    EXPECT_TRUE(log.empty());
}

} // namespace
} // namespace kardiv
