// A device monitor that reports what a test plugs in, for the hardware ids the watch configured.
#pragma once

#include "U_VCPMonitor.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kardiv {

// Events are delivered inside the call that causes them: SetActive, Plug, Reannounce and Unplug
// run the handler before they return, so there is no descriptor to watch and nothing is ever
// pending.
class TFakeMonitor : public TVCP_Monitor {
public:
    // Switching off changes nothing: present and Status stay as they are. Status is set before the
    // reports, so a handler already sees "Active".
    void SetActive(bool value) override {
        if (!value) {
            return;
        }
        Status = "Active";
        // Walks a copy, since a handler that plugs or unplugs would change present during the
        // loop.
        for (const auto& [id, attributes] : std::vector(present)) {
            Report(id, attributes, OnInsert);
        }
    }
    int EventHandle() const override { return -1; }
    void ProcessEvents() override {}
    bool WaitForEvents(int) override { return false; }

    void Plug(const std::string& id, const T_Attributes& attributes) {
        present.emplace_back(id, attributes);
        Report(id, attributes, OnInsert);
    }
    // The system reports a device again that is still plugged in.
    void Reannounce(int com) {
        // com must belong to a device still in present.
        const auto it = std::find_if(present.begin(), present.end(),
                                     [com](const auto& p) { return p.second.Com == com; });
        Report(it->first, it->second, OnInsertAgain);
    }
    void Unplug(int com) {
        const auto it = std::find_if(present.begin(), present.end(),
                                     [com](const auto& p) { return p.second.Com == com; });
        // Copied before the erase destroys the entry; the handler then runs with the device
        // already gone from present.
        const auto [id, attributes] = *it;
        present.erase(it);
        Report(id, attributes, OnRemove);
    }

    PortAccess PortProblem(int com) const override {
        const auto it = problems.find(com);
        return it == problems.end() ? PortAccess{} : it->second;
    }

    std::vector<std::pair<std::string, T_Attributes>> present;
    std::map<int, PortAccess> problems;

private:
    // Ids compare ignoring case, and the return after the first match gives one event even if
    // HardwareIds lists an id twice. An unwatched id, or an event without a handler, leaves Device
    // untouched.
    void Report(const std::string& id, const T_Attributes& attributes, TDeviceEvent& event) {
        std::string upper = id;
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        for (const auto& watched : HardwareIds) {
            std::string w = watched;
            std::transform(w.begin(), w.end(), w.begin(), ::toupper);
            if (w == upper && event) {
                Device.Attributes = attributes;
                event(Device);
                return;
            }
        }
    }
};

// Reader(5) is named "Reader (COM5)" and has the serial "SN5", so different ports give different
// serials.
inline T_Attributes Reader(int com, std::uint16_t pid = 0x0418) {
    return {0xF0CA,
            pid,
            -1,
            static_cast<std::uint16_t>(com),
            0x0140,
            "",
            "Reader (COM" + std::to_string(com) + ")",
            "Port_#0001",
            "SN" + std::to_string(com)};
}

} // namespace kardiv
