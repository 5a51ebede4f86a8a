// The POSIX backend on a pseudo-terminal: the test holds the master side as the peer.
#include "serial_state.h"
#include "trace_capture.h"
#include "u_serialst.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace kardiv {
namespace {

using ::testing::ElementsAre;

// Runs the numbered port operations and the open by device path against a fresh pseudo-terminal
// for each test. The fixture maps Port to the slave's path; the library opens that path, and the
// test plays the device by reading, writing or closing the master. Line settings are checked
// through the library's own handle or the master, and failures that no return value carries are
// looked for in the call trace. The path table is shared by the whole library, so a test that maps
// a further number clears it again.
constexpr int Port = 12;

class PtyPort : public ::testing::Test {
protected:
    void SetUp() override {
        int slave = -1;
        char name[256] = {};
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        // Raw mode belongs to the terminal, not to this descriptor, so it outlasts the close below
        // while the master stays open. It keeps the line from echoing or translating bytes before
        // the library applies its own settings.
        termios t{};
        tcgetattr(slave, &t);
        cfmakeraw(&t);
        tcsetattr(slave, TCSANOW, &t);
        // Only the library holds the slave side, so that closing the master hangs it up.
        close(slave);
        device = name;
        SetPortPath(Port, name);
    }
    void TearDown() override {
        Close_Comm(Port);
        ClearPortPath(Port);
        // TearDown also runs after a skipped or failed SetUp, and after a test that closed the
        // master itself; -1 marks both cases.
        if (master >= 0) {
            close(master);
        }
    }
    void PeerSends(std::vector<std::uint8_t> bytes) {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Gathers the bytes over several reads, since one read may return part of a message. The
    // vector is cut to what arrived, so a short reply fails on its size instead of being padded
    // with zeros.
    std::vector<std::uint8_t> PeerReceives(std::size_t count) {
        std::vector<std::uint8_t> bytes(count);
        std::size_t got = 0;
        for (int i = 0; i < 200 && got < count; ++i) {
            const ssize_t n = read(master, bytes.data() + got, count - got);
            if (n > 0) {
                got += static_cast<std::size_t>(n);
            } else {
                usleep(1000);
            }
        }
        bytes.resize(got);
        return bytes;
    }
    bool OpenReaderPort() { return Open_Comm(Port, 9600, 8, 0, 2, 0, 5, 25); }

    int master = -1;
    std::string device;
};

TEST_F(PtyPort, ExchangesBytesBothWays) {
    ASSERT_TRUE(OpenReaderPort());
    const std::uint8_t command[] = {0x1C, 0x60};
    send_buffer_rs(Port, command, 2);
    EXPECT_THAT(PeerReceives(2), ElementsAre(0x1C, 0x60));
    send_data_rs(Port, 0x45);
    EXPECT_THAT(PeerReceives(1), ElementsAre(0x45));

    PeerSends({1, 2, 3, 4, 5});
    std::uint8_t buffer[60] = {};
    EXPECT_EQ(Wait_Data_Rs(Port, buffer, 5, 200), 5);
    EXPECT_THAT(std::vector<std::uint8_t>(buffer, buffer + 5), ElementsAre(1, 2, 3, 4, 5));
    PeerSends({6, 7, 8, 9, 10});
    // All five bytes must be queued first, or the read of 2 could leave fewer than the 3 expected
    // next.
    for (int i = 0; i < 200 && In_Queue(Port) < 5; ++i) {
        Wait_ms(1);
    }
    EXPECT_EQ(Read_Comm(Port, 2), 2);
    EXPECT_EQ(In_Queue(Port), 3);
    // With 0 tries there is no polling: the 3 bytes left are returned at once although 60 were
    // asked for.
    EXPECT_EQ(Wait_Data_Rs(Port, buffer, 60, 0), 3);
}

TEST_F(PtyPort, WaitReturnsTheShortCountAtTheTimeOut) {
    ASSERT_TRUE(OpenReaderPort());
    PeerSends({0x06});
    std::uint8_t buffer[60] = {};
    EXPECT_EQ(Wait_Data_Rs(Port, buffer, 60, 20), 1);
    // An empty queue on a live line gives 0; -1 is kept for a port that is closed or gone.
    EXPECT_EQ(Wait_Data_Rs(Port, buffer, 60, 5), 0);
}

TEST_F(PtyPort, SecondOpenIsRefusedWhileTheFirstWorks) {
    ASSERT_TRUE(OpenReaderPort());
    EXPECT_FALSE(OpenReaderPort());
    // The refused open makes Is_Comm_Open answer false while the first handle still sends, so
    // false here does not mean that Close_Comm can be left out.
    EXPECT_FALSE(Is_Comm_Open(Port));
    send_data_rs(Port, 0x45);
    EXPECT_THAT(PeerReceives(1), ElementsAre(0x45));
    // Another number mapped to the same device is refused too.
    SetPortPath(Port + 1, PortPath(Port));
    EXPECT_FALSE(Open_Comm(Port + 1, 9600, 8, 0, 2, 0, 5, 25));
    ClearPortPath(Port + 1);
    Close_Comm(Port);
    EXPECT_TRUE(OpenReaderPort());
}

TEST_F(PtyPort, HangUpMakesThePortGone) {
    ASSERT_TRUE(OpenReaderPort());
    PeerSends({0x41});
    ASSERT_EQ(Wait_Data_Rs(Port, ReadStagingBuffer() + 100, 1, 100), 1);
    close(master);
    // Keeps TearDown from closing the same descriptor number a second time.
    master = -1;
    std::uint8_t buffer[4] = {};
    // In_Queue gives 0 for a dead line as for a quiet one; the -1 from the read is what tells them
    // apart.
    EXPECT_EQ(In_Queue(Port), 0);
    EXPECT_EQ(Get_Data_Rs(Port, buffer, 4), -1);
    // Sending returns nothing, so the trace is where its failure shows. Capturing starts here to
    // leave out the lines of the earlier calls.
    testing::TraceCapture trace;
    send_data_rs(Port, 0x45);
    const auto texts = trace.Texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
        return t.rfind("WriteFile Error ", 0) == 0;
    }));
    Close_Comm(Port);
    EXPECT_FALSE(Is_Comm_Open(Port));
}

TEST_F(PtyPort, TheReadersLineSettingsReachTheTerminal) {
    ASSERT_TRUE(OpenReaderPort());
    termios t{};
    ASSERT_EQ(tcgetattr(static_cast<int>(HandleOf(Port)), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), B9600);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(t.c_cflag & PARENB);
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_TRUE(t.c_cflag & CREAD);
    EXPECT_FALSE(t.c_cflag & CRTSCTS);
    EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP));
    EXPECT_FALSE(t.c_oflag & OPOST);
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
    // VMIN and VTIME both 0 make a read return at once with whatever is queued, which suits a
    // library that polls and never waits inside a read.
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 0);
}

TEST_F(PtyPort, SettingsTheTerminalRefusesFailTheOpen) {
    ASSERT_TRUE(Open_Comm(Port, 14400, 8, 0, 2, 1, 5, 25));
    termios t{};
    ASSERT_EQ(tcgetattr(static_cast<int>(HandleOf(Port)), &t), 0);
    EXPECT_TRUE(t.c_iflag & IXON);
    EXPECT_TRUE(t.c_iflag & IXOFF);
    // The port must be free again, or the opens below would be refused for the hold and not for
    // their settings.
    Close_Comm(Port);
    // A pty keeps 8 bits without parity whatever it is told; a device that does not take what
    // was asked must not be reported open.
    EXPECT_FALSE(Open_Comm(Port, 9600, 7, 2, 2, 0, 5, 25));
    EXPECT_FALSE(Open_Comm(Port, 9600, 8, 1, 2, 0, 5, 25));
    EXPECT_FALSE(Open_Comm(Port, 9600, 5, 0, 1, 0, 5, 25));
    // A rate outside the table goes to the port as 0, which it refuses; so does 1.5 stop bits
    // with 8 data bits.
    EXPECT_FALSE(Open_Comm(Port, 9601, 8, 0, 0, 0, 5, 25));
    EXPECT_FALSE(Open_Comm(Port, 9600, 8, 0, 1, 0, 5, 25));
    // Valid settings still open the port, so the refused attempts left no hold behind.
    EXPECT_TRUE(Open_Comm(Port, 9600, 8, 0, 0, 0, 5, 25));
}

TEST_F(PtyPort, ClosingGivesTheTerminalBackAsItWasFound) {
    termios cooked{};
    ASSERT_EQ(tcgetattr(master, &cooked), 0);
    cooked.c_iflag |= ICRNL | IXON;
    cooked.c_oflag |= OPOST | ONLCR;
    cooked.c_lflag |= ICANON | ECHO | ISIG;
    cooked.c_cc[VMIN] = 1;
    cfsetspeed(&cooked, B4800);
    ASSERT_EQ(tcsetattr(master, TCSANOW, &cooked), 0);
    // Read back because the terminal may not keep each flag as asked; the comparison is with what
    // it really held before the open.
    ASSERT_EQ(tcgetattr(master, &cooked), 0);

    ASSERT_TRUE(OpenReaderPort());
    Close_Comm(Port);
    termios after{};
    ASSERT_EQ(tcgetattr(master, &after), 0);
    EXPECT_EQ(after.c_iflag, cooked.c_iflag);
    EXPECT_EQ(after.c_oflag, cooked.c_oflag);
    EXPECT_EQ(after.c_cflag, cooked.c_cflag);
    EXPECT_EQ(after.c_lflag, cooked.c_lflag);
    EXPECT_EQ(cfgetospeed(&after), B4800);
    EXPECT_EQ(after.c_cc[VMIN], 1);
}

// Root may open an exclusive terminal anyway, so this only shows something for another user:
// ctest runs it again as nobody.
class PtyPortAsUser : public PtyPort {
protected:
    void SetUp() override {
        // The check comes before the base SetUp, so a skipped test creates no terminal and maps no
        // path.
        if (geteuid() == 0) {
            GTEST_SKIP() << "root is exempt from the exclusive flag";
        }
        PtyPort::SetUp();
    }
};

TEST_F(PtyPortAsUser, APortClosedOpensAgainForEveryone) {
    ASSERT_TRUE(OpenReaderPort());
    const std::string path = PortPath(Port);
    const int other = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_LT(other, 0) << "open while the library holds it";
    EXPECT_EQ(errno, EBUSY);
    Close_Comm(Port);

    ASSERT_TRUE(OpenReaderPort());
    Close_Comm(Port);
    // The exclusive flag sits on the terminal, which the open master keeps alive, so a close that
    // left it set would still shut out this plain open.
    const int after = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(after, 0) << std::strerror(errno);
    if (after >= 0) {
        close(after);
    }
}

// A device opened by its path needs no port number: it gets the reader's line settings and the
// same exclusive hold, and its handle carries the bytes.
TEST_F(PtyPort, ADeviceOpensByItsPathWithoutANumber) {
    const PortHandle handle = Open_Comm_Device(device, 9600, 8, 0, 2, 0, 5, 25);
    ASSERT_NE(handle, InvalidPortHandle);
    termios t{};
    ASSERT_EQ(tcgetattr(static_cast<int>(handle), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), B9600);
    EXPECT_NE(t.c_cflag & CSTOPB, 0u);
    // On this backend the handle is the file descriptor itself, so it can be written to directly.
    EXPECT_EQ(write(static_cast<int>(handle), "\x1C\x60", 2), 2);
    EXPECT_THAT(PeerReceives(2), ElementsAre(0x1C, 0x60));
    EXPECT_FALSE(OpenReaderPort());
    EXPECT_EQ(Open_Comm_Device(device, 9600, 8, 0, 2, 0, 5, 25), InvalidPortHandle);
    Close_Comm_Device(handle);
    EXPECT_TRUE(OpenReaderPort());
    for (const std::string absent : {"", "/dev/kardiv-absent"}) {
        EXPECT_EQ(Open_Comm_Device(absent, 9600, 8, 0, 2, 0, 5, 25), InvalidPortHandle);
    }
}

TEST_F(PtyPort, UnmappedOrMissingDevicesAreAbsent) {
    EXPECT_FALSE(Open_Comm(Port + 2, 9600, 8, 0, 2, 0, 5, 25));
    SetPortPath(Port + 2, "/nonexistent/tty");
    EXPECT_FALSE(Open_Comm(Port + 2, 9600, 8, 0, 2, 0, 5, 25));
    SetPortPath(Port + 2, "/dev/null"); // not a terminal
    EXPECT_FALSE(Open_Comm(Port + 2, 9600, 8, 0, 2, 0, 5, 25));
    // TearDown clears just Port, so this mapping would otherwise reach later tests.
    ClearPortPath(Port + 2);
}

TEST_F(PtyPort, WriteStopsAtTheTimeOutWhenThePeerDoesNotRead) {
    // The bound is 0 ms a byte plus 10 ms, so 100 stalled sends take about a second. At the
    // reader's 5 and 25, one send of 1024 bytes could wait 5 × 1024 + 25 = 5145 ms.
    ASSERT_TRUE(Open_Comm(Port, 9600, 8, 0, 2, 0, 0, 10));
    std::vector<std::uint8_t> data(1024, 0x55);
    testing::TraceCapture trace;
    // The pty's buffers fill up after a few kilobytes; each send then gives up within its bound.
    for (int i = 0; i < 100; ++i) {
        send_buffer_rs(Port, data.data(), 1024);
    }
    const auto texts = trace.Texts();
    // The exit line carries the count written, so one other than 1024 shows a send cut short. The
    // 12 in these texts is Port and must change with it.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
        return t.rfind("<-Write_Comm(12,", 0) == 0 && t != "<-Write_Comm(12,1024)";
    }));
}

} // namespace
} // namespace kardiv
