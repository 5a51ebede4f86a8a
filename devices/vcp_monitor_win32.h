// The Windows device monitor: a hidden "STATIC" window registered for device-interface
// notifications of one class, the present-device scan through the setup library, and the device
// registry lookup that tells watched readers and their ports.
#pragma once

#include "U_VCPMonitor.h"
#include "registry_lookup.h"

#include <functional>
#include <string>
#include <vector>
#include <windows.h>

namespace kardiv {

struct TMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
};

class TWinVCPMonitor : public TVCP_Monitor {
public:
    // Throws std::runtime_error naming the call and the system error code when the window cannot
    // be set up.
    TWinVCPMonitor();
    ~TWinVCPMonitor() override;

    void SetActive(bool value) override;
    int EventHandle() const override { return -1; }
    void ProcessEvents() override;
    bool WaitForEvents(int timeoutMs) override;

    virtual void WMDeviceChange(TMessage& message);

    // -1, or the index into HardwareIds of the watched device behind path (then in Device).
    int MatchDevice(const std::string& path);
    // Elevated programs name the port in the device's friendly name: FriendlyNames[index] and
    // "(COMn)", written over the value found (which is shown first).
    void RewriteFriendlyName(int index);
    // The device interface paths of the class present now, and how many were enumerated.
    int ListPresentInterfaces(const std::string& guid, std::vector<std::string>& list) const;

    const TDeviceInfo& Info() const { return lookup.Info(); }
    const std::string& DeviceKey() const { return lookup.DeviceKey(); }

    HWND Window = nullptr;
    bool Registered = false;
    // Shows a text in a message box; replaceable where no one can press OK.
    std::function<void(const std::string&)> ShowMessage;

private:
    struct TMethod {
        void (*Code)(void* object, TMessage& message);
        void* Object;
    };

    HWND AllocateWindow(const TMethod* method);
    void WndProc(TMessage& message);
    bool RegisterNotification();
    static LRESULT CALLBACK StaticWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

    TMethod method;
    TDeviceLookup lookup;
};

} // namespace kardiv
