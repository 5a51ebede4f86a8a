// A spool is one running station's: the station that uses it holds an OS lock on a file beside
// it (SPOOL.lock) while it runs, and the system lets the lock go when the station ends, however
// it ends. Another station leaves a held spool alone; one left by a station that is gone is taken,
// with its units, by the next station that names it.
#pragma once

#include "spool_errors.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kardiv {

class SpoolLock {
public:
    // The lock of the spool at spoolPath, or none while another station holds it. Throws
    // StationRecordError when the lock's file cannot be made.
    static std::unique_ptr<SpoolLock> Take(const std::string& spoolPath);
    ~SpoolLock();
    SpoolLock(const SpoolLock&) = delete;
    SpoolLock& operator=(const SpoolLock&) = delete;

private:
    explicit SpoolLock(std::intptr_t handle) : handle_(handle) {}

    std::intptr_t handle_; // the lock file's descriptor, or its HANDLE on Windows
};

struct TakenSpool {
    std::string path;
    std::unique_ptr<SpoolLock> lock;
};

// Stations of one user side by side on the default spool; past this many the user is told to name
// a spool.
inline constexpr int MostSpoolsBeside = 99;

// "station-spool.sqlite" as "station-spool-2.sqlite": the number before the extension, so the
// file still reads as a record.
std::string SpoolBeside(const std::string& path, int number);

// The spool at path, locked for this station. With orBeside (the spool the station chose itself),
// one held by another station gives way to the first free one beside it (station-spool-2.sqlite,
// -3, ...); otherwise a held spool is refused with SpoolHeld.
TakenSpool TakeSpool(const std::string& path, bool orBeside);

} // namespace kardiv
