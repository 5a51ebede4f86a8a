/*
 * Runs a CardMonitor on five in-memory controls in place of window labels and writes their
 * captions out as one block of text when it differs from the last.
 */
#include "terminal_monitor.h"

#include "console_services.h"
#include "main_window_layout.h"
#include "settings_rules.h"

#include <ostream>

namespace kardiv {

TerminalMonitor::TerminalMonitor(const ReaderForm& form, std::ostream& out)
    : monitor_(*this), out_(out), width_(DesignWindowWidth) {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        lineControls_[i].name = MonitorLineNames[i];
        lineControls_[i].caption = ".";
        lines_[i] = &lineControls_[i];
    }
    for (int track = 1; track <= 3; ++track) {
        enabledTracks_ += TrackSent(form.Settings(), track) ? 1 : 0;
    }
    monitor_.SetLines(lines_);
}

void TerminalMonitor::Redraw() {
    std::string now;
    for (const Control* line : lines_) {
        now += line->caption + '\n';
    }
    if (now != shown_) {
        // ESC[5F goes up the five lines drawn before and ESC[J clears from there down; the first
        // drawing has none to replace.
        out_ << (shown_.empty() ? "" : "\x1b[5F\x1b[J") << now << std::flush;
        shown_ = now;
    }
}

int TerminalMonitor::TextWidth(std::string_view caption) const {
    return FixedFontTextWidth(caption);
}

} // namespace kardiv
