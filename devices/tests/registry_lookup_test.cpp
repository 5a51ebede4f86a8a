/*
 * Runs the registry lookup against an in-memory registry, so that each result follows from keys
 * the test itself wrote. A test seeds the data with AddReader, adds or overrides single values,
 * hands the data's factory to a TDeviceLookup and asks for a path built by PathOf. MatchDevice is
 * checked for its index, its record and the error it lets through; ReadDeviceRegistry for the
 * texts and the key it leaves behind. The lookup keeps those between calls, so some tests use one
 * lookup twice on purpose.
 */
#include "memory_registry.h"
#include "registry_lookup.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kardiv {
namespace {

// Ends in a backslash so that hardware id and instance can be appended directly.
const std::string Enum = "SYSTEM\\CurrentControlSet\\Enum\\USB\\";
// The leading # is the separator that ends the instance part in PathOf.
const std::string Guid = "#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
// The vendor digits are in lower case while the seeded keys have them in upper case, so a match
// found with this list depends on the comparison ignoring case. Index 0 is product 0418, index 1
// is 0652.
const std::vector<std::string> Watched{"VID_f0ca&PID_0418", "VID_f0ca&PID_0652"};

// PathOf("VID_F0CA&PID_0418", "X") gives "\\?\USB#VID_F0CA&PID_0418#X" followed by Guid: the
// hardware id stands between the first and second #, the instance between the second and third.
std::string PathOf(const std::string& hw, const std::string& inst) {
    return "\\\\?\\USB#" + hw + "#" + inst + Guid;
}

// A reader the way the serial driver registers it: the port in the device key's friendly name.
void AddReader(TMemoryRegistryData& reg, const std::string& hw, const std::string& inst,
               const std::string& friendly, const std::string& hardwareIds) {
    const std::string key = Enum + hw + "\\" + inst;
    reg.AddKey(key);
    // An empty text leaves the value out altogether, for a device whose port is named on another
    // key or whose FriendlyName a test writes itself with another type.
    if (!friendly.empty()) {
        reg.SetText(key, "FriendlyName", friendly);
    }
    reg.SetText(key, "LocationInformation", "Port_#0002.Hub_#0001");
    reg.SetMultiText(key, "HardwareID", hardwareIds);
}

// The zero is appended as a single character because a literal converted to std::string would end
// at it. The first of the two texts carries the revision, read as 0x0140.
const std::string Ids418 =
    std::string("USB\\VID_F0CA&PID_0418&REV_0140") + '\0' + "USB\\VID_F0CA&PID_0418";

// One row of the table: seed fills an empty registry, then path is looked up and must give index.
struct MatchCase {
    const char* name;
    std::function<void(TMemoryRegistryData&)> seed;
    std::string path;
    int index;
    T_Attributes expected; // compared when index >= 0
};

TEST(MatchDevice, FindsTheWatchedDeviceAndItsPort) {
    // The -1 stands where composite has 0: this port is named on the device's own key, not on that
    // of the first interface.
    T_Attributes plain{0xF0CA,
                       0x0418,
                       -1,
                       5,
                       0x0140,
                       "",
                       "USB Serial Device (COM5)",
                       "Port_#0002.Hub_#0001",
                       "ABC123",
                       false,
                       "\\\\.\\COM5"};
    // A device without a serial number: Windows names it by its place on the bus.
    T_Attributes composite{0xF0CA,
                           0x0652,
                           0,
                           12,
                           0x0101,
                           "",
                           "USB Serial Device (COM12)",
                           "Port_#0002.Hub_#0001",
                           "6&2F0&0&1",
                           true,
                           "\\\\.\\COM12"};
    // The name ends in digits and a bracket like a port name but lacks "COM", so 99 must not be
    // taken for the port. Without a port number the path is empty too.
    T_Attributes noCom = plain;
    noCom.Com = 0;
    noCom.FriendlyName = "Leitor XY99)";
    noCom.Path = "";
    // Windows numbers ports beyond COM99 as a hub of readers needs them.
    T_Attributes beyond = plain;
    // Three digits are as many as ComText holds.
    beyond.Com = 150;
    beyond.FriendlyName = "USB Serial Device (COM150)";
    beyond.Path = "\\\\.\\COM150";
    const std::vector<MatchCase> cases{
        {"device key names the port",
         [](auto& r) {
             AddReader(r, "VID_F0CA&PID_0418", "ABC123", "USB Serial Device (COM5)", Ids418);
         },
         PathOf("VID_F0CA&PID_0418", "ABC123"), 0, plain},
        {"path in lower case",
         [](auto& r) {
             // The key is stored in upper case and only the path is in lower case. The expected
             // serial is still "ABC123", because the instance part is upper-cased.
             AddReader(r, "VID_F0CA&PID_0418", "ABC123", "USB Serial Device (COM5)", Ids418);
         },
         PathOf("vid_f0ca&pid_0418", "abc123"), 0, plain},
        {"port on the first interface's key",
         [](auto& r) {
             // The device key has no friendly name, so the port must come from the interface's
             // key. That key is composed of the hardware id with "&MI_00" and of the
             // ParentIdPrefix with "&0000" appended.
             AddReader(r, "VID_F0CA&PID_0652", "6&2F0&0&1", "", "USB\\VID_F0CA&PID_0652&REV_0101");
             r.SetText(Enum + "VID_F0CA&PID_0652\\6&2F0&0&1", "ParentIdPrefix", "7&1a2b3c4d&0");
             r.SetText(Enum + "VID_F0CA&PID_0652&MI_00\\7&1a2b3c4d&0&0000", "FriendlyName",
                       "USB Serial Device (COM12)");
         },
         PathOf("VID_F0CA&PID_0652", "6&2F0&0&1"), 1, composite},
        {"port beyond COM99",
         [](auto& r) {
             AddReader(r, "VID_F0CA&PID_0418", "ABC123", "USB Serial Device (COM150)", Ids418);
         },
         PathOf("VID_F0CA&PID_0418", "ABC123"), 0, beyond},
        {"friendly name without COM gives port 0",
         [](auto& r) { AddReader(r, "VID_F0CA&PID_0418", "ABC123", "Leitor XY99)", Ids418); },
         PathOf("VID_F0CA&PID_0418", "ABC123"), 0, noCom},
        {"interface suffix in the path",
         [](auto& r) { AddReader(r, "VID_F0CA&PID_0418&MI_01", "X", "(COM5)", Ids418); },
         PathOf("VID_F0CA&PID_0418&MI_01", "X"),
         -1,
         {}},
        {"id not watched",
         [](auto& r) { AddReader(r, "VID_F0CB&PID_0418", "X", "(COM5)", Ids418); },
         PathOf("VID_F0CB&PID_0418", "X"),
         -1,
         {}},
        {"no revision in the hardware ids",
         [](auto& r) {
             // The hardware id does match the first watched one; the -1 comes from the revision,
             // which has no "REV_" to be read from.
             AddReader(r, "VID_F0CA&PID_0418", "X", "(COM5)", "USB\\VID_F0CA&PID_0418");
         },
         PathOf("VID_F0CA&PID_0418", "X"),
         -1,
         {}},
        {"revision not hexadecimal",
         [](auto& r) { AddReader(r, "VID_F0CA&PID_0418", "X", "(COM5)", "REV_01G0"); },
         PathOf("VID_F0CA&PID_0418", "X"),
         -1,
         {}},
        {"key missing", [](auto&) {}, PathOf("VID_F0CA&PID_0418", "ABC123"), -1, {}},
        {"no # at all", [](auto&) {}, "USB\\VID_F0CA&PID_0418", -1, {}},
        {"nothing after #", [](auto&) {}, "#", -1, {}},
        {"over-long parts",
         [](auto&) {},
         PathOf(std::string(3000, 'A'), std::string(3000, 'B')),
         -1,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh registry and lookup for each row, so that no key or text from one case can
        // decide the next.
        TMemoryRegistryData reg;
        c.seed(reg);
        TDeviceLookup lookup(reg.Factory());
        T_Attributes device;
        EXPECT_EQ(lookup.MatchDevice(c.path, Watched, device), c.index);
        // With -1 the contents of device are not checked.
        if (c.index >= 0) {
            EXPECT_EQ(device, c.expected);
        }
    }
}

// The watched id equals the device's when case is ignored, so the -1 comes from "XYZ1", which does
// not convert to a number.
TEST(MatchDevice, NonHexIdsInTheKeyMatchNothing) {
    TMemoryRegistryData reg;
    AddReader(reg, "VID_XYZ1&PID_0418", "X", "(COM5)", Ids418);
    TDeviceLookup lookup(reg.Factory());
    T_Attributes device;
    EXPECT_EQ(lookup.MatchDevice(PathOf("VID_XYZ1&PID_0418", "X"), {"VID_xyz1&PID_0418"}, device),
              -1);
}

TEST(ReadDeviceRegistry, FillsTheInfoBlockAndTheComposedKey) {
    TMemoryRegistryData reg;
    AddReader(reg, "VID_F0CA&PID_0652", "6&2F0&0&1", "", "USB\\VID_F0CA&PID_0652&rev_01a0");
    // The prefix sends the lookup on to an interface key that is deliberately not created.
    reg.SetText(Enum + "VID_F0CA&PID_0652\\6&2F0&0&1", "ParentIdPrefix", "7&1a2b3c4d&0");
    TDeviceLookup lookup(reg.Factory());
    lookup.ReadDeviceRegistry(PathOf("VID_F0CA&PID_0652", "6&2F0&0&1"));
    // The composed key is reported even though it does not open.
    EXPECT_EQ(lookup.DeviceKey(), Enum + "VID_F0CA&PID_0652&MI_00\\7&1a2b3c4d&0&0000");
    TDeviceInfo expected;
    expected.HardwareId = "VID_F0CA&PID_0652";
    expected.VidText = "F0CA";
    expected.PidText = "0652";
    expected.MiText = "00";
    expected.RevText = "01a0"; // as stored, though found ignoring case
    // Location and revision come from the device's own key, read before the lookup turns to the
    // interface's.
    expected.LocationText = "Port_#0002.Hub_#0001";
    expected.InstanceText = "6&2F0&0&1";
    EXPECT_EQ(lookup.Info(), expected); // the interface key is missing: no friendly name, no port
}

TEST(ReadDeviceRegistry, TextsAreCutToTheirCapacity) {
    TMemoryRegistryData reg;
    const std::string inst(150, 'I');
    // The reader is stored under the full 150 characters, so finding its friendly name shows that
    // the key is opened with the uncut instance and only the reported text is shortened.
    AddReader(reg, "VID_F0CA&PID_0418", inst, std::string(150, 'F') + "(COM5)", Ids418);
    TDeviceLookup lookup(reg.Factory());
    lookup.ReadDeviceRegistry(PathOf("VID_F0CA&PID_0418", inst));
    EXPECT_EQ(lookup.Info().InstanceText, std::string(100, 'I'));
    EXPECT_EQ(lookup.Info().FriendlyText, std::string(100, 'F'));
    // The port text is taken from the name after the cut: "(COM5)" lies beyond character 100, so
    // only letters are left.
    EXPECT_EQ(lookup.Info().ComText, "FFF");
    // An accented letter across the limit goes whole, not as half a UTF-8 sequence.
    const std::string accented = std::string(99, 'F') + "\xC3\xA9" + " (COM5)";
    AddReader(reg, "VID_F0CA&PID_0418", "K1", accented, Ids418);
    lookup.ReadDeviceRegistry(PathOf("VID_F0CA&PID_0418", "K1"));
    // The letter takes bytes 100 and 101. A plain cut at 100 would keep its first byte alone, so
    // the text ends at 99.
    EXPECT_EQ(lookup.Info().FriendlyText, std::string(99, 'F'));
}

// A device whose key is missing must not inherit the texts of the device looked up before it.
TEST(MatchDevice, AMissingKeyIsNotTakenForThePreviousDevice) {
    TMemoryRegistryData reg;
    AddReader(reg, "VID_F0CA&PID_0418", "ABC123", "USB Serial Device (COM5)", Ids418);
    TDeviceLookup lookup(reg.Factory());
    T_Attributes device;
    // Fills the lookup's texts first; without this success the checks below would prove nothing.
    ASSERT_EQ(lookup.MatchDevice(PathOf("VID_F0CA&PID_0418", "ABC123"), Watched, device), 0);
    EXPECT_EQ(lookup.MatchDevice(PathOf("VID_F0CA&PID_0418", "GONE"), Watched, device), -1);
    EXPECT_EQ(lookup.Info(), TDeviceInfo{});
    // The key that was tried stays readable although Info is empty.
    EXPECT_EQ(lookup.DeviceKey(), Enum + "VID_F0CA&PID_0418\\GONE");
}

TEST(MatchDevice, AFriendlyNameOfAnotherTypeIsARegistryError) {
    TMemoryRegistryData reg;
    AddReader(reg, "VID_F0CA&PID_0418", "ABC123", "", Ids418);
    // AddReader was given no friendly name, so this number is the only value under that name.
    reg.SetDword(Enum + "VID_F0CA&PID_0418\\ABC123", "FriendlyName", 5);
    TDeviceLookup lookup(reg.Factory());
    T_Attributes device;
    try {
        lookup.MatchDevice(PathOf("VID_F0CA&PID_0418", "ABC123"), Watched, device);
        // Reached only if MatchDevice returns. The error has to pass through to the caller and not
        // turn into -1.
        FAIL() << "no error raised";
    } catch (const ERegistryError& e) {
        EXPECT_STREQ(e.what(), "Invalid registry data type: \"FriendlyName\"");
    }
}

} // namespace
} // namespace kardiv
