/*
 * Filters trace lines by level, cleans them and passes them first to an optional sink and then to
 * an optional file, which is trimmed when it grows too large. Settings, sink and file access share
 * one lock, so lines from several threads do not mix. The sink runs while that lock is held and
 * therefore must not write a trace line or change the settings or sink itself, as the lock is not
 * recursive.
 */
#include "trace_log.h"

#include "platform_clock.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

namespace kardiv {
namespace {

constexpr const char* BannerEdge = "**********************************";
constexpr const char* BannerTitle = "*           LOG creation         *";

struct TraceState {
    std::atomic<bool> enabled{false}; // read without the lock: tracing off costs one test
    std::mutex lock;
    TraceSettings settings;
    TraceSink sink;
};

TraceState& State() {
    // Built on first use, so code that traces during static initialisation finds it ready.
    static TraceState state;
    return state;
}

std::string Sanitised(std::string_view text) {
    std::string line(text);
    std::replace(line.begin(), line.end(), '\x1a', '@');
    std::replace(line.begin(), line.end(), '\0', '@');
    return line;
}

void AppendLine(const std::string& fileName, const std::string& text) {
    // Has to be asked before the stream is opened, because opening for append creates the file and
    // the banner would never be written.
    const bool exists = std::filesystem::exists(fileName);
    // Text mode gives the platform's line end.
    std::ofstream out(fileName, std::ios::app);
    if (!exists) {
        out << BannerEdge << '\n' << BannerTitle << '\n' << BannerEdge << '\n';
    }
    out << ShortDateText() << '-' << LongTimeText() << '-' << text << '\n';
}

void TrimFile(const std::string& fileName, int trimCount) {
    std::vector<std::string> lines;
    {
        std::ifstream in(fileName);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(std::move(line));
        }
    }
    int n = trimCount;
    // Caps the count so that the first line survives: 10 lines with a trim of 10 lose 9. An empty
    // file gives -1 and is left alone below.
    if (static_cast<int>(lines.size()) <= n) {
        n = static_cast<int>(lines.size()) - 1;
    }
    if (n <= 0) {
        return;
    }
    // The first line (the banner's top) stays; the n lines after it go.
    lines.erase(lines.begin() + 1, lines.begin() + 1 + n);
    std::ofstream out(fileName, std::ios::trunc);
    for (const auto& line : lines) {
        out << line << '\n';
    }
}

void WriteToFile(const TraceSettings& settings, const std::string& text) {
    AppendLine(settings.fileName, text);
    std::error_code error;
    // Measured after the append, so the file passes the maximum before it is trimmed, and a single
    // trim may leave it above. If the size can't be read, trimming is skipped.
    const auto size = std::filesystem::file_size(settings.fileName, error);
    if (!error && static_cast<std::int64_t>(size) > settings.maximumSize) {
        TrimFile(settings.fileName, settings.trimCount);
    }
}

} // namespace

void SetTraceSettings(const TraceSettings& settings) {
    std::lock_guard guard(State().lock);
    State().settings = settings;
    State().enabled = settings.enabled;
}

void SetTraceSink(TraceSink sink) {
    std::lock_guard guard(State().lock);
    State().sink = std::move(sink);
}

void Write_Log(int level, std::string_view text) {
    TraceState& state = State();
    if (!state.enabled) {
        return;
    }
    std::lock_guard guard(state.lock);
    // The flag is tested again because another thread may have switched tracing off between the
    // first test and the lock.
    if (!state.settings.enabled || level > state.settings.levelThreshold) {
        return;
    }
    const std::string line = Sanitised(text);
    try {
        // The sink goes first, so a failure in the file can't cost it the line. A sink that
        // throws, however, skips the file write.
        if (state.sink) {
            state.sink(level, line);
        }
        if (!state.settings.fileName.empty()) {
            WriteToFile(state.settings, line);
        }
    } catch (...) {
        // A trace line may be lost; the traced operation never learns of it.
    }
}

} // namespace kardiv
