/*
 * Checks which readers TDeviceWatch lists, which one it offers to the host and which it counts as
 * in use. The fake monitor delivers its events synchronously, so every effect of Plug, Unplug or
 * Reannounce is there when the call returns. The settle wait and both host handlers write to one
 * log, which lets the tests compare the exact order of waits, offers and removals. The accept flag
 * decides the host's answer to an offer.
 */
#include "device_watch.h"
#include "fake_monitor.h"
#include "reader_ids.h"
#include "trace_log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kardiv {
namespace {

const std::string Id418 = "VID_F0CA&PID_0418";

class DeviceWatchTest : public testing::Test {
protected:
    // The watch takes ownership of the fake, and the raw pointer is valid as long as the watch
    // lives.
    DeviceWatchTest() : fake(new TFakeMonitor), watch(std::unique_ptr<TVCP_Monitor>(fake)) {
        // Logs the wait in place of sleeping, so a test can see both its length and its place
        // before the offer.
        watch.SetSettleWait([this](int ms) { log.push_back("wait " + std::to_string(ms)); });
    }

    T_Watch_Config Config() {
        return ReaderWatchConfig(
            0xF0CA,
            [this](const T_Attributes& a) {
                log.push_back("in " + std::to_string(a.Com) + " " + a.SerialNumber);
                // Read at the time of the offer, so a test can change the answer between two
                // arrivals. False leaves the reader listed but not in use.
                return accept;
            },
            [this](const T_Attributes& a) {
                log.push_back("out " + std::to_string(a.Com));
                return true;
            });
    }

    std::vector<int> ListedPorts() const {
        std::vector<int> ports;
        for (const auto& a : watch.Attributes_List()) {
            ports.push_back(a.Com);
        }
        return ports;
    }

    TFakeMonitor* fake;
    TDeviceWatch watch;
    std::vector<std::string> log;
    bool accept = true;
};

TEST_F(DeviceWatchTest, AReaderPresentAtStartIsOfferedAfterTheWait) {
    fake->present.emplace_back(Id418, Reader(5));
    watch.Start(Config());
    EXPECT_EQ(fake->Status, "Active");
    EXPECT_EQ(log, (std::vector<std::string>{"wait 100", "in 5 SN5"}));
    EXPECT_EQ(watch.Current_Com(), 5);
    ASSERT_EQ(watch.Attributes_List().size(), 1u);
    EXPECT_EQ(watch.Attributes_List()[0].SerialNumber, "SN5"); // the instance id, for the host
}

TEST_F(DeviceWatchTest, OfTwoReadersOnlyTheFirstIsOfferedEvenAfterTheFirstLeaves) {
    fake->present = {{Id418, Reader(3)}, {"VID_F0CA&PID_0652", Reader(4, 0x0652)}};
    watch.Start(Config());
    EXPECT_EQ(ListedPorts(), (std::vector<int>{3, 4}));
    EXPECT_EQ(watch.Current_Com(), 3);
    fake->Unplug(3);
    EXPECT_EQ(watch.Current_Com(), -1);
    // COM4 arrived while COM3 was in use and has no log entry, not even a wait. The removal of
    // COM3 does not make up for the missed offer.
    EXPECT_EQ(log, (std::vector<std::string>{"wait 100", "in 3 SN3", "out 3"}));
    EXPECT_EQ(ListedPorts(), (std::vector<int>{4}));

    fake->Unplug(4);
    // Only a new arrival gets COM4 offered, now that no reader is in use.
    fake->Plug("VID_F0CA&PID_0652", Reader(4, 0x0652));
    EXPECT_EQ(watch.Current_Com(), 4);
}

TEST_F(DeviceWatchTest, ARefusedReaderStaysListedAndTheNextArrivalIsOffered) {
    accept = false;
    watch.Start(Config());
    fake->Plug(Id418, Reader(7));
    EXPECT_EQ(watch.Current_Com(), -1);
    accept = true;
    fake->Plug(Id418, Reader(8));
    EXPECT_EQ(watch.Current_Com(), 8);
    EXPECT_EQ(ListedPorts(), (std::vector<int>{7, 8}));
    EXPECT_EQ(log, (std::vector<std::string>{"wait 100", "in 7 SN7", "wait 100", "in 8 SN8"}));
}

// A reader refused because its port did not open yet (the system had not given this user access
// to it) is offered again when the system reports it anew; the one in use is not disturbed.
TEST_F(DeviceWatchTest, AReaderReportedAgainIsOfferedWhileNoneIsInUse) {
    accept = false;
    fake->present = {{Id418, Reader(3)}, {Id418, Reader(4)}};
    watch.Start(Config());
    // The refusal of COM3 leaves no reader in use, so COM4 is offered too, with a wait of its own.
    EXPECT_EQ(log, (std::vector<std::string>{"wait 100", "in 3 SN3", "wait 100", "in 4 SN4"}));
    log.clear();
    accept = true;
    fake->Reannounce(4);
    EXPECT_EQ(watch.Current_Com(), 4);
    // COM4 is in use by now, so this report causes neither a wait nor an offer, and the log below
    // ends with COM4.
    fake->Reannounce(3);
    EXPECT_EQ(watch.Current_Com(), 4);
    EXPECT_EQ(ListedPorts(), (std::vector<int>{3, 4}));
    EXPECT_EQ(log, (std::vector<std::string>{"wait 100", "in 4 SN4"}));
    // Not listed (removed meanwhile, or never watched): nothing to offer.
    fake->Unplug(4);
    // Added straight to the fake's list, so no arrival is reported. Its id matches none of the
    // watched ones, so Reannounce raises no event either.
    fake->present.emplace_back("VID_F0CA&PID_9999", Reader(9, 0x9999));
    fake->Reannounce(9);
    EXPECT_EQ(watch.Current_Com(), -1);
}

TEST_F(DeviceWatchTest, RemovingTheReaderNotInUseKeepsTheCurrentOne) {
    watch.Start(Config());
    fake->Plug(Id418, Reader(1));
    fake->Plug(Id418, Reader(2));
    log.clear();
    fake->Unplug(2);
    // The host hears of the removal although COM2 was never in use.
    EXPECT_EQ(log, (std::vector<std::string>{"out 2"}));
    EXPECT_EQ(watch.Current_Com(), 1);
    EXPECT_EQ(ListedPorts(), (std::vector<int>{1}));
}

TEST_F(DeviceWatchTest, RemovalSweepsEveryEntryOfThePortIncludingOneMovedIntoAFreedPlace) {
    accept = false;
    watch.Start(Config());
    fake->Plug(Id418, Reader(3));
    fake->Plug(Id418, Reader(5));
    // The list now holds 3, 5, 3. If the last entry fills the place of the first when that is
    // removed, a sweep that then steps on would skip the second 3; both must go, with one removal
    // call for each.
    fake->Plug(Id418, Reader(3));
    log.clear();
    fake->Unplug(3);
    EXPECT_EQ(log, (std::vector<std::string>{"out 3", "out 3"}));
    EXPECT_EQ(ListedPorts(), (std::vector<int>{5}));
}

TEST_F(DeviceWatchTest, WatchesUpToTheFirstEmptyIdOfTen) {
    T_Watch_Config config = Config();
    for (int i = 0; i < 10; ++i) {
        // The ids run from PID_0100 to PID_0109, so the reader plugged in below matches the tenth
        // and last place.
        config.Ids[static_cast<std::size_t>(i)] =
            FormatHardwareId(0xF0CA, static_cast<std::uint16_t>(0x100 + i));
        config.Names[static_cast<std::size_t>(i)] = "N" + std::to_string(i);
    }
    watch.Start(config);
    EXPECT_EQ(fake->HardwareIds.size(), 10u);
    EXPECT_EQ(fake->FriendlyNames[9], "N9");
    fake->Plug("VID_F0CA&PID_0109", Reader(9, 0x0109));
    EXPECT_EQ(watch.Current_Com(), 9);

    // The other nine ids stay filled, but the count stops at the first empty one, so nothing is
    // watched.
    config.Ids[0].clear();
    watch.Start(config);
    EXPECT_TRUE(fake->HardwareIds.empty());
    fake->Plug("VID_F0CA&PID_0101", Reader(10, 0x0101));
    // PID_0101 is still in the second place and yet not reported. COM9 remains from the first
    // start, as starting again does not clear the list.
    EXPECT_EQ(ListedPorts(), (std::vector<int>{9}));
}

TEST_F(DeviceWatchTest, TracesEachArrivalRemovalAndTheReaderInUse) {
    std::vector<std::string> lines;
    TraceSettings settings;
    settings.enabled = true;
    settings.levelThreshold = 9;
    SetTraceSettings(settings);
    SetTraceSink([&](int level, std::string_view text) {
        lines.push_back(std::to_string(level) + " " + std::string(text));
    });
    watch.Start(Config());
    fake->Plug(Id418, Reader(5));
    fake->Plug(Id418, Reader(6));
    fake->Unplug(5);
    // The sink refers to the local lines, so it must be taken out before the test ends.
    SetTraceSink(nullptr);
    SetTraceSettings({});
    // COM6 is traced as inserted but gets no model line, since it is not offered while COM5 is in
    // use. The line for the current port follows each arrival, not the removal.
    EXPECT_EQ(lines, (std::vector<std::string>{"3 Inserted Reader (COM5)", "3 VRN418 Inserted",
                                               "3 Current COM=5", "3 Inserted Reader (COM6)",
                                               "3 Current COM=5", "3 Removed Reader (COM5)",
                                               "3 VRN418 Removed"}));
}

TEST_F(DeviceWatchTest, WithoutHostHandlersDevicesAreOnlyListed) {
    watch.Start(ReaderWatchConfig(0xF0CA, nullptr, nullptr));
    fake->Plug(Id418, Reader(2));
    EXPECT_TRUE(log.empty()); // no wait either
    EXPECT_EQ(watch.Current_Com(), -1);
    fake->Unplug(2);
    EXPECT_TRUE(watch.Attributes_List().empty());
}

// The host may pump events inside its handler (a message box during an exchange): the record it
// was handed must survive the list growing under it.
TEST_F(DeviceWatchTest, TheOfferedRecordSurvivesArrivalsInsideTheHandler) {
    T_Watch_Config config = Config();
    std::string seen;
    bool inside = false;
    config.On_Inserted = [&](const T_Attributes& a) {
        // Arrivals from the loop below may come back into this handler; refusing them leaves the
        // outer offer to decide.
        if (inside) {
            return false;
        }
        inside = true;
        // Twenty more entries are enough to make a growing vector move its storage, and each Plug
        // also overwrites the fake's own Device record.
        for (int com = 20; com < 40; ++com) {
            fake->Plug(Id418, Reader(com));
        }
        // Read only after the nested arrivals. A reference into the list or to the monitor's
        // Device could by now dangle or name another reader.
        seen = a.FriendlyName;
        inside = false;
        return true;
    };
    watch.Start(config);
    fake->Plug(Id418, Reader(1));
    EXPECT_EQ(seen, "Reader (COM1)");
    EXPECT_EQ(watch.Current_Com(), 1);
}

} // namespace
} // namespace kardiv
