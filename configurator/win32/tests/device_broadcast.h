// What the system sends every top-level window, the device monitor's among them, when a USB
// device interface arrives or leaves: Wine delivers no such notice for the stand-in readers, so
// the tests send it themselves.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>
#include <windows.h>
// After windows.h, which it builds on.
#include <dbt.h>

namespace kardiv {

// event: DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE; path: the interface's device path. Returns
// once every window has answered or 2 s have passed for a hung one.
inline void BroadcastDeviceInterface(const std::wstring& path, WPARAM event) {
    const std::size_t size =
        offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + (path.size() + 1) * sizeof(wchar_t);
    std::vector<char> buffer(size, '\0');
    auto* broadcast = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(buffer.data());
    broadcast->dbcc_size = static_cast<DWORD>(size);
    broadcast->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    std::memcpy(broadcast->dbcc_name, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    DWORD_PTR result = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(broadcast),
                        SMTO_ABORTIFHUNG, 2000, &result);
}

} // namespace kardiv
