/*
 * Runs the Windows monitor against the live system instead of mocks: the SetupAPI binding, the
 * hidden window, the admin probe, the registry lookup and the notifications that reach a watch.
 * What a test needs decides whether it runs: Win32Monitor skips where no window can be made, and
 * SeededRegistry skips unless KARDIV_REGISTRY_SEEDED is set. Notification tests send
 * WM_DEVICECHANGE with calls that wait for the handler, so the log and the current port can be
 * checked right after each send.
 */
#include "device_watch.h"
#include "guid_text.h"
#include "reader_ids.h"
#include "system_services.h"
#include "system_services_win32.h"
#include "vcp_monitor_win32.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dbt.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kardiv {
namespace {

TEST(SetupApiBinding, BindsTheSystemLibraryAndItsEntryPointsOnce) {
    // Loading twice shows that a repeated call also reports success.
    EXPECT_TRUE(Load_SetupApi());
    EXPECT_TRUE(Load_SetupApi());
    const TSetupApi& api = SetupApi();
    // The casts bring function pointers of different signatures into one list; a null entry would
    // mean an export that was not found.
    for (const void* entry : {reinterpret_cast<const void*>(api.GetClassDevsA),
                              reinterpret_cast<const void*>(api.EnumDeviceInterfaces),
                              reinterpret_cast<const void*>(api.GetDeviceInterfaceDetailA),
                              reinterpret_cast<const void*>(api.DestroyDeviceInfoList),
                              reinterpret_cast<const void*>(api.EnumDeviceInfo),
                              reinterpret_cast<const void*>(api.SetClassInstallParamsA),
                              reinterpret_cast<const void*>(api.CallClassInstaller),
                              reinterpret_cast<const void*>(api.GetDeviceRegistryPropertyA)}) {
        EXPECT_NE(entry, nullptr);
    }
}

// Wine makes windows only where it has a display (the test command runs one under Xvfb).
bool CanMakeWindows() {
    // STATIC is a class the system itself registers, so nothing has to be registered first and a
    // null handle comes from the making of the window alone.
    HWND window =
        CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (window) {
        DestroyWindow(window);
    }
    return window != nullptr;
}

class Win32Monitor : public testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the bodies may rely on a
        // window.
        if (!CanMakeWindows()) {
            GTEST_SKIP() << "no window can be made here (no display)";
        }
    }
};

TEST_F(Win32Monitor, OwnsAHiddenStaticWindowThatCarriesItsMethod) {
    TWinVCPMonitor monitor;
    ASSERT_NE(monitor.Window, nullptr);
    char name[32] = {};
    GetClassNameA(monitor.Window, name, sizeof name);
    EXPECT_EQ(_stricmp(name, "STATIC"), 0);
    EXPECT_FALSE(IsWindowVisible(monitor.Window));
    // This slot is zero in a new window, so a nonzero value shows that something was stored there.
    EXPECT_NE(GetWindowLongPtrW(monitor.Window, GWLP_USERDATA), 0);
    // Making the monitor gives it a window but no registration; that waits until a watch is
    // started.
    EXPECT_FALSE(monitor.Registered);
}

TEST_F(Win32Monitor, ActivationRegistersOnceAndScansThePresentDevices) {
    auto made = std::make_unique<TWinVCPMonitor>();
    // The reference is taken before the pointer moves into the watch. The object itself stays
    // where it is, so the reference holds as long as the watch lives.
    TWinVCPMonitor& monitor = *made;
    TDeviceWatch watch(std::move(made));
    watch.Start(ReaderWatchConfig(0xF0CA, nullptr, nullptr));
    EXPECT_TRUE(monitor.Registered);
    EXPECT_EQ(monitor.Status, "Active");
}

// Every system has a display adapter (Wine too, which has no USB devices to show); each present
// interface of the class is listed by its device path, and the count is that of the list.
TEST_F(Win32Monitor, ListsThePathOfEveryPresentInterfaceOfAClass) {
    const std::string displayAdapters = "{5B45201D-F2F2-4F3B-85BB-30FF1F953599}";
    TWinVCPMonitor monitor;
    std::vector<std::string> paths;
    const int count = monitor.ListPresentInterfaces(displayAdapters, paths);
    EXPECT_GE(count, 1);
    EXPECT_EQ(count, static_cast<int>(paths.size()));
    // Each path is copied because it is put in upper case for the comparison: the GUID above is in
    // upper case, while the system may write it in either.
    for (std::string path : paths) {
        std::transform(path.begin(), path.end(), path.begin(), ::toupper);
        // With a start position of 0, rfind tests only whether the path begins with the prefix.
        EXPECT_EQ(path.rfind("\\\\?\\", 0), 0u) << path;
        EXPECT_NE(path.find(displayAdapters), std::string::npos) << path;
    }

    // Emptied so that the size compared is that of the USB list alone. No minimum is asked for,
    // since a system may have no such device.
    paths.clear();
    EXPECT_EQ(monitor.ListPresentInterfaces(UsbDeviceInterfaceGuid, paths),
              static_cast<int>(paths.size()));
}

TEST_F(Win32Monitor, AnInterfaceGuidNotInBracedFormIsAConversionError) {
    TDeviceWatch watch(std::make_unique<TWinVCPMonitor>());
    T_Watch_Config config = ReaderWatchConfig(0xF0CA, nullptr, nullptr);
    // Only the braces are missing, so they alone decide the outcome.
    config.Interface_Guid = "A5DCBF10-6530-11D2-901F-00C04FB951ED";
    EXPECT_THROW(watch.Start(config), EGuidConversion);
}

// The probe answers what the system allows this program: rights where it may write the probe's
// key (Wine lets every program do that; Windows only an elevated one), none elsewhere.
TEST(AdminProbe, AnswersWhetherThisProgramMayWriteTheSystemKey) {
    // Made when missing, as the probe does (a fresh Wine prefix has no such key yet).
    HKEY probe = nullptr;
    // This call is given the key name without its first character, while OpenKeyReadOnly below
    // gets the whole of it. KEY_SET_VALUE asks for exactly the right in question, so success means
    // that this program may write there.
    const bool writable = RegCreateKeyExA(HKEY_LOCAL_MACHINE, AdminProbeKey + 1, 0, nullptr, 0,
                                          KEY_SET_VALUE, nullptr, &probe, nullptr) == ERROR_SUCCESS;
    if (probe) {
        RegCloseKey(probe);
    }
    EXPECT_EQ(Is_Admin(), writable);
    if (writable) {
        auto key = CreateSystemRegistry();
        ASSERT_TRUE(key->OpenKeyReadOnly(AdminProbeKey));
        const std::string value = key->ReadString(AdminProbeValue);
        // Asserted before the conversion, because std::stoi throws on an empty string.
        ASSERT_FALSE(value.empty());
        EXPECT_LE(std::stoi(value), 9999);
    }
}

// The registry keys below are seeded with reg add by wine_registry_test.sh.
class SeededRegistry : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("KARDIV_REGISTRY_SEEDED")) {
            GTEST_SKIP() << "needs the keys that wine_registry_test.sh seeds";
        }
    }

    // Builds a device path as the system would send it: "VID_F0CA&PID_0418" and "KDVTEST01" give
    // \\?\USB#VID_F0CA&PID_0418#KDVTEST01# followed by the interface GUID in braces.
    static std::string PathOf(const std::string& hw, const std::string& inst) {
        return "\\\\?\\USB#" + hw + "#" + inst + "#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
    }

    // Sends a device-interface broadcast to every top-level window, the monitor's among them.
    static void Broadcast(WPARAM event, const std::string& path) {
        // Widening character by character is right only for ASCII, which is all these test paths
        // hold.
        const std::wstring wide(path.begin(), path.end());
        // The structure declares a name of one character, so the real size is counted by hand:
        // header, text and closing zero. The path of KDVTEST01 has 74 characters, which gives 28 +
        // 75 * 2 = 178 bytes.
        const std::size_t size = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) +
                                 (wide.size() + 1) * sizeof(wchar_t);
        std::vector<char> buffer(size, '\0');
        auto* broadcast = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(buffer.data());
        broadcast->dbcc_size = static_cast<DWORD>(size);
        broadcast->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        std::memcpy(broadcast->dbcc_name, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
        DWORD_PTR result = 0;
        // Waits for each window to handle the message, at most 2000 ms apiece, and gives up on a
        // hung one. The buffer therefore outlives its use, and callers can check results at once.
        SendMessageTimeoutW(HWND_BROADCAST, WM_DEVICECHANGE, event,
                            reinterpret_cast<LPARAM>(broadcast), SMTO_ABORTIFHUNG, 2000, &result);
    }
};

TEST_F(SeededRegistry, LookupReadsTheDeviceKeys) {
    TDeviceLookup lookup(CreateSystemRegistry);
    const std::vector<std::string> watched{"VID_f0ca&PID_0418", "VID_f0ca&PID_0652"};
    T_Attributes device;
    // The result is the position of the matching entry in watched, here the first. The path and
    // the list differ in case, which must not matter.
    ASSERT_EQ(lookup.MatchDevice(PathOf("VID_F0CA&PID_0418", "KDVTEST01"), watched, device), 0);
    EXPECT_EQ(device, (T_Attributes{0xF0CA, 0x0418, -1, 7, 0x0140, "", "USB Serial Device (COM7)",
                                    "Port_#0002.Hub_#0001", "KDVTEST01", false, "\\\\.\\COM7"}));
    // A composite device: the key found is that of its interface 00, not of the whole device, and
    // that is where Mi 0 comes from.
    ASSERT_EQ(lookup.MatchDevice(PathOf("vid_f0ca&pid_0652", "kdvtest02"), watched, device), 1);
    EXPECT_EQ(device.Mi, 0);
    EXPECT_EQ(device.Com, 12);
    EXPECT_EQ(lookup.DeviceKey(),
              "SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_F0CA&PID_0652&MI_00\\7&1a2b3c4d&0&0000");
    // A watched model is not enough: without a key for the instance there is no match.
    EXPECT_EQ(lookup.MatchDevice(PathOf("VID_F0CA&PID_0418", "KDVMISSING"), watched, device), -1);
    // An accented name, written with the wide call, comes back as UTF-8 whatever the code page.
    HKEY made = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                              L"SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_F0CA&PID_0418\\KDVTEST05",
                              0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, nullptr),
              ERROR_SUCCESS);
    const std::wstring name = L"Leitor de Cart\u00F5es Magn\u00E9ticos (COM3)";
    const wchar_t ids[] = L"USB\\VID_F0CA&PID_0418&REV_0140\0"; // a list ends on two zeros
    // The size is in bytes and takes in the closing zero, as the registry expects for a string.
    RegSetValueExW(made, L"FriendlyName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                   static_cast<DWORD>((name.size() + 1) * sizeof(wchar_t)));
    RegSetValueExW(made, L"HardwareID", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(ids),
                   sizeof ids);
    RegCloseKey(made);
    ASSERT_EQ(lookup.MatchDevice(PathOf("VID_F0CA&PID_0418", "KDVTEST05"), watched, device), 0);
    // The literal is split because the "e" after \xB5 is a hex digit and would otherwise be read
    // as part of the escape.
    EXPECT_EQ(device.FriendlyName, "Leitor de Cart\xC3\xB5"
                                   "es Magn\xC3\xA9ticos (COM3)");
    EXPECT_EQ(device.Com, 3);
}

TEST_F(SeededRegistry, DeviceChangeBroadcastsReachTheWatch) {
    // The fixture checks only for the seeded keys, so the display is checked here.
    if (!CanMakeWindows()) {
        GTEST_SKIP() << "no window can be made here (no display)";
    }
    auto made = std::make_unique<TWinVCPMonitor>();
    TWinVCPMonitor& monitor = *made;
    TDeviceWatch watch(std::move(made));
    std::vector<std::string> log;
    // Set before Start, so errors of the first scan would be logged too.
    monitor.OnError = [&](const std::string& text) { log.push_back("error " + text); };
    watch.Start(ReaderWatchConfig(
        0xF0CA,
        [&](const T_Attributes& a) {
            log.push_back("in " + std::to_string(a.Com) + " " + a.SerialNumber);
            return true;
        },
        [&](const T_Attributes& a) {
            log.push_back("out " + std::to_string(a.Com));
            return true;
        }));
    Broadcast(DBT_DEVICEARRIVAL, PathOf("VID_F0CA&PID_0418", "KDVTEST01"));
    EXPECT_EQ(watch.Current_Com(), 7);
    // This message and the next two must leave no trace in the log: a removal only asked about, a
    // device of another vendor, and a volume instead of a device interface.
    Broadcast(DBT_DEVICEQUERYREMOVE, PathOf("VID_F0CA&PID_0418", "KDVTEST01"));
    Broadcast(DBT_DEVICEARRIVAL, PathOf("VID_F0CB&PID_0418", "KDVOTHER"));
    DEV_BROADCAST_VOLUME volume{sizeof volume, DBT_DEVTYP_VOLUME, 0, 1, 0};
    SendMessageW(monitor.Window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                 reinterpret_cast<LPARAM>(&volume));
    // A registry value of the wrong type is shown, and the next notification is handled as usual.
    Broadcast(DBT_DEVICEARRIVAL, PathOf("VID_F0CA&PID_0418", "KDVTEST03"));
    Broadcast(DBT_DEVICEREMOVECOMPLETE, PathOf("VID_F0CA&PID_0418", "KDVTEST01"));
    // The failed arrival of KDVTEST03 adds an error but no "in" line, and KDVTEST01 stays the
    // current reader until its own removal.
    EXPECT_EQ(log, (std::vector<std::string>{"in 7 KDVTEST01",
                                             "error Invalid registry data type: \"FriendlyName\"",
                                             "out 7"}));
    EXPECT_EQ(watch.Current_Com(), -1);
}

TEST_F(SeededRegistry, AnElevatedScanNamesThePortInTheFriendlyName) {
    if (!CanMakeWindows()) {
        GTEST_SKIP() << "no window can be made here (no display)";
    }
    TWinVCPMonitor monitor;
    std::vector<std::string> shown;
    monitor.ShowMessage = [&](const std::string& text) { shown.push_back(text); };
    // The two lists run in parallel: the index that MatchDevice returns for a hardware id also
    // picks the friendly name.
    monitor.HardwareIds = {"VID_f0ca&PID_0418"};
    monitor.FriendlyNames = {"Leitor "};
    // Has to come first: RewriteFriendlyName and DeviceKey take no path and work on the device
    // matched last.
    ASSERT_EQ(monitor.MatchDevice(PathOf("VID_F0CA&PID_0418", "KDVTEST04")), 0);
    monitor.RewriteFriendlyName(0);
    EXPECT_EQ(shown, std::vector<std::string>{"USB Serial Device (COM9)"});
    auto key = CreateSystemRegistry();
    ASSERT_TRUE(key->OpenKeyReadOnly(monitor.DeviceKey()));
    // The configured "Leitor " brings its own space, and the port "(COM9)" is carried over from
    // the old name.
    EXPECT_EQ(key->ReadString("FriendlyName"), "Leitor (COM9)");
}

} // namespace
} // namespace kardiv
