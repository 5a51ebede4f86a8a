/*
 * Names the spools beside a given one and locks the first that is free. TakeSpool returns path and
 * lock together, so the spool stays held as long as the caller keeps the TakenSpool.
 */
#include "spool_lock.h"

namespace kardiv {

std::string SpoolBeside(const std::string& path, int number) {
    const std::size_t folder = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    // A dot counts as the extension's only after the last folder separator: "/a.b/spool" with 2
    // becomes "/a.b/spool-2", not "/a-2.b/spool".
    const std::size_t cut =
        dot != std::string::npos && (folder == std::string::npos || dot > folder) ? dot
                                                                                  : path.size();
    return path.substr(0, cut) + "-" + std::to_string(number) + path.substr(cut);
}

TakenSpool TakeSpool(const std::string& path, bool orBeside) {
    if (std::unique_ptr<SpoolLock> lock = SpoolLock::Take(path)) {
        return {path, std::move(lock)};
    }
    if (!orBeside) {
        throw SpoolHeld(path + " is the spool of another station that is running now: give this "
                               "station a spool of its own (--spool FILE), or end that one first");
    }
    // The path itself counts as number 1, so 2 to 99 gives 98 more tries.
    for (int number = 2; number <= MostSpoolsBeside; ++number) {
        const std::string next = SpoolBeside(path, number);
        if (std::unique_ptr<SpoolLock> lock = SpoolLock::Take(next)) {
            return {next, std::move(lock)};
        }
    }
    throw SpoolHeld(path + " and the " + std::to_string(MostSpoolsBeside - 1) +
                    " spools beside it are held by stations running now: name one with --spool "
                    "FILE");
}

} // namespace kardiv
