// Not a test: the provisioning station against stand-in readers that answer at once. Prints the
// time per unit next to the floor the exchange's own waits set (goal: within 1.1 times it), and
// the time the record takes to write one unit (goal: 5 ms or less).
//   station_bench [UNITS] [FOLDER]   (default 10 units, the record in the temporary folder)
#include "sim_process.h"
#include "station_commands.h"
#include "station_record.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kardiv;
using Clock = std::chrono::steady_clock;

// As the exchange writes them (see exchange_bench): a knock costs its four pattern steps, the
// pause after the restore and a drain; a close a drain and a pause; a read-back its pause.
constexpr double KnockFloorMs = 4 * 100 + 100 + 10;
constexpr double CloseFloorMs = 10 + 100;
constexpr double UnitFloorMs = 2 * (KnockFloorMs + CloseFloorMs) + 100;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void PrintFigures(const char* what, std::vector<double> ms, double goalMs) {
    std::sort(ms.begin(), ms.end());
    double total = 0;
    for (double m : ms) {
        total += m;
    }
    std::printf("%-22s mean %8.2f ms   median %8.2f ms   max %8.2f ms   goal <= %.1f ms\n", what,
                total / static_cast<double>(ms.size()), ms[ms.size() / 2], ms.back(), goalMs);
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const int units = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const fs::path folder = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path();
    const fs::path run = folder / ("kardiv-station-bench-" + std::to_string(getpid()));
    fs::create_directories(run / "run");
    fs::permissions(run / "run", fs::perms::owner_all, fs::perm_options::replace);
    // The stand-ins announce themselves to this run's watch only, and no lock lights flash.
    setenv("XDG_RUNTIME_DIR", (run / "run").c_str(), 1);
    unsetenv("DISPLAY");
    const std::string script = KARDIV_SAMPLES_DIR "/vcp-crlf.tvk";

    std::vector<std::unique_ptr<testing::SimProcess>> readers;
    for (int i = 0; i < units; ++i) {
        readers.push_back(std::make_unique<testing::SimProcess>(
            90 - i, std::vector<std::string>{"--announce", "--model", "652", "--serial",
                                             "BENCH" + std::to_string(i)}));
    }
    const std::string db = (run / "station.sqlite").string();
    const std::string count = std::to_string(units);
    const std::vector<std::string_view> args = {script, "--db", db, "--count", count};
    std::ostringstream out, err;
    const auto start = Clock::now();
    const int status = RunProvisionCommand(args, out, err);
    const double wallMs = Ms(Clock::now() - start);
    if (status != 0) {
        std::fprintf(stderr, "station_bench: the station ended with %d\n%s%s", status,
                     out.str().c_str(), err.str().c_str());
        return 1;
    }
    std::vector<double> unitMs, writeMs;
    {
        StationRecord record(db, StationRecord::Mode::Create);
        for (const UnitRecord& unit : record.Units()) {
            unitMs.push_back(static_cast<double>(unit.durationMs));
        }
        UnitRecord unit = record.Units().front();
        for (int i = 0; i < 100; ++i) {
            const auto before = Clock::now();
            record.Add(unit);
            writeMs.push_back(Ms(Clock::now() - before));
        }
    }
    readers.clear();
    fs::remove_all(run);

    std::printf("%d units against kardiv-readersim answering at once; exchange floor %.0f ms\n",
                units, UnitFloorMs);
    PrintFigures("unit (exchange)", unitMs, 1.1 * UnitFloorMs);
    std::printf("%-22s %8.2f ms per unit, %.3f x the floor (goal <= 1.1 x)\n",
                "station, start to end", wallMs / units, wallMs / units / UnitFloorMs);
    PrintFigures("record write", writeMs, 5);
    return 0;
}
