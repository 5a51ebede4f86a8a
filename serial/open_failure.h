// Why a serial port did not open, in words a technician can act on. Open_Comm answers only
// false; this looks at the port afterwards, without keeping it open.
#pragma once

#include <string>

namespace kardiv {

enum class OpenFailureKind { NotFound, PermissionDenied, InUse, NotATerminal, Other };

struct OpenFailure {
    OpenFailureKind kind = OpenFailureKind::Other;
    std::string reason; // one line, without the port's name in front
    long holder = 0;    // InUse: the process holding the port, when it can be told
};

// The port by its number (its device path from the port table on POSIX, "COMn" on Windows).
OpenFailure DiagnoseOpenFailure(int port);

// The holder named in a lock table line ("1: FLOCK  ADVISORY  WRITE 1234 00:1a:5 0 EOF") when
// the line locks the file on device major:minor with this inode; 0 otherwise.
long LockHolder(const std::string& lockLine, unsigned major, unsigned minor, unsigned long inode);

} // namespace kardiv
