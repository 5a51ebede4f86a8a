// Not a test: programs and reads back the reader stand-in and prints how long each exchange takes
// next to the floor that the exchange's own waits impose, and the processor time it used.
//   exchange_bench [ROUNDS]
#include "reader_session.h"
#include "sim_process.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>

namespace {

using namespace kardiv;

// The waits written into the exchange: the knock's four pattern steps and the pause after the
// lock keys are restored, a drain after the knock and after the close (ten 1 ms polls each), the
// pause after the close, and for a read-back the pause before the reply is collected.
constexpr double KnockFloorMs = 4 * 100 + 100 + 10;
constexpr double CloseFloorMs = 10 + 100;
constexpr double ProgramFloorMs = KnockFloorMs + CloseFloorMs;
constexpr double ReadFloorMs = KnockFloorMs + 100 + CloseFloorMs;

struct Figures {
    double wallMs = 0;
    double cpuMs = 0;
};

Figures Measure(const std::function<void()>& exchange) {
    const auto wall = std::chrono::steady_clock::now();
    const std::clock_t cpu = std::clock();
    exchange();
    return {
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count(),
        1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC};
}

void Report(const char* name, const Figures& f, int rounds, double floorMs) {
    const double wall = f.wallMs / rounds;
    std::printf("%-10s %8.1f ms wall   %8.1f ms floor   %+6.2f %% over   %8.1f ms CPU\n", name,
                wall, floorMs, 100.0 * (wall - floorMs) / floorMs, f.cpuMs / rounds);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    constexpr int port = 9;
    kardiv::testing::SimProcess reader(port, {"--model", "652"});
    ReaderSession session;
    if (reader.path.empty() || !session.Open(port)) {
        std::fprintf(stderr, "exchange_bench: the reader stand-in did not start\n");
        return 1;
    }
    ConfigBuffer block;
    block.fill(0xFF);
    block[0] = 0x30;
    StoreBlockCrc(block);
    Figures program, read;
    bool allDone = true;
    for (int i = 0; i < rounds; ++i) {
        const Figures p = Measure([&] {
            allDone &= session.Program([&] { return std::optional(block); }).result ==
                       ExchangeResult::Done;
        });
        const Figures r =
            Measure([&] { allDone &= session.ReadBack().result == ExchangeResult::Done; });
        program.wallMs += p.wallMs;
        program.cpuMs += p.cpuMs;
        read.wallMs += r.wallMs;
        read.cpuMs += r.cpuMs;
    }
    std::printf("%d rounds against kardiv-readersim on %s\n", rounds, reader.path.c_str());
    Report("program", program, rounds, ProgramFloorMs);
    Report("read back", read, rounds, ReadFloorMs);
    if (!allDone) {
        std::fprintf(stderr, "exchange_bench: an exchange did not end well\n");
    }
    return allDone ? 0 : 1;
}
