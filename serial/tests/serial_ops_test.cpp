// The port operations against the in-memory port: traces, the open sequence and its failures,
// staging, polling and the failure paths of reads and writes.
#include "fake_port.h"
#include "serial_state.h"
#include "trace_capture.h"
#include "u_serialst.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kardiv {
namespace {

using ::testing::ElementsAre;
using testing::FakePort;
using ::testing::IsEmpty;
using testing::TraceCapture;

// Puts the in-memory port behind the library, so the public calls run their real path down to the
// backend and the test reads the result from the port's records. The library's port entries are
// global and outlast a test, which is why the teardown matters.
class SerialOps : public ::testing::Test {
protected:
    void SetUp() override {
        port.reported.BaudRate = 1200;
        port.reported.XonLim = 2048;
        port.reported.XoffChar = 0x13;
        // Everything the port reports set, so that the table's own values show.
        port.reported.Flags = 0xFFFFFFFF;
        SetPortBackend(&port);
    }
    // Ports are closed while the fake is still the backend, since closing goes through it. The
    // pointer is dropped last, because the fake dies with the fixture.
    void TearDown() override {
        for (int n = FirstPort; n <= LastPort; ++n) {
            Close_Comm(n);
        }
        SetPortBackend(nullptr);
    }
    // The line settings used by most tests here: 9600 baud, 8 data bits, no parity, two stop bits,
    // no handshake, and a write time-out of 5 ms a byte plus 25 ms.
    bool OpenReaderPort(int n = 3) { return Open_Comm(n, 9600, 8, 0, 2, 0, 5, 25); }

    FakePort port;
};

TEST_F(SerialOps, OpenConfiguresThePortAndTracesEntryAndExit) {
    TraceCapture trace;
    ASSERT_TRUE(OpenReaderPort(9));
    EXPECT_THAT(trace.Texts(),
                ElementsAre("->Open_Comm", "Try openning COM9", "<-Open_Comm(9,9600,8,0,2,0)=1"));
    // Entry is traced at level 2 and exit at level 1.
    EXPECT_EQ(trace.lines[0].level, 2);
    EXPECT_EQ(trace.lines[2].level, 1);
    EXPECT_TRUE(Is_Comm_Open(9));
    EXPECT_TRUE(port.purged);

    const CommState dcb = port.lastState;
    EXPECT_EQ(dcb.DCBlength, CommStateLength);
    EXPECT_EQ(dcb.BaudRate, 9600u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, 0);
    EXPECT_EQ(dcb.StopBits, 2);
    EXPECT_EQ(dcb.XonLim, 2048); // the rest as the port reported it
    EXPECT_EQ(dcb.XoffChar, 0x13);
    // fBinary on, fNull off, no flow control, DTR and RTS on; the port's own parity, continue,
    // error-char and abort flags kept; bits 15 to 31 cleared.
    EXPECT_EQ(dcb.Flags, 0x1000u | 0x0010u | 0x0001u | 0x0002u | 0x0080u | 0x0400u | 0x4000u);
    // The library's own copy must match what was handed to the port.
    EXPECT_EQ(Port_Comm_State(9).Flags, dcb.Flags);
    EXPECT_EQ(port.lastMask, CommEventTxEmpty);
    EXPECT_EQ(port.lastTimeouts.WriteTotalTimeoutMultiplier, 5u);
    EXPECT_EQ(port.lastTimeouts.WriteTotalTimeoutConstant, 25u);
    // The fake reports 10, 20, 30, 40, 50. The open replaces the last two with 5 and 25 and must
    // send the third back unchanged.
    EXPECT_EQ(port.lastTimeouts.ReadTotalTimeoutConstant, 30u); // read time-outs untouched
}

TEST_F(SerialOps, PortsFromTenOnAreOpenedInTheDeviceNamespace) {
    TraceCapture trace;
    ASSERT_TRUE(OpenReaderPort(10));
    EXPECT_EQ(port.openedName, "\\\\.\\COM10");
    EXPECT_TRUE(trace.Has(3, "Try openning \\\\.\\COM10"));
}

TEST_F(SerialOps, InvalidLineArgumentsAreTracedAndHandedToThePort) {
    // One bad argument per case. The library traces it and still goes on to the port, so whether
    // the open succeeds depends on the port: the fake refuses rate 0 and size 9, but takes parity
    // 5, handshake 3 and the odd stop bit pairs.
    struct Case {
        int baud, byteSize, parity, stopBits, handshake;
        std::vector<std::string> traced;
        bool opens;
    };
    const std::vector<Case> cases = {
        {9601, 8, 0, 0, 0, {"Baud rate INVALIDO"}, false},
        {9600, 9, 0, 0, 0, {"Byte_Size tem que ser >=5 e <=8"}, false},
        {9600,
         8,
         5,
         0,
         0,
         {"Paridade tem que ser: 0=NO ; 1=ODD ; 2=EVEN ; 3=MARK ; 4=SPACE"},
         true},
        {9600, 5, 0, 2, 0, {"Byte_Size=5 e Stop_bit=2 é INVALIDO"}, true},
        {9600, 7, 0, 1, 0, {"Byte_Size=6,7,8 e Stop_bit=1,5 eh INVALIDO"}, true},
        {9600, 8, 0, 0, 3, {"handshake tem que ser: 0=NONE ; 1=SOFTWARE ; 2=HARDWARE"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.traced.front());
        TraceCapture trace;
        EXPECT_EQ(Open_Comm(4, c.baud, c.byteSize, c.parity, c.stopBits, c.handshake, 0, 0),
                  c.opens);
        std::vector<std::string> level3;
        for (const auto& l : trace.lines) {
            // The "Try openning" line has level 3 as well, so it is left out to leave just the
            // complaints about arguments.
            if (l.level == 3 && l.text.rfind("Try", 0) != 0) {
                level3.push_back(l.text);
            }
        }
        EXPECT_EQ(level3, c.traced);
        EXPECT_EQ(port.lastState.ByteSize, c.byteSize);
        EXPECT_EQ(port.lastState.Parity, c.parity);
        EXPECT_EQ(port.lastState.StopBits, c.stopBits);
        // 9601 is not a supported rate and goes out as 0, which is what makes the port refuse it.
        EXPECT_EQ(port.lastState.BaudRate, c.baud == 9601 ? 0u : 9600u);
        EXPECT_EQ(Is_Comm_Open(4), c.opens);
        EXPECT_EQ(port.IsOpen(), c.opens); // a failed open closes what it opened
        // The fake grants one open at a time, so the next case would fail if this one stayed open.
        Close_Comm(4);
    }
}

TEST_F(SerialOps, HandshakeSetsTheFlowControlFields) {
    struct Case {
        int handshake;
        std::uint8_t cts, dsr, dsrSense, outX, inX, dtr, rts;
    };
    // The expected values follow the two low bits of the handshake: bit 0 turns on XON/XOFF both
    // ways, bit 1 the CTS and DSR checks. 3 therefore gets both, although it is traced as invalid.
    // DTR and RTS go 1, 1, 2, 3.
    for (const Case c : {Case{0, 0, 0, 0, 0, 0, 1, 1}, Case{1, 0, 0, 0, 1, 1, 1, 1},
                         Case{2, 1, 1, 1, 0, 0, 2, 2}, Case{3, 1, 1, 1, 1, 1, 3, 3}}) {
        SCOPED_TRACE(c.handshake);
        ASSERT_TRUE(Open_Comm(5, 9600, 8, 0, 0, c.handshake, 0, 0));
        const CommFlags f = UnpackCommFlags(port.lastState.Flags);
        // The flags kept in the table and the packed word sent to the port must say the same.
        EXPECT_EQ(f, Port_Comm_Flags(5));
        EXPECT_EQ(f.fOutxCtsFlow, c.cts);
        EXPECT_EQ(f.fOutxDsrFlow, c.dsr);
        EXPECT_EQ(f.fDsrSensitivity, c.dsrSense);
        EXPECT_EQ(f.fOutX, c.outX);
        EXPECT_EQ(f.fInX, c.inX);
        EXPECT_EQ(f.fDtrControl, c.dtr);
        EXPECT_EQ(f.fRtsControl, c.rts);
        Close_Comm(5);
    }
}

TEST_F(SerialOps, SecondOpenIsRefusedAndTheFirstHandleKeepsWorking) {
    ASSERT_TRUE(OpenReaderPort());
    TraceCapture trace;
    EXPECT_FALSE(OpenReaderPort());
    EXPECT_TRUE(trace.Has(1, "<-Open_Comm(3,9600,8,0,2,0)=0"));
    // The open flag tells of the last attempt, not of the handle. The first handle is kept, so the
    // send below still gets through and the close still reaches it.
    EXPECT_FALSE(Is_Comm_Open(3));
    send_data_rs(3, 0x45);
    EXPECT_THAT(port.written, ElementsAre(0x45));
    Close_Comm(3);
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(SerialOps, FailedQueueSetupClosesTheHandleAndLeavesThePortClosed) {
    port.refuseQueues = true;
    EXPECT_FALSE(OpenReaderPort());
    EXPECT_FALSE(port.IsOpen());
    // The backend's open had already succeeded here, so the library has to close that handle
    // itself before it reports failure.
    EXPECT_EQ(HandleOf(3), InvalidPortHandle);
}

TEST_F(SerialOps, AbsentPortFailsAndNumbersOutsideTheTableAreRefused) {
    port.absent = true;
    EXPECT_FALSE(OpenReaderPort());
    // With the port present again, a refusal below can only come from the number.
    port.absent = false;
    // 0 and 100 lie just outside the table on either side. Opening and reading fail with false and
    // -1, while the queue count gives a plain 0.
    for (int n : {0, -1, 100}) {
        EXPECT_FALSE(OpenReaderPort(n));
        EXPECT_FALSE(Is_Comm_Open(n));
        EXPECT_EQ(In_Queue(n), 0);
        EXPECT_EQ(Read_Comm(n, 1), -1);
    }
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(SerialOps, CloseTracesAndClearsTheOpenFlag) {
    {
        // Closing a port that was never opened traces entry and exit but no result line, as there
        // is no handle to close.
        TraceCapture trace;
        Close_Comm(6);
        EXPECT_THAT(trace.Texts(), ElementsAre("->Close_Comm", "<-Close_Comm(6)"));
    }
    ASSERT_TRUE(OpenReaderPort(6));
    TraceCapture trace;
    Close_Comm(6);
    EXPECT_THAT(trace.Texts(), ElementsAre("->Close_Comm", "Close_Comm OK", "<-Close_Comm(6)"));
    EXPECT_FALSE(Is_Comm_Open(6));
    EXPECT_EQ(HandleOf(6), InvalidPortHandle);
}

TEST_F(SerialOps, CloseFailureIsTracedAndTheEntryStillCleared) {
    ASSERT_TRUE(OpenReaderPort());
    // Set after the open, so that just the close fails. The entry must be cleared all the same, or
    // the port would keep a handle that the backend no longer honours.
    port.closeFails = true;
    TraceCapture trace;
    Close_Comm(3);
    EXPECT_TRUE(trace.Has(3, "Close_Comm Fail"));
    EXPECT_FALSE(Is_Comm_Open(3));
    EXPECT_EQ(HandleOf(3), InvalidPortHandle);
}

TEST_F(SerialOps, ReadTakesOnlyWhatIsQueuedUpToTheMaximum) {
    ASSERT_TRUE(OpenReaderPort());
    TraceCapture trace;
    EXPECT_EQ(Read_Comm(3, 2), 0);
    // An empty queue is answered from the status query alone, with no read on the port.
    EXPECT_EQ(port.reads, 0);
    port.Queue({1, 2, 3, 4, 5});
    EXPECT_EQ(Read_Comm(3, 2), 2);
    // Five queued and two taken leaves three. The two sit at the start of the staging buffer, so
    // index 1 holds the value 2.
    EXPECT_EQ(port.input.size(), 3u);
    EXPECT_EQ(ReadStagingBuffer()[1], 2);
    EXPECT_TRUE(trace.Has(5, "->Read_Comm"));
    EXPECT_TRUE(trace.Has(4, "<-Read_Comm(3,2)=2"));
    EXPECT_EQ(Read_Comm(3, -1), 3); // a negative maximum takes everything
}

TEST_F(SerialOps, ReadNeverOverrunsTheStagingBuffer) {
    ASSERT_TRUE(OpenReaderPort());
    // More than twice the staging size: the first read fills the buffer, and enough stays queued
    // for the second call to fill it again.
    port.Queue(std::vector<std::uint8_t>(3000, 0xAB));
    EXPECT_EQ(Read_Comm(3, -1), StagingSize);
    std::vector<std::uint8_t> buffer(3000);
    EXPECT_EQ(Get_Data_Rs(3, buffer.data(), 3000), StagingSize);
}

TEST_F(SerialOps, GetDataCopiesTheBytesAndTracesTheCallersBuffer) {
    ASSERT_TRUE(OpenReaderPort());
    std::uint8_t buffer[4] = {};
    {
        TraceCapture trace;
        EXPECT_EQ(Get_Data_Rs(3, buffer, 0), 0);
        // A maximum of 0 returns before the port is asked anything, though entry and exit are
        // still traced.
        EXPECT_EQ(port.statusQueries, 0);
        EXPECT_THAT(trace.Texts(),
                    ElementsAre("->Get_Data_Rs", ExitTrace("Get_Data_Rs", 3, buffer, {0})));
    }
    port.Queue({7, 8});
    EXPECT_EQ(Get_Data_Rs(3, buffer, 4), 2);
    // Two bytes came for a buffer of four; the rest of the buffer is left alone.
    EXPECT_THAT(buffer, ElementsAre(7, 8, 0, 0));
}

TEST_F(SerialOps, ClosedOrHungUpPortReadsMinusOneAndCopiesNothing) {
    std::uint8_t buffer[2] = {9, 9};
    EXPECT_EQ(Get_Data_Rs(3, buffer, 2), -1);
    ASSERT_TRUE(OpenReaderPort());
    port.Queue({1});
    // The byte queued above is still there, but the status query fails first and it is never read.
    port.hungUp = true;
    EXPECT_EQ(Get_Data_Rs(3, buffer, 2), -1);
    // The queue count has no failure value: a port that is gone looks empty here, and only the
    // reads give -1.
    EXPECT_EQ(In_Queue(3), 0);
    EXPECT_THAT(buffer, ElementsAre(9, 9));
    EXPECT_EQ(Wait_Data_Rs(3, buffer, 2, 3), -1);
}

TEST_F(SerialOps, WaitDataReturnsWhatArrivedWithinTheTries) {
    ASSERT_TRUE(OpenReaderPort());
    std::uint8_t buffer[60] = {};
    TraceCapture trace;
    EXPECT_EQ(Wait_Data_Rs(3, buffer, 1, 0), 0);
    EXPECT_EQ(port.statusQueries, 1); // tries 0: straight to the read
    EXPECT_EQ(Wait_Data_Rs(3, buffer, 1, 5), 0);
    EXPECT_EQ(trace.Texts().back(), ExitTrace("Wait_Data_Rs", 3, buffer, {1, 5}));
    port.Queue({0x06});
    // Sixty are asked for and one is there; when the tries run out, the short count is returned
    // and not an error.
    EXPECT_EQ(Wait_Data_Rs(3, buffer, 60, 3), 1);
    EXPECT_EQ(buffer[0], 0x06);
    port.Queue({1, 2, 3});
    // The two queries expected are one poll, which sees three bytes where two are wanted, and the
    // one made by the read itself. Going on polling would raise the count.
    const int before = port.statusQueries;
    EXPECT_EQ(Wait_Data_Rs(3, buffer, 2, 500), 2);
    EXPECT_EQ(port.statusQueries - before, 2); // stopped at the first poll that saw enough
}

TEST_F(SerialOps, SendDataWritesOneByteAndFlushes) {
    ASSERT_TRUE(OpenReaderPort());
    TraceCapture trace;
    // 69 + 256 is 325, whose low byte is 0x45. That byte is sent, and the trace shows 69 too.
    send_data_rs(3, 69 + 256);
    EXPECT_THAT(port.written, ElementsAre(0x45));
    // The flush reaches the port without a trace line of its own, as the list below shows.
    EXPECT_EQ(port.flushes, 1);
    EXPECT_THAT(trace.Texts(),
                ElementsAre("->send_data_rs", "->Send_rs_buffer", "->Write_Comm",
                            "<-Write_Comm(3,1)", "<-Send_rs_buffer(3,1)", "<-send_data_rs(3,69)"));
    EXPECT_EQ(trace.lines.back().level, 1);
}

TEST_F(SerialOps, SendBufferStagesTheDataWithATrailingZero) {
    ASSERT_TRUE(OpenReaderPort());
    const std::uint8_t command[] = {0x1C, 0x50};
    TraceCapture trace;
    send_buffer_rs(3, command, 2);
    EXPECT_THAT(port.written, ElementsAre(0x1C, 0x50));
    // The zero sits behind the data in the staging buffer and is not sent: just two bytes were
    // written.
    EXPECT_EQ(WriteStagingBuffer()[2], 0);
    EXPECT_TRUE(trace.Has(1, ExitTrace("send_buffer_rs", 3, command, {2})));
    send_buffer_rs(3, command, 0);
    EXPECT_EQ(port.written.size(), 2u);
    // An empty send writes nothing but still flushes, so the count rises from 1 to 2.
    EXPECT_EQ(port.flushes, 2);
}

TEST_F(SerialOps, SendBufferLongerThanTheStagingBufferGoesOutWhole) {
    ASSERT_TRUE(OpenReaderPort());
    std::vector<std::uint8_t> data(2500);
    for (std::size_t i = 0; i < data.size(); ++i) {
        // The values count up and wrap at 256, so index 256 holds 0 again. The comparison covers
        // both the order and the total length.
        data[i] = static_cast<std::uint8_t>(i);
    }
    send_buffer_rs(3, data.data(), static_cast<int>(data.size()));
    EXPECT_EQ(port.written, data);
}

TEST_F(SerialOps, WriteFailureIsTracedWithTheSystemText) {
    ASSERT_TRUE(OpenReaderPort());
    // The port takes one of three bytes, then fails with a code that has no text. The trace
    // therefore carries the number of the failed text lookup, 1815, and the exit line the one byte
    // that went out.
    port.writeFailsAfter = 1;
    const std::uint8_t block[3] = {1, 2, 3};
    TraceCapture trace;
    send_buffer_rs(3, block, 3);
    EXPECT_TRUE(trace.Has(6, "WriteFile Error Error in FormatMessage: 1815"));
    EXPECT_TRUE(trace.Has(4, "<-Write_Comm(3,1)"));
    // The hang-up is checked before the write limit, so this send fails with code 22 and no byte
    // taken. That code has a text, which is traced with its line end.
    port.hungUp = true;
    trace.Clear();
    send_data_rs(3, 1);
    EXPECT_TRUE(trace.Has(6, "WriteFile Error error 22\r\n"));
    EXPECT_TRUE(trace.Has(4, "<-Write_Comm(3,0)"));
}

TEST_F(SerialOps, FlushTracesOnlyItsExit) {
    ASSERT_TRUE(OpenReaderPort());
    TraceCapture trace;
    Flush(3);
    // Unlike the other calls, a flush writes no entry line.
    EXPECT_THAT(trace.Texts(), ElementsAre("<-Flush(3)"));
    EXPECT_EQ(port.flushes, 1);
}

TEST_F(SerialOps, InQueueTracesItsResult) {
    ASSERT_TRUE(OpenReaderPort());
    port.Queue({1, 2});
    TraceCapture trace;
    EXPECT_EQ(In_Queue(3), 2);
    EXPECT_THAT(trace.lines, ElementsAre(testing::TraceLine{2, "->In_Queue"},
                                         testing::TraceLine{1, "<-In_Queue(3)=2"}));
}

TEST(SerialTrace, AddressesPrintAsZeroPaddedHex) {
    // The width is two digits for each byte of a pointer: with 8-byte pointers, twelve zeros and
    // then BEEF.
    EXPECT_EQ(FormatAddress(reinterpret_cast<const void*>(0xBEEF)),
              "0x" + std::string(2 * sizeof(void*) - 4, '0') + "BEEF");
}

} // namespace
} // namespace kardiv
