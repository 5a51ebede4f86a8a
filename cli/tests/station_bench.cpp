// Not a test: the provisioning station against stand-in readers that answer at once.
//   station_bench [HUB] [FOLDER]   (default a hub of 8, the records in the temporary folder)
// Prints, for one reader alone and for a hub of readers plugged in together: the time from the
// station's start to its end, the hub's time against one reader's (goal: at most 1.1 times, a
// hub past the port numbers the system's table has included),
// the station's processor time per reader while the exchanges run (goal: at most 10 % of one
// core), each unit's time against the floor the exchange's own waits set, and the time the
// record takes to write one unit (goal: 5 ms or less).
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
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace kardiv;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// As the exchange writes them (see exchange_bench): a knock costs its four pattern steps, the
// pause after the restore and a drain; a close a drain and a pause; a read-back its pause.
constexpr double KnockFloorMs = 4 * 100 + 100 + 10;
constexpr double CloseFloorMs = 10 + 100;
constexpr double UnitFloorMs = 2 * (KnockFloorMs + CloseFloorMs) + 100;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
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

struct Run {
    double wallMs = 0;
    double cpuMs = 0;
    std::vector<double> unitMs;
};

// A hub of readers plugged in before the station starts, all provisioned by one station.
Run ProvisionHub(int readers, const fs::path& folder, const std::string& name) {
    std::vector<std::unique_ptr<testing::SimProcess>> hub;
    for (int i = 0; i < readers; ++i) {
        // The station finds each stand-in by its announcement, not in the port table.
        hub.push_back(std::make_unique<testing::SimProcess>(
            0, std::vector<std::string>{"--announce", "--model", "652", "--serial",
                                        name + std::to_string(i)}));
    }
    const std::string db = (folder / (name + ".sqlite")).string();
    const std::string count = std::to_string(readers);
    const std::string script = KARDIV_SAMPLES_DIR "/vcp-crlf.tvk";
    const std::vector<std::string_view> args = {script, "--db", db, "--count", count};
    std::ostringstream out, err;
    Run run;
    const double cpuBefore = CpuMs();
    const auto start = Clock::now();
    const int status = RunProvisionCommand(args, out, err);
    run.wallMs = Ms(Clock::now() - start);
    run.cpuMs = CpuMs() - cpuBefore;
    if (status != 0) {
        std::fprintf(stderr, "station_bench: the station ended with %d\n%s%s", status,
                     out.str().c_str(), err.str().c_str());
        std::exit(1);
    }
    StationRecord record(db, StationRecord::Mode::Create);
    for (const UnitRecord& unit : record.Units()) {
        run.unitMs.push_back(static_cast<double>(unit.durationMs));
    }
    return run;
}

// Each station in a process of its own, as kardiv-cli runs it: the device watch is the
// process's, and a second station in the same process would inherit the first one's readers.
Run ProvisionHubApart(int readers, const fs::path& folder, const std::string& name) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        std::perror("station_bench: pipe");
        std::exit(1);
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const Run run = ProvisionHub(readers, folder, name);
        std::string text = std::to_string(run.wallMs) + ' ' + std::to_string(run.cpuMs);
        for (double ms : run.unitMs) {
            text += ' ' + std::to_string(ms);
        }
        [[maybe_unused]] const ssize_t n = write(pipeEnds[1], text.data(), text.size());
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string text;
    char chunk[256];
    for (ssize_t n; (n = read(pipeEnds[0], chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<std::size_t>(n));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    std::istringstream in(text);
    Run run;
    if (!(in >> run.wallMs >> run.cpuMs) || status != 0) {
        std::exit(1);
    }
    for (double ms; in >> ms;) {
        run.unitMs.push_back(ms);
    }
    return run;
}

std::vector<double> RecordWrites(const fs::path& folder) {
    StationRecord record((folder / "one.sqlite").string(), StationRecord::Mode::Create);
    const UnitRecord unit = record.Units().front();
    std::vector<double> writeMs;
    for (int i = 0; i < 100; ++i) {
        const auto before = Clock::now();
        record.Add(unit);
        writeMs.push_back(Ms(Clock::now() - before));
    }
    return writeMs;
}

} // namespace

int main(int argc, char** argv) {
    const int readers = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    const fs::path folder = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path();
    const fs::path run = folder / ("kardiv-station-bench-" + std::to_string(getpid()));
    fs::create_directories(run / "run");
    fs::permissions(run / "run", fs::perms::owner_all, fs::perm_options::replace);
    // The stand-ins announce themselves to this run's watch only, and no lock lights flash.
    setenv("XDG_RUNTIME_DIR", (run / "run").c_str(), 1);
    unsetenv("DISPLAY");

    const Run one = ProvisionHubApart(1, run, "one");
    const Run hub = ProvisionHubApart(readers, run, "hub");
    const std::vector<double> writeMs = RecordWrites(run);
    fs::remove_all(run);

    std::printf("kardiv-readersim stand-ins answering at once; one unit's exchange floor %.0f ms\n",
                UnitFloorMs);
    std::printf("%-22s %8.2f ms, start to end\n", "one reader alone", one.wallMs);
    std::printf("%-22s %8.2f ms, start to end: %.3f x one reader (goal <= 1.1 x)\n",
                (std::to_string(readers) + " readers at once").c_str(), hub.wallMs,
                hub.wallMs / one.wallMs);
    std::printf("%-22s %8.2f ms of processor in %.2f ms: %.2f %% of one core, %.2f %% per reader "
                "(goal <= 10 %%)\n",
                "station's processor", hub.cpuMs, hub.wallMs, 100 * hub.cpuMs / hub.wallMs,
                100 * hub.cpuMs / hub.wallMs / readers);
    PrintFigures("unit (exchange)", hub.unitMs, 1.1 * UnitFloorMs);
    PrintFigures("record write", writeMs, 5);
    return 0;
}
