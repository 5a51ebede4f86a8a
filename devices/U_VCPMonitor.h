// The device monitor: tells which watched devices are present, arrive and leave. One backend per
// platform (hidden window and device registry on Windows, udev and announced virtual readers on
// Linux) behind this class; the device-watch layer drives it.
#pragma once

#include "attributes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kardiv {

class TVCP_Monitor;

class TVCPDevice {
public:
    explicit TVCPDevice(TVCP_Monitor* monitor) : Monitor(monitor) {}

    T_Attributes Attributes;
    TVCP_Monitor* Monitor;
};

using TDeviceEvent = std::function<void(TVCPDevice&)>;

enum class PortFault {
    None,
    NoPermission, // the file is there and this user may not read and write it
    SystemError,  // any other reason the system gives
};

// What stands between this user and a port's device file; the front end words it.
struct PortAccess {
    PortFault fault = PortFault::None;
    std::string path; // the device file
    int error = 0;    // the system's error number
    bool operator==(const PortAccess&) const = default;
};

class TVCP_Monitor {
public:
    TVCP_Monitor() : Device(this) {}
    TVCP_Monitor(const TVCP_Monitor&) = delete;
    TVCP_Monitor& operator=(const TVCP_Monitor&) = delete;
    virtual ~TVCP_Monitor() = default;

    void SetInterfaceGuid(const std::string& guid) { InterfaceGuid = guid; }

    // Only true has an effect: registers for notifications once, then reports every watched
    // device present now through OnInsert.
    virtual void SetActive(bool value) = 0;

    // For a front end's event loop: a descriptor that becomes readable when events wait (-1 where
    // events come as window messages of the thread that created the monitor) ...
    virtual int EventHandle() const = 0;
    // ... and the call that delivers them, on the calling thread.
    virtual void ProcessEvents() = 0;
    // Blocks up to timeoutMs for events; true when some are waiting.
    virtual bool WaitForEvents(int timeoutMs) = 0;

    // What keeps this user from opening the port of COMn; PortFault::None when nothing is known
    // against it.
    virtual PortAccess PortProblem(int /*com*/) const { return {}; }

    TDeviceEvent OnInsert;
    TDeviceEvent OnRemove;
    // The system announced again a device already reported and not removed since (Linux: udev's
    // "add" for a port enumerated earlier, once its access rule has been applied).
    TDeviceEvent OnInsertAgain;
    // An error raised while a notification was handled; the application shows it and goes on.
    std::function<void(const std::string&)> OnError;
    std::vector<std::string> HardwareIds;   // "VID_vvvv&PID_pppp" as the host formats them
    std::vector<std::string> FriendlyNames; // same index as HardwareIds
    std::string Status;                     // "Active" or "Register Fail" once activated
    TVCPDevice Device;                      // the last matched device

protected:
    std::string InterfaceGuid;
};

// The platform's monitor.
std::unique_ptr<TVCP_Monitor> CreateVCPMonitor();

} // namespace kardiv
