// Reader stand-ins plugged in through a list the test holds, as the device watch would list them:
// the arrival source of tests that run the station's engine without a device watch.
#pragma once

#include "sim_process.h"
#include "station_engine.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kardiv::testing {

class PluggedReaders : public ReaderArrivals {
public:
    // A VRK-652 behind the stand-in's terminal, as COM port.
    void Plug(const SimProcess& sim, int port, const std::string& serial,
              std::uint16_t revision = 0x0150, const std::string& location = {}) {
        T_Attributes reader;
        reader.Pid = 0x0652;
        reader.Revision = revision;
        reader.Com = static_cast<std::uint16_t>(port);
        reader.Path = sim.path;
        reader.SerialNumber = serial;
        reader.LocationInformation = location;
        const std::lock_guard lock(mutex_);
        readers_.push_back(reader);
    }
    void Wait(std::chrono::milliseconds limit) override { std::this_thread::sleep_for(limit); }
    std::vector<T_Attributes> Listed() override {
        const std::lock_guard lock(mutex_);
        return readers_;
    }

private:
    std::mutex mutex_;
    std::vector<T_Attributes> readers_;
};

} // namespace kardiv::testing
