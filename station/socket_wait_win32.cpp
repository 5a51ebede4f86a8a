#include "socket_wait.h"

#include <winsock2.h>

namespace kardiv {

// select(), since WSAPoll is missing before Vista. A connection that fails is told in the
// exception set, not the write set; and Windows' select returns at once on a socket it does not
// know, where the callers count on the time having passed (as poll() makes it).
bool SocketReady(int socket, SocketWait what, int milliseconds) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(static_cast<SOCKET>(socket), &ready);
    fd_set failed = ready;
    timeval bound{milliseconds / 1000, (milliseconds % 1000) * 1000};
    const int count = socket < 0
                          ? SOCKET_ERROR
                          : select(0, what == SocketWait::Read ? &ready : nullptr,
                                   what == SocketWait::Write ? &ready : nullptr, &failed, &bound);
    if (count == SOCKET_ERROR) {
        Sleep(static_cast<DWORD>(milliseconds));
    }
    return count > 0;
}

} // namespace kardiv
