#include "end_request.h"

#include <csignal>
#ifndef _WIN32
#include <signal.h>
#endif

namespace kardiv {
namespace {

volatile std::sig_atomic_t endSignal = 0;

// The first signal asks; one more, while the program still winds down (a knock putting the
// lock keys back, a stuck device), ends it at once as if nothing caught the signal.
extern "C" void OnEndSignal(int signal) {
    if (endSignal != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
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
#ifdef _WIN32
        std::signal(signal, OnEndSignal);
#else
        // Without SA_RESTART, which glibc's signal() sets: a call blocked on a file that never
        // answers (a FIFO, a hung device) returns EINTR and the program gets to see the request.
        struct sigaction action {};
        action.sa_handler = OnEndSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        sigaction(signal, &action, nullptr);
#endif
    }
}

void ReleaseEndSignals() {
    for (const int signal : EndSignals) {
        std::signal(signal, SIG_DFL);
    }
}

} // namespace kardiv
