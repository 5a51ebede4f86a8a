// Why a serial port did not open, in words a technician can act on. Open_Comm answers only
// false; this looks at the port afterwards, without keeping it open.
#pragma once

#include <string>
#include <vector>

namespace kardiv {

enum class OpenFailureKind { NotFound, PermissionDenied, InUse, NotATerminal, Other };

struct OpenFailure {
    OpenFailureKind kind = OpenFailureKind::Other;
    std::string reason; // one line, without the port's name in front
    long holder = 0;    // InUse: the process holding the port, when it can be told (from a
                        // lock file only as a hint)
};

// The port by its number (its device path from the port table on POSIX, "COMn" on Windows).
OpenFailure DiagnoseOpenFailure(int port);
// The device by its own name: a path on POSIX, "\\.\COMn" on Windows.
OpenFailure DiagnoseDeviceFailure(const std::string& device);

// The folders where programs leave UUCP lock files ("LCK..ttyUSB0"); tests may point it
// elsewhere. POSIX only.
std::vector<std::string>& LockFolders();

// The pid a UUCP lock file names, 0 when it names none or is not a regular file. Never waits:
// anyone may plant a FIFO or a link there. The pid is a hint: the file may be stale or forged.
// POSIX only.
long LockFilePid(const std::string& path);

// The holder named in a lock table line ("1: FLOCK  ADVISORY  WRITE 1234 00:1a:5 0 EOF") when
// the line locks the file on device major:minor with this inode; 0 otherwise.
long LockHolder(const std::string& lockLine, unsigned major, unsigned minor, unsigned long inode);

} // namespace kardiv
