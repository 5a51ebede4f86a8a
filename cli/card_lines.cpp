/*
 * Gathers a reader's bytes in line_ and moves each finished line to done_, which TakeLines
 * empties. The caller must report silence through EndCard, because a track ending in CR or "?"
 * stays open until another byte or that call closes it.
 */
#include "card_lines.h"

#include "card_monitor.h"

namespace kardiv {
namespace {

constexpr std::uint8_t Etx = 3;
constexpr std::uint8_t Lf = 10;
constexpr std::uint8_t Cr = 13;

} // namespace

void CardLines::Add(std::uint8_t byte) {
    // Dropped before it can open a card or settle a pending break.
    if (byte == 0) {
        return;
    }
    inCard_ = true;
    if (breakPending_ && byte != Etx && byte != Cr && byte != Lf) {
        EndLine();
    }
    breakPending_ = false;
    // The window doubles "&" for its label captions; a terminal shows it as it is.
    line_ += byte == '&' ? std::string("&") : CardMonitor::ReceivedByteText(byte);
    if (byte == Etx || byte == Lf) {
        EndLine();
    } else if (byte == Cr || byte == '?') {
        breakPending_ = true;
    }
}

void CardLines::EndCard() {
    if (!inCard_) {
        return;
    }
    if (!line_.empty()) {
        EndLine();
    }
    done_.emplace_back();
    breakPending_ = false;
    inCard_ = false;
}

std::vector<std::string> CardLines::TakeLines() {
    std::vector<std::string> lines;
    lines.swap(done_);
    return lines;
}

void CardLines::EndLine() {
    done_.push_back(std::move(line_));
    line_.clear();
}

} // namespace kardiv
