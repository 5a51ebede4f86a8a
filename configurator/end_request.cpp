/*
 * Turns SIGINT, SIGTERM and, where defined, SIGHUP into a number kept for polling. The handler
 * only stores it, so the program ends in its own time; 0 means no request, and a later signal
 * replaces an earlier one.
 */
#include "end_request.h"

#include <csignal>

namespace kardiv {
namespace {

volatile std::sig_atomic_t endSignal = 0;

extern "C" void OnEndSignal(int signal) {
    RequestEnd(signal);
}

constexpr int EndSignals[] = {
    SIGINT,
    SIGTERM,
#ifdef SIGHUP
    SIGHUP,
#endif
};

} // namespace

void RequestEnd(int signal) noexcept {
    endSignal = signal;
}

int EndRequestSignal() noexcept {
    return endSignal;
}

void ClearEndRequest() noexcept {
    endSignal = 0;
}

void CatchEndSignals() {
    for (const int signal : EndSignals) {
        std::signal(signal, OnEndSignal);
    }
}

void ReleaseEndSignals() {
    for (const int signal : EndSignals) {
        std::signal(signal, SIG_DFL);
    }
}

} // namespace kardiv
