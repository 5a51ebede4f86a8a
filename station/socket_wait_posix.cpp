#include "socket_wait.h"

#include <poll.h>

namespace kardiv {

// poll() ignores a negative descriptor and waits the time out, as the callers expect.
bool SocketReady(int socket, SocketWait what, int milliseconds) {
    pollfd ready{socket, static_cast<short>(what == SocketWait::Read ? POLLIN : POLLOUT), 0};
    return poll(&ready, 1, milliseconds) > 0;
}

} // namespace kardiv
