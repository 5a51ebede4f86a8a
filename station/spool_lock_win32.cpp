#include "spool_lock.h"
#include "wide_text.h"

#include <windows.h>

namespace kardiv {

// The file is shared for reading, writing and deletion: only the locked byte excludes, so a
// lock file left by a station that is gone never stands in the next one's way.
std::unique_ptr<SpoolLock> SpoolLock::Take(const std::string& spoolPath) {
    const std::string path = spoolPath + ".lock";
    const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw StationRecordError(path + ": the spool's lock cannot be made (Windows error " +
                                 std::to_string(GetLastError()) + ")");
    }
    OVERLAPPED at{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        if (error == ERROR_LOCK_VIOLATION) {
            return nullptr;
        }
        throw StationRecordError(path + ": the spool cannot be locked (Windows error " +
                                 std::to_string(error) + ")");
    }
    return std::unique_ptr<SpoolLock>(new SpoolLock(reinterpret_cast<std::intptr_t>(file)));
}

SpoolLock::~SpoolLock() {
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

} // namespace kardiv
