// Waiting on libpq's socket for the station's own bounds: a connection made step by step and an
// answer awaited while a request to end may come.
#pragma once

namespace kardiv {

enum class SocketWait { Read, Write };

// Whether the socket (as PQsocket gives it) is ready within the milliseconds given; false on a
// time-out, an error or no socket, each after the time has passed.
bool SocketReady(int socket, SocketWait what, int milliseconds);

} // namespace kardiv
