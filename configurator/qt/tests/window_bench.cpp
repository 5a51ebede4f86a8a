// Prints how long the configurator takes from its start to its window on screen, and its
// resident memory once settled, without and with a reader plugged in, next to two programs
// started the same way: the main window's own widget tree built directly in Qt (bare_tree.h),
// what Kardiv's start-up costs beyond its widgets is the difference; and a bare Qt window with
// 40 check boxes, the floor any Qt Widgets program pays on this display. Each start is a fresh
// process, timed from the moment it is started to the X server mapping its window; the programs
// start in turns and the figures are medians. Needs an X display.
//   kardiv_window_bench [--runs N] [--kardiv PATH]...   N starts of each (default 7); each PATH:
//                                    another build of Kardiv, timed in the same turns as this
//                                    tree's, for before and after figures from one run
//   kardiv_window_bench --bare       the bare window alone, until it is ended
//   kardiv_window_bench --tree       the widget tree alone, until it is ended
#include "bare_tree.h"
#include "fake_reader.h"
#include "window_process.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// What Kardiv's start-up may cost against its own widget tree built directly in Qt, at most.
constexpr double Goal = 1.10;

int RunBare(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    auto* grid = new QGridLayout(&window);
    for (int i = 0; i < 40; ++i) {
        grid->addWidget(new QCheckBox(QStringLiteral("Opção %1").arg(i + 1)), i / 4, i % 4);
    }
    window.show();
    return QApplication::exec();
}

double ResidentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return -1;
}

struct Figures {
    double shownMs = 0;
    double residentMiB = 0;
};

// Waits for the first top-level window the X server maps after the start; false after 10 s.
bool WaitForMap(Display* display) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect) {
                return true;
            }
        }
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        poll(&p, 1, 5);
    }
    return false;
}

// One fresh start of a program: the time to its window mapped, its memory half a second later.
bool StartOnce(Display* display, const std::vector<std::string>& command, Figures& figures) {
    XSync(display, True); // nothing mapped before this start counts
    std::vector<char*> argv;
    for (const std::string& word : command) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    const auto started = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    const bool mapped = WaitForMap(display);
    figures.shownMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // timers running, pictures in
    figures.residentMiB = ResidentMiB(pid);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return mapped;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Starts each program once per round, in turns, so that a load that comes and goes on the machine
// falls on all of them alike rather than on whichever happened to be measured then. The medians
// come in the order of the programs; false when a window did not show.
bool MeasureInTurns(Display* display, const std::vector<std::vector<std::string>>& programs,
                    int runs, std::vector<Figures>& medians) {
    std::vector<std::vector<double>> shown(programs.size());
    std::vector<std::vector<double>> resident(programs.size());
    for (int round = 0; round < runs; ++round) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            Figures one;
            if (!StartOnce(display, programs[p], one)) {
                return false;
            }
            shown[p].push_back(one.shownMs);
            resident[p].push_back(one.residentMiB);
        }
    }
    medians.clear();
    for (std::size_t p = 0; p < programs.size(); ++p) {
        medians.push_back({Median(shown[p]), Median(resident[p])});
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "needs an X display (DISPLAY)\n");
        return 2;
    }
    if (argc == 2 && std::string(argv[1]) == "--bare") {
        return RunBare(argc, argv);
    }
    if (argc == 2 && std::string(argv[1]) == "--tree") {
        return kardiv::RunBareTree(argc, argv);
    }
    int runs = 7;
    std::vector<std::string> kardivPrograms{KARDIV_EXE};
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--kardiv" && i + 1 < argc) {
            kardivPrograms.push_back(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--kardiv PATH]...\n", argv[0]);
            return 2;
        }
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    // No running copy answers for Kardiv; the only reader it sees is the stand-in announced here.
    kardiv::RuntimeFolder runtime;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::vector<std::string>> programs{{self, "--bare"}, {self, "--tree"}};
    constexpr std::size_t FirstKardiv = 2;
    for (const std::string& kardivProgram : kardivPrograms) {
        programs.push_back({kardivProgram, "--vid", "F0CA"});
    }

    std::printf("median of %d fresh starts, in turns            window mapped   resident\n", runs);
    for (const bool withReader : {false, true}) {
        std::unique_ptr<kardiv::FakeReader> reader;
        if (withReader) {
            reader = std::make_unique<kardiv::FakeReader>(0xF0CA, 0x0418, 0x0150);
            reader->Plug();
        }
        std::vector<Figures> medians;
        if (!MeasureInTurns(display, programs, runs, medians)) {
            std::fprintf(stderr, "a window was not shown\n");
            return 1;
        }
        const Figures& bare = medians[0];
        const Figures& tree = medians[1];
        std::printf("%-46s %7.1f ms  %7.1f MiB\n", "bare Qt window, 40 check boxes", bare.shownMs,
                    bare.residentMiB);
        std::printf("%-46s %7.1f ms  %7.1f MiB\n", "Kardiv's widget tree, bare Qt", tree.shownMs,
                    tree.residentMiB);
        for (std::size_t p = FirstKardiv; p < medians.size(); ++p) {
            const std::string name = (p == FirstKardiv ? std::string("Kardiv") : programs[p][0]) +
                                     (withReader ? ", a reader plugged in" : ", no reader");
            std::printf("%-46s %7.1f ms  %7.1f MiB   %.2fx the tree's time (goal at most %.2fx), "
                        "%.2fx the check boxes', %+.1f MiB\n",
                        name.c_str(), medians[p].shownMs, medians[p].residentMiB,
                        medians[p].shownMs / tree.shownMs, Goal, medians[p].shownMs / bare.shownMs,
                        medians[p].residentMiB - tree.residentMiB);
        }
    }
    XCloseDisplay(display);
    return 0;
}
