// Collects the trace lines written while it lives (all levels, no file).
#pragma once

#include "trace_log.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace kardiv::testing {

struct TraceLine {
    int level;
    std::string text;
    bool operator==(const TraceLine&) const = default;
};

// Takes over the process-wide trace settings and sink. The destructor sets defaults, with tracing
// off, instead of restoring what was there before, so two captures must not overlap.
class TraceCapture {
public:
    TraceCapture() {
        SetTraceSettings({true, "", 9, 0, 0});
        // The sink holds this object's address, which is why copying is deleted and why the
        // destructor removes the sink before lines is destroyed.
        SetTraceSink([this](int level, std::string_view text) {
            lines.push_back({level, std::string(text)});
        });
    }
    ~TraceCapture() {
        SetTraceSink({});
        SetTraceSettings({});
    }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    bool Has(int level, const std::string& text) const {
        // Level and text must both match exactly; HasText ignores the level, and neither looks at
        // order or repeats.
        return std::find(lines.begin(), lines.end(), TraceLine{level, text}) != lines.end();
    }
    bool HasText(const std::string& text) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const TraceLine& l) { return l.text == text; });
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& l : lines) {
            texts.push_back(l.text);
        }
        return texts;
    }
    void Clear() { lines.clear(); }

    std::vector<TraceLine> lines;
};

} // namespace kardiv::testing
