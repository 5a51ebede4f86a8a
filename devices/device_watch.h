// The device-watch layer: owns the program's device monitor, keeps the devices seen and the reader
// in use, and turns the monitor's reports into the host's two events. Everything runs on the
// thread that pumps the monitor's events (the main thread).
#pragma once

#include "U_VCPMonitor.h"
#include "attributes.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kardiv {

// Answers whether the host took the reader (it copies the record; the library keeps its own).
using TInsertedHandler = std::function<bool(const T_Attributes&)>;
// The result is not looked at.
using TRemovedHandler = std::function<bool(const T_Attributes&)>;

struct T_Watch_Config {
    TInsertedHandler On_Inserted;
    TRemovedHandler On_Removed;
    std::string Interface_Guid;        // braced GUID text of the device interface class
    std::string Device_Name;           // names the reader in the trace
    std::array<std::string, 10> Names; // friendly-name prefix per watched id, usually empty
    std::array<std::string, 10> Ids;   // "VID_%.4x&PID_%.4x"; the first empty entry ends the list
};

class TDeviceWatch {
public:
    explicit TDeviceWatch(std::unique_ptr<TVCP_Monitor> monitor);

    // Configures the monitor and activates it: readers present now are reported before it returns.
    void Start(const T_Watch_Config& config);

    const std::vector<T_Attributes>& Attributes_List() const { return attributesList; }
    int Current_Com() const { return currentCom; }
    TVCP_Monitor& Monitor() { return *monitor; }

    // The pause before a reader is offered to the host (it lets the port settle).
    void SetSettleWait(std::function<void(int ms)> wait) { settleWait = std::move(wait); }

private:
    void Device_Inserted(const TVCPDevice& device);
    void Device_Inserted_Again(const TVCPDevice& device);
    void Device_Removed(const TVCPDevice& device);
    void Offer(const T_Attributes& entry);

    std::unique_ptr<TVCP_Monitor> monitor;
    std::vector<T_Attributes> attributesList;
    int currentCom = -1;
    TInsertedHandler onInserted;
    TRemovedHandler onRemoved;
    std::string deviceName;
    std::function<void(int)> settleWait;
};

// The program's one watch, made with the platform's monitor on first use.
TDeviceWatch& DeviceWatch();

void Start_Device_Watch(const T_Watch_Config& config);
int Current_Com();
const std::vector<T_Attributes>& Attributes_List();

// The pump for a front end's event loop (see TVCP_Monitor).
int Device_Watch_Handle();
void Process_Device_Events();
bool Wait_Device_Events(int timeoutMs);

} // namespace kardiv
