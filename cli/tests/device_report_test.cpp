/*
 * Checks the text lines that describe readers, first from single attribute records and then from a
 * device watch driven by a fake monitor. In the watch tests a plug or unplug on the fake reaches
 * the report, which asks the fixture's callbacks to open or close a port and writes lines to a
 * string stream. Take empties that stream, so each expectation covers only what was written since
 * the one before.
 */
#include "device_report.h"
#include "fake_monitor.h"
#include "open_failure.h"
#include "reader_ids.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kardiv {
namespace {

const std::string Id418 = "VID_F0CA&PID_0418";
const std::string Id652 = "VID_F0CA&PID_0652";

TEST(ReaderLine, ShowsPortModelRevisionSerialAndLocation) {
    T_Attributes other = Reader(12, 0x0999);
    other.SerialNumber.clear();
    other.LocationInformation.clear();
    // The revision is shown as two hexadecimal bytes, 0x014F as 01.4F. The emptied serial number
    // and location each become "-", which keeps the number of columns the same.
    other.Revision = 0x014F;
    T_Attributes listed = Reader(3, 0x0652);
    listed.SerialNumber = "SN3";
    EXPECT_EQ(ReaderLine(listed), "COM3  VRK-652  01.40  SN3  Port_#0001");
    EXPECT_EQ(ReaderLine(other), "COM12  VID_f0ca&PID_0999  01.4F  -  -");
}

TEST(ReaderLine, NamesControlBytesOfTheDevicesTexts) {
    T_Attributes hostile = Reader(3, 0x0652);
    // A serial number that would clear the screen, and one that would forge a second reader.
    hostile.SerialNumber = "\x1B[2J\x1B]0;x\x07SN";
    hostile.LocationInformation = "usb 1-1\nCOM9  VRK-652  01.50  FAKE  -";
    EXPECT_EQ(ReaderLine(hostile), "COM3  VRK-652  01.40  <1B>[2J<1B>]0;x<07>SN  usb "
                                   "1-1<0A>COM9  VRK-652  01.50  FAKE  -");
    hostile.SerialNumber = "Ção";
    // The first 22 bytes are the port, model and revision with their gaps; "Ção" takes five more
    // in UTF-8, which makes 27. Letters outside ASCII thus pass unchanged, unlike control bytes.
    EXPECT_EQ(ReaderLine(hostile).substr(0, 27), "COM3  VRK-652  01.40  Ção");
    // As the Linux monitor lists a virtual reader whose serial holds control bytes.
    T_Attributes listed = Reader(2, 0x0652);
    listed.SerialNumber = "s\x1B[2J\nx%41\x7F";
    listed.LocationInformation = "virtual /dev/pts/7";
    EXPECT_EQ(ReaderLine(listed), "COM2  VRK-652  01.40  s<1B>[2J<0A>x%41<7F>  virtual /dev/pts/7");
}

TEST(PortAccessText, SaysWhyAndHowToMendIt) {
    const std::vector<std::pair<PortAccess, std::string>> cases = {
        {PortAccess{}, ""},
        {PortAccess{PortFault::NoPermission, "/dev/ttyACM0", EACCES},
         "this user may not open /dev/ttyACM0; install the udev rule "
         "(scripts/install-udev-rule.sh) and plug the reader in again"},
        {PortAccess{PortFault::SystemError, "/dev/ttyACM1", ENOENT},
         "/dev/ttyACM1: " + std::string(std::strerror(ENOENT))},
    };
    // The system's message is taken from strerror in the table above, so the test doesn't depend
    // on the platform's wording.
    for (const auto& [access, text] : cases) {
        EXPECT_EQ(PortAccessText(access), text) << access.path;
    }
}

// The watch owns the fake monitor, and the raw pointer is kept to plug and unplug readers through
// it. The report is declared after the watch and the stream because its constructor takes both.
class WatchReportTest : public testing::Test {
protected:
    WatchReportTest()
        : fake(new TFakeMonitor), watch(std::unique_ptr<TVCP_Monitor>(fake)),
          report(
              watch, out,
              [this](int com) {
                  // A port listed in refused acts as one that does not open; the others are noted
                  // in open, which shows what the report holds at that moment.
                  if (refused.count(com) != 0) {
                      return false;
                  }
                  open.insert(com);
                  return true;
              },
              [this](int com) { open.erase(com); }) {
        // The wait for a device to settle is replaced by nothing, so the tests don't sleep.
        watch.SetSettleWait([](int) {});
    }

    std::string Take() {
        std::string text = out.str();
        out.str("");
        return text;
    }

    TFakeMonitor* fake;
    TDeviceWatch watch;
    std::ostringstream out;
    TWatchReport report;
    std::set<int> refused;
    std::set<int> open;
};

TEST_F(WatchReportTest, FollowsTwoReadersARefusalAndRemovals) {
    // COM1 is refused, so the watch goes on to COM2 and takes that one.
    refused = {1};
    fake->present = {{Id418, Reader(1)}, {Id652, Reader(2, 0x0652)}};
    watch.Start(report.Config(0xF0CA));
    report.ShowWaiting();
    // The reason is whatever this machine says of COM1 (absent here, a serial port under Wine).
    EXPECT_EQ(Take(), "+ COM1  VRN-418  01.40  SN1  Port_#0001  refused: the port does not open: " +
                          DiagnoseOpenFailure(1).reason +
                          "\n"
                          "+ COM2  VRK-652  01.40  SN2  Port_#0001  taken: this watch holds its "
                          "port, as the configurator would\n");
    EXPECT_EQ(open, std::set<int>{2});

    fake->Plug(Id418, Reader(3));
    report.ShowWaiting();
    // The second call must add nothing: the waiting line for COM3 is expected once.
    report.ShowWaiting();
    EXPECT_EQ(
        Take(),
        "+ COM3  VRN-418  01.40  SN3  Port_#0001  waiting: one reader at a time, COM2 is taken\n");

    fake->Unplug(3); // not the one in use
    EXPECT_EQ(open, std::set<int>{2});
    fake->Unplug(2);
    EXPECT_TRUE(open.empty());
    EXPECT_EQ(Take(), "- COM3  VRN-418  01.40  SN3  Port_#0001\n"
                      "- COM2  VRK-652  01.40  SN2  Port_#0001\n");
    // COM1 is still plugged in, but it was refused, so no port is current once COM2 has gone.
    EXPECT_EQ(watch.Current_Com(), -1);
}

TEST_F(WatchReportTest, ListMarksPortsTheUserMayNotOpen) {
    watch.Start(ReaderWatchConfig(0xF0CA, nullptr, nullptr));
    ReportReaders(watch, out);
    EXPECT_EQ(Take(), "No reader connected.\n");
    // The problem is filed under port number 2, so only the line of COM2 gets the note.
    fake->problems[2] = {PortFault::NoPermission, "/dev/ttyACM0", EACCES};
    fake->Plug(Id418, Reader(1));
    fake->Plug(Id652, Reader(2, 0x0652));
    ReportReaders(watch, out);
    EXPECT_EQ(Take(), "COM1  VRN-418  01.40  SN1  Port_#0001\n"
                      "COM2  VRK-652  01.40  SN2  Port_#0001  [no access: this user may not open "
                      "/dev/ttyACM0; install the udev rule (scripts/install-udev-rule.sh) and plug "
                      "the reader in again]\n");
}

} // namespace
} // namespace kardiv
