// The Windows backend under Wine: COM7 and COM150 are pseudo-terminals whose peers echo every
// byte (run_com_test.py maps them in the prefix's dosdevices).
#include "serial_state.h"
#include "trace_capture.h"
#include "u_serialst.h"

#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vector>
#include <windows.h>

namespace kardiv {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

constexpr int Port = 7;

// Wine's ntdll exports this function and the one of Windows does not, so finding it tells the two
// apart.
bool UnderWine() {
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

// Each test starts with the port open at 9600 baud, 8 data bits, no parity and two stop bits, and
// closes it at the end. A failed open stops the test before its body.
class ComPort : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Open_Comm(Port, 9600, 8, 0, 2, 0, 5, 25)); }
    void TearDown() override { Close_Comm(Port); }
    // Polls about once a millisecond, up to 1000 times. It reports nothing when the bytes stay
    // away; the expectations after the call show that.
    void WaitQueued(int count) {
        for (int i = 0; i < 1000 && In_Queue(Port) < count; ++i) {
            Wait_ms(1);
        }
    }
};

TEST_F(ComPort, EchoedBytesComeBack) {
    // The 0x00 and 0xFF would be lost or cut the block short if the bytes were treated as text on
    // the way.
    const std::uint8_t command[] = {0x1C, 0x60, 0x00, 0xFF, 0x45};
    send_buffer_rs(Port, command, 5);
    std::uint8_t buffer[60] = {};
    EXPECT_EQ(Wait_Data_Rs(Port, buffer, 5, 1000), 5);
    EXPECT_THAT(std::vector<std::uint8_t>(buffer, buffer + 5),
                ElementsAre(0x1C, 0x60, 0x00, 0xFF, 0x45));
    send_data_rs(Port, 0x45);
    EXPECT_EQ(Wait_Data_Rs(Port, buffer, 1, 1000), 1);
    EXPECT_EQ(buffer[0], 0x45);
}

// What the reader needs, as the port now reports it: 9600 baud, 8 data bits, no parity, two
// stop bits, no handshake, DTR and RTS on, and the write time-out of 5 ms a byte plus 25 ms.
TEST_F(ComPort, TheReadersLineSettingsReachThePort) {
    // The library's handle is the system's own, so the settings are asked of Windows itself and
    // not of the library's copy.
    const HANDLE handle = reinterpret_cast<HANDLE>(HandleOf(Port));
    DCB dcb{};
    // GetCommState expects the length to be filled in beforehand.
    dcb.DCBlength = sizeof dcb;
    ASSERT_TRUE(GetCommState(handle, &dcb));
    EXPECT_EQ(dcb.BaudRate, 9600u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, NOPARITY);
    EXPECT_EQ(dcb.StopBits, TWOSTOPBITS);
    EXPECT_EQ(dcb.fBinary, 1u);
    EXPECT_EQ(dcb.fOutxCtsFlow, 0u);
    EXPECT_EQ(dcb.fOutxDsrFlow, 0u);
    EXPECT_EQ(dcb.fOutX, 0u);
    EXPECT_EQ(dcb.fInX, 0u);
    EXPECT_EQ(dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_ENABLE));
    EXPECT_EQ(dcb.fRtsControl, static_cast<DWORD>(RTS_CONTROL_ENABLE));
    COMMTIMEOUTS timeouts{};
    ASSERT_TRUE(GetCommTimeouts(handle, &timeouts));
    EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, 5u);
    EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, 25u);
    DWORD mask = 0;
    ASSERT_TRUE(GetCommMask(handle, &mask));
    EXPECT_EQ(mask, static_cast<DWORD>(EV_TXEMPTY));
}

TEST_F(ComPort, ReadTakesAtMostTheMaximumAndLeavesTheRest) {
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5};
    send_buffer_rs(Port, bytes, 5);
    // The echo may come back in pieces. Without this wait the read could find fewer than two
    // bytes, and the count of three left over would not hold.
    WaitQueued(5);
    EXPECT_EQ(Read_Comm(Port, 2), 2);
    EXPECT_EQ(In_Queue(Port), 3);
    std::uint8_t buffer[60] = {};
    // Asks for 60, gets the three that remain once the tries run out. The first of them is 3, so
    // the earlier read removed exactly 1 and 2.
    EXPECT_EQ(Wait_Data_Rs(Port, buffer, 60, 20), 3);
    EXPECT_EQ(buffer[0], 3);
    EXPECT_EQ(Get_Data_Rs(Port, buffer, 60), 0);
}

TEST_F(ComPort, SecondOpenIsRefusedAndTheFirstKeepsWorking) {
    if (UnderWine()) {
        GTEST_SKIP() << "Wine does not enforce exclusive access to serial devices";
    }
    testing::TraceCapture trace;
    EXPECT_FALSE(Open_Comm(Port, 9600, 8, 0, 2, 0, 5, 25));
    EXPECT_TRUE(trace.Has(3, "Try openning COM7"));
    EXPECT_TRUE(trace.Has(1, "<-Open_Comm(7,9600,8,0,2,0)=0"));
    // The refused open marks the port as not open, yet the first handle still sends and receives
    // below.
    EXPECT_FALSE(Is_Comm_Open(Port));
    send_data_rs(Port, 0x06);
    std::uint8_t buffer[1] = {};
    EXPECT_EQ(Wait_Data_Rs(Port, buffer, 1, 1000), 1);
}

TEST_F(ComPort, CloseAndReopen) {
    Close_Comm(Port);
    EXPECT_FALSE(Is_Comm_Open(Port));
    std::uint8_t buffer[1] = {};
    // A closed port gives -1, which keeps it apart from the 0 of an open port with nothing queued.
    EXPECT_EQ(Get_Data_Rs(Port, buffer, 1), -1);
    EXPECT_TRUE(Open_Comm(Port, 9600, 8, 0, 2, 0, 5, 25));
}

// Relies on no device being mapped to COM42.
TEST(ComPortAbsent, OpenFailsAndUsesTheDeviceNamespaceFromTen) {
    testing::TraceCapture trace;
    EXPECT_FALSE(Open_Comm(42, 9600, 8, 0, 2, 0, 5, 25));
    EXPECT_TRUE(trace.Has(3, "Try openning \\\\.\\COM42"));
    EXPECT_FALSE(Is_Comm_Open(42));
}

// Windows numbers ports past COM99, whose names open only in the device namespace: a reader on
// COM150 opens by its "\\.\COM150" name, without a port number, and its bytes go both ways.
TEST(ComDevice, APortPastNinetyNineOpensByItsDeviceName) {
    const PortHandle port = Open_Comm_Device("\\\\.\\COM150", 9600, 8, 0, 2, 0, 5, 25);
    ASSERT_NE(port, InvalidPortHandle);
    const HANDLE handle = reinterpret_cast<HANDLE>(port);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    ASSERT_TRUE(GetCommState(handle, &dcb));
    EXPECT_EQ(dcb.BaudRate, 9600u);
    EXPECT_EQ(dcb.StopBits, TWOSTOPBITS);
    const std::uint8_t command[] = {0x1C, 0x60};
    DWORD count = 0;
    ASSERT_TRUE(WriteFile(handle, command, 2, &count, nullptr));
    COMSTAT stat{};
    for (int i = 0; i < 1000 && stat.cbInQue < 2; ++i) {
        DWORD errors = 0;
        ClearCommError(handle, &errors, &stat);
        Wait_ms(1);
    }
    std::uint8_t echoed[2] = {};
    ASSERT_TRUE(ReadFile(handle, echoed, 2, &count, nullptr));
    EXPECT_THAT(std::vector<std::uint8_t>(echoed, echoed + count), ElementsAre(0x1C, 0x60));
    // Held, the port refuses a second open (where the system enforces exclusive access, which
    // Wine does not), and closed it opens again.
    if (!UnderWine()) {
        EXPECT_EQ(Open_Comm_Device("\\\\.\\COM150", 9600, 8, 0, 2, 0, 5, 25), InvalidPortHandle);
    }
    Close_Comm_Device(port);
    const PortHandle again = Open_Comm_Device("\\\\.\\COM150", 9600, 8, 0, 2, 0, 5, 25);
    EXPECT_NE(again, InvalidPortHandle);
    Close_Comm_Device(again);
}

TEST(ComErrors, SystemMessagesAndTheFallback) {
    EXPECT_THAT(Get_Error_Text(2), ::testing::Not(StartsWith("Error in FormatMessage")));
    EXPECT_FALSE(Get_Error_Text(2).empty());
    // A code the system has no message for, so the text tells of the failed lookup instead.
    EXPECT_THAT(Get_Error_Text(0x2FFFFFFF), StartsWith("Error in FormatMessage: "));
}

TEST(ComTimers, WaitLastsItsTime) {
    Test_HD_Timer();
    const auto before = std::chrono::steady_clock::now();
    Wait_ms(20);
    // One millisecond less than asked is let through, to allow for the timer's grain.
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(19));
}

} // namespace
} // namespace kardiv
