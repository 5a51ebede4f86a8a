#include "device_watch.h"

#include "timers.h"
#include "trace_log.h"

#include <algorithm>

namespace kardiv {

TDeviceWatch::TDeviceWatch(std::unique_ptr<TVCP_Monitor> m)
    : monitor(std::move(m)), settleWait([](int ms) { Wait_ms(ms); }) {
    monitor->OnInsert = [this](TVCPDevice& device) { Device_Inserted(device); };
    monitor->OnRemove = [this](TVCPDevice& device) { Device_Removed(device); };
    monitor->OnInsertAgain = [this](TVCPDevice& device) { Device_Inserted_Again(device); };
    Write_Log(1, "serial.dll inicializada");
}

void TDeviceWatch::Start(const T_Watch_Config& config) {
    onInserted = config.On_Inserted;
    onRemoved = config.On_Removed;
    deviceName = config.Device_Name;
    monitor->SetInterfaceGuid(config.Interface_Guid);
    monitor->HardwareIds.clear();
    monitor->FriendlyNames.clear();
    for (std::size_t i = 0; i < config.Ids.size() && !config.Ids[i].empty(); ++i) {
        monitor->HardwareIds.push_back(config.Ids[i]);
        monitor->FriendlyNames.push_back(config.Names[i]);
    }
    monitor->SetActive(true);
}

void TDeviceWatch::Device_Inserted(const TVCPDevice& device) {
    Write_Log(3, "Inserted " + device.Attributes.FriendlyName);
    T_Attributes entry = device.Attributes;
    entry.SerialNumber = entry.InstanceId;
    attributesList.push_back(entry);
    if (currentCom < 0 && onInserted) {
        Offer(entry);
    }
    Write_Log(3, "Current COM=" + std::to_string(currentCom));
}

// A reader the host refused because its port did not open yet (reported before the system had
// given this user access to it) would otherwise stay unused until it is plugged in anew.
void TDeviceWatch::Device_Inserted_Again(const TVCPDevice& device) {
    const T_Attributes& a = device.Attributes;
    const auto listed =
        std::find_if(attributesList.begin(), attributesList.end(), [&a](const T_Attributes& entry) {
            return entry.Com == a.Com && entry.SerialNumber == a.InstanceId;
        });
    if (currentCom >= 0 || !onInserted || listed == attributesList.end()) {
        return;
    }
    Write_Log(3, "Inserted again " + a.FriendlyName);
    Offer(*listed);
    Write_Log(3, "Current COM=" + std::to_string(currentCom));
}

void TDeviceWatch::Offer(const T_Attributes& listed) {
    // The host opens its reader by number; one listed by its path alone is a station's.
    if (listed.Com == 0) {
        return;
    }
    // The host gets its own copy: it may pump events (and so change the list) before returning.
    const T_Attributes entry = listed;
    settleWait(100);
    if (onInserted(entry)) {
        currentCom = entry.Com;
        Write_Log(3, deviceName + " Inserted");
    }
}

void TDeviceWatch::Device_Removed(const TVCPDevice& device) {
    const int com = device.Attributes.Com;
    const std::string& path = device.Attributes.Path;
    Write_Log(3, "Removed " + device.Attributes.FriendlyName);
    if (currentCom > 0 && currentCom == com) {
        Write_Log(3, deviceName + " Removed");
        currentCom = -1;
    }
    for (std::size_t i = 0; i < attributesList.size();) {
        // Readers without a number are told apart by their paths.
        if (attributesList[i].Com != com || (com == 0 && attributesList[i].Path != path)) {
            ++i;
            continue;
        }
        T_Attributes entry = attributesList[i];
        attributesList[i] = attributesList.back();
        attributesList.pop_back();
        if (onRemoved) {
            onRemoved(entry);
        }
    }
}

TDeviceWatch& DeviceWatch() {
    // Lives until the process ends: never destroyed, so that no other static (the port table) is
    // gone before it.
    static TDeviceWatch* const watch = new TDeviceWatch(CreateVCPMonitor());
    return *watch;
}

void Start_Device_Watch(const T_Watch_Config& config) {
    DeviceWatch().Start(config);
}
int Current_Com() {
    return DeviceWatch().Current_Com();
}
const std::vector<T_Attributes>& Attributes_List() {
    return DeviceWatch().Attributes_List();
}
int Device_Watch_Handle() {
    return DeviceWatch().Monitor().EventHandle();
}
void Process_Device_Events() {
    DeviceWatch().Monitor().ProcessEvents();
}
bool Wait_Device_Events(int timeoutMs) {
    return DeviceWatch().Monitor().WaitForEvents(timeoutMs);
}

} // namespace kardiv
