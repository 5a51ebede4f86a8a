// A request to end the program, made by a signal (Ctrl-C, SIGTERM, a closed terminal) and honoured
// by the exchange at its next step, so that the keyboard's lock keys are put back and the reader
// hears its close command before the program goes.
#pragma once

namespace kardiv {

// Safe inside a signal handler: it only records the signal's number.
void RequestEnd(int signal) noexcept;
// The signal that asked the program to end; 0 while none did.
int EndRequestSignal() noexcept;
inline bool EndRequested() noexcept {
    return EndRequestSignal() != 0;
}
void ClearEndRequest() noexcept;

// Routes SIGINT, SIGTERM and, where the system has it, SIGHUP to RequestEnd. On POSIX a blocked
// call the signal arrives in is interrupted (EINTR), not restarted. A second signal while a
// request is already recorded ends the program at once by the signal's default action.
void CatchEndSignals();
// Gives the three signals back their default action.
void ReleaseEndSignals();

// The exit status of a program ended by the signal: 128 and its number, as shells report it.
inline int EndExitStatus(int signal) noexcept {
    return 128 + signal;
}

} // namespace kardiv
