// Prints how long the configurator takes from process start to its window on screen, and its
// resident memory then, without and with a reader plugged in. Needs an X display.
//   kardiv_window_bench            both cases, each in a fresh process
//   kardiv_window_bench --reader   one case (with "--no-reader": without)
#include "fake_reader.h"
#include "main_form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Milliseconds since this process started, from the kernel's record of its start.
double MsSinceProcessStart() {
    std::ifstream statFile("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), {});
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 0; i < 20; ++i) { // starttime is field 22; fields restart at 3
        fields >> field;
    }
    const double startSeconds = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    double uptime = 0;
    std::ifstream("/proc/uptime") >> uptime;
    return (uptime - startSeconds) * 1000.0;
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

int RunOnce(int argc, char** argv, bool withReader) {
    QElapsedTimer sinceMain;
    sinceMain.start();
    char dir[] = "/tmp/kardiv-bench.XXXXXX";
    setenv("XDG_RUNTIME_DIR", mkdtemp(dir), 1);
    std::unique_ptr<kardiv::FakeReader> reader;
    if (withReader) {
        reader = std::make_unique<kardiv::FakeReader>(0xF0CA, 0x0418, 0x0150);
        reader->Plug();
    }
    QApplication app(argc, argv);
    kardiv::MainForm form;
    form.Start(kardiv::LockKeys{}, 0xF0CA, true);
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "the window was not shown\n");
        return 1;
    }
    const double shownMs = MsSinceProcessStart();
    const qint64 shownSinceMain = sinceMain.elapsed();
    if (withReader) {
        QElapsedTimer wait;
        wait.start();
        while (form.Model().CurrentPort <= 0 && wait.elapsed() < 5000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
    QTest::qWait(500); // settled: timers running, fonts and pictures loaded
    std::printf("%-16s start to window shown: %6.0f ms (%lld ms from main)   resident after "
                "start: %6.1f MiB%s\n",
                withReader ? "with a reader" : "without a reader", shownMs,
                static_cast<long long>(shownSinceMain), ResidentKiB() / 1024.0,
                withReader && form.Model().CurrentPort <= 0 ? "  (reader not taken)" : "");
    form.close();
    reader.reset();
    std::filesystem::remove_all(dir);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "needs an X display (DISPLAY)\n");
        return 2;
    }
    if (argc > 1) {
        return RunOnce(argc, argv, std::string(argv[1]) == "--reader");
    }
    for (const char* mode : {"--no-reader", "--reader"}) {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QString::fromLocal8Bit(argv[0]), {mode});
        run.waitForFinished(30000);
        if (run.exitCode() != 0) {
            return 1;
        }
    }
    return 0;
}
