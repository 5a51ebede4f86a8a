/*
 * Learns of devices in two ways: broadcasts to a hidden window and a scan when it is activated.
 * Both yield a device interface path, which MatchDevice looks up and, for a watched device, turns
 * into the shared Device record just before OnInsert or OnRemove is called. Broadcasts reach the
 * window only while its creating thread handles messages, so ProcessEvents has to run on that
 * thread. The window finds its object through a stored pointer to a member, so the object must
 * stay at its address.
 */
#include "vcp_monitor_win32.h"

#include "guid_text.h"
#include "system_services.h"
#include "system_services_win32.h"

#include <cstddef>
#include <cwchar>
#include <dbt.h>
#include <stdexcept>

namespace kardiv {

namespace {

GUID ToGuid(const std::string& text) {
    const TGuidValue value = ParseGuid(text);
    GUID guid{value.Data1, value.Data2, value.Data3, {}};
    for (std::size_t i = 0; i < 8; ++i) {
        guid.Data4[i] = value.Data4[i];
    }
    return guid;
}

// The device path of a device-interface broadcast, kept within the size the sender gave.
std::string BroadcastPath(const DEV_BROADCAST_DEVICEINTERFACE_W& broadcast) {
    const std::size_t offset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
    // A size that ends before the name would make the unsigned subtraction below wrap to a huge
    // capacity.
    if (broadcast.dbcc_size <= offset) {
        return "";
    }
    // Twenty bytes after the offset give room for ten characters, and wcsnlen stops there even if
    // no terminator follows.
    const std::size_t capacity = (broadcast.dbcc_size - offset) / sizeof(wchar_t);
    const int length = static_cast<int>(wcsnlen(broadcast.dbcc_name, capacity));
    // The first call only measures the converted text. As the length is passed in, no terminator
    // is counted, and an empty name gives 0 bytes and an empty path.
    const int bytes =
        WideCharToMultiByte(CP_ACP, 0, broadcast.dbcc_name, length, nullptr, 0, nullptr, nullptr);
    std::string path(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, broadcast.dbcc_name, length, path.data(), bytes, nullptr,
                        nullptr);
    return path;
}

void SetWindowValue(HWND window, int index, LONG_PTR value, const char* what) {
    // The call returns the previous value, which may rightly be 0, so 0 alone does not mean
    // failure. Clearing the error first makes a later non-zero code certain to come from this
    // call.
    SetLastError(0);
    if (SetWindowLongPtrW(window, index, value) == 0 && GetLastError() != 0) {
        throw std::runtime_error(std::string("SetWindowLong ") + what +
                                 " Error=" + std::to_string(GetLastError()));
    }
}

} // namespace

TWinVCPMonitor::TWinVCPMonitor()
    : ShowMessage([](const std::string& text) { MessageBoxA(nullptr, text.c_str(), "", MB_OK); }),
      method{[](void* object, TMessage& message) {
                 static_cast<TWinVCPMonitor*>(object)->WndProc(message);
             },
             this},
      lookup(CreateSystemRegistry) {
    // The window keeps the address of the record, which is why it is created in the body, after
    // the record has been filled in.
    Window = AllocateWindow(&method);
    Load_SetupApi();
}

TWinVCPMonitor::~TWinVCPMonitor() {
    // Runs before the members are destroyed, so messages sent during the teardown still find a
    // valid record and object.
    DestroyWindow(Window);
}

HWND TWinVCPMonitor::AllocateWindow(const TMethod* record) {
    // A failed creation gives null, on which SetWindowValue fails and throws. Without a record the
    // window keeps the STATIC class's own procedure.
    HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (record) {
        // The record is stored before the procedure is replaced, so the first message
        // StaticWndProc gets can already be passed on.
        SetWindowValue(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record), "GWL_USERDATA");
        SetWindowValue(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&StaticWndProc),
                       "GWL_WNDPROC");
    }
    return window;
}

LRESULT CALLBACK TWinVCPMonitor::StaticWndProc(HWND window, UINT msg, WPARAM wParam,
                                               LPARAM lParam) {
    TMessage message{msg, wParam, lParam, 0};
    // The object sees the message first; the answer to Windows comes from the default procedure
    // either way.
    if (const auto* record =
            reinterpret_cast<const TMethod*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
        record->Code(record->Object, message);
    }
    return DefWindowProcA(window, msg, wParam, lParam);
}

void TWinVCPMonitor::WndProc(TMessage& message) {
    if (message.Msg != WM_DEVICECHANGE) {
        return;
    }
    // An exception must not travel through the window procedure into Windows, so it is turned into
    // a report here.
    try {
        WMDeviceChange(message);
    } catch (const std::exception& error) {
        if (OnError) {
            OnError(error.what());
        } else {
            ShowMessage(error.what());
        }
    }
}

void TWinVCPMonitor::WMDeviceChange(TMessage& message) {
    const bool arrival = message.WParam == DBT_DEVICEARRIVAL;
    if (!arrival && message.WParam != DBT_DEVICEREMOVECOMPLETE) {
        return;
    }
    // Arrival and removal messages carry a pointer to a general header. Its type has to be checked
    // before it is read as the longer device-interface form.
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(message.LParam);
    if (!header || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE) {
        return;
    }
    const std::string path =
        BroadcastPath(*reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(header));
    // Besides testing the path, this fills Device for the handler called below.
    if (MatchDevice(path) < 0) {
        return;
    }
    TDeviceEvent& event = arrival ? OnInsert : OnRemove;
    if (event) {
        event(Device);
    }
}

int TWinVCPMonitor::MatchDevice(const std::string& path) {
    return lookup.MatchDevice(path, HardwareIds, Device.Attributes);
}

void TWinVCPMonitor::SetActive(bool value) {
    if (!value) {
        return;
    }
    Status = "Active";
    if (!Registered) {
        Registered = true;
        // Registration comes before the scan, so a device arriving in between is still announced.
        if (!RegisterNotification()) {
            Status = "Register Fail";
            return;
        }
    }
    std::vector<std::string> paths;
    if (ListPresentInterfaces(InterfaceGuid, paths) < 1) {
        return;
    }
    for (const auto& path : paths) {
        const int index = MatchDevice(path);
        if (index == -1) {
            continue;
        }
        // Must follow MatchDevice for the same path, as the rewrite uses the registry key and port
        // that the lookup found last.
        if (Is_Admin()) {
            RewriteFriendlyName(index);
        }
        if (OnInsert) {
            OnInsert(Device);
        }
    }
}

void TWinVCPMonitor::RewriteFriendlyName(int index) {
    auto key = CreateSystemRegistry();
    if (key->OpenKey("\\" + lookup.DeviceKey(), false)) {
        ShowMessage(key->ReadString("FriendlyName"));
        // The name and port are joined without a space: "Reader" on port 5 becomes "Reader(COM5)".
        key->WriteString("FriendlyName", FriendlyNames[static_cast<std::size_t>(index)] + "(COM" +
                                             lookup.Info().ComText + ")");
    }
    key->CloseKey();
}

bool TWinVCPMonitor::RegisterNotification() {
    DEV_BROADCAST_DEVICEINTERFACE_A filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = ToGuid(InterfaceGuid);
    return RegisterDeviceNotificationA(Window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE) != nullptr;
}

int TWinVCPMonitor::ListPresentInterfaces(const std::string& guidText,
                                          std::vector<std::string>& list) const {
    const TSetupApi& api = SetupApi();
    // The setup functions are reached through pointers that may be null; if one is, no device is
    // listed.
    if (!api.GetClassDevsA || !api.EnumDeviceInterfaces || !api.GetDeviceInterfaceDetailA ||
        !api.DestroyDeviceInfoList) {
        return 0;
    }
    const GUID guid = ToGuid(guidText);
    const HDEVINFO set =
        api.GetClassDevsA(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE) {
        return 0;
    }
    int count = 0;
    SP_DEVICE_INTERFACE_DATA interfaceData{};
    interfaceData.cbSize = sizeof interfaceData;
    for (DWORD index = 0; api.EnumDeviceInterfaces(set, nullptr, &guid, index, &interfaceData);
         ++index) {
        ++count;
        SP_DEVINFO_DATA infoData{};
        infoData.cbSize = sizeof infoData;
        DWORD required = 0;
        // Asks only for the size, so it is expected to fail with ERROR_INSUFFICIENT_BUFFER. Any
        // other outcome skips the interface, which has been counted already.
        api.GetDeviceInterfaceDetailA(set, &interfaceData, nullptr, 0, &required, &infoData);
        if (required == 0 || GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            continue;
        }
        std::vector<char> buffer(required, '\0');
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(buffer.data());
        // Windows wants the size of the fixed structure here, not that of the whole buffer, and
        // refuses the call otherwise.
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
        if (api.GetDeviceInterfaceDetailA(set, &interfaceData, detail, required, nullptr,
                                          &infoData)) {
            // The path may fill what is left after its offset: 100 bytes with the path at 4 leave
            // 96. strnlen keeps the reading inside the buffer.
            const std::size_t room =
                required - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);
            list.emplace_back(detail->DevicePath, strnlen(detail->DevicePath, room));
        } else {
            list.push_back(std::to_string(GetLastError()));
        }
    }
    api.DestroyDeviceInfoList(set);
    // The count covers skipped interfaces too, so three enumerated with one skipped give 3 and a
    // list of two. An empty list always gives 0.
    return list.empty() ? 0 : count;
}

void TWinVCPMonitor::ProcessEvents() {
    MSG msg;
    // The null window takes in all messages of the thread, not just this window's. Sent messages
    // are delivered inside PeekMessageA itself, even when it returns none.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool TWinVCPMonitor::WaitForEvents(int timeoutMs) {
    // With no handles to wait for, WAIT_OBJECT_0 means that a message came in. A timeout of -1
    // becomes INFINITE.
    return MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(timeoutMs),
                                     QS_ALLINPUT) == WAIT_OBJECT_0;
}

std::unique_ptr<TVCP_Monitor> CreateVCPMonitor() {
    return std::make_unique<TWinVCPMonitor>();
}

} // namespace kardiv
