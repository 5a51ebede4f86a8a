// The time the station's record takes to write one unit (a transaction with one synced commit),
// on the file system of the folder given (default: the temporary folder). Goal: 5 ms or less.
#include "station_record.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    using Clock = std::chrono::steady_clock;
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    // The process id in the name keeps two runs on one folder from writing to the same file.
    const fs::path path = folder / ("kardiv-record-bench-" + std::to_string(getpid()) + ".sqlite");
    constexpr int Units = 200;
    std::vector<double> ms;
    {
        kardiv::StationRecord record(path.string(), kardiv::StationRecord::Mode::Create);
        for (int i = 0; i < Units; ++i) {
            // The fields are given by position and must follow UnitRecord's order. The unit is
            // built before the clock starts, so its strings cost nothing in the figures.
            const kardiv::UnitRecord unit{"2026-12-14T14:30:05.123Z",
                                          "bench",
                                          "VRK-652",
                                          "0150",
                                          "SIM" + std::to_string(10000 + i),
                                          "COM3",
                                          "loja.tvk",
                                          std::string(120, 'A'),
                                          "1D0F",
                                          kardiv::UnitResult::Done,
                                          "",
                                          1400};
            const auto start = Clock::now();
            record.Add(unit);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    // SQLite may leave a write-ahead log and its shared memory beside the database; remove passes
    // over a file that is not there.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::remove(path.string() + suffix);
    }
    std::sort(ms.begin(), ms.end());
    double total = 0;
    for (double m : ms) {
        total += m;
    }
    // The times are sorted by now. With 200 units the median is ms[100], the upper of the two
    // middle values, and p95 is ms[190], with nine slower writes after it.
    std::printf("record write per unit on %s: mean %.2f ms, median %.2f ms, p95 %.2f ms, "
                "max %.2f ms (%d units; goal <= 5 ms)\n",
                folder.c_str(), total / Units, ms[Units / 2], ms[Units * 95 / 100], ms.back(),
                Units);
    // The goal is only printed: a run that misses it ends with 0 too.
    return 0;
}
