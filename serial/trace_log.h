// The call trace of the serial library and the device watch. Off unless a program switches it on
// (the configurator never does; kardiv-cli offers --trace).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kardiv {

struct TraceSettings {
    bool enabled = false;
    std::string fileName;
    int levelThreshold = 0;       // lines of a higher level are dropped
    std::int64_t maximumSize = 0; // bytes; above it the file is trimmed
    int trimCount = 0;            // lines dropped by one trim
};

void SetTraceSettings(const TraceSettings& settings);

// One trace line at level 1 (most important) to 9 (elapsed-time readings).
void Write_Log(int level, std::string_view text);

// Also hands every line that passes the settings to sink (as written, without the stamp), for
// a console trace or a test; an empty sink removes it.
using TraceSink = std::function<void(int level, std::string_view text)>;
void SetTraceSink(TraceSink sink);

} // namespace kardiv
