/*
 * Runs the simulated reader as one loop that waits on the terminal, a signal pipe and standard
 * input, and also looks at the lock lights and the swipe schedule on each pass. Bytes from the
 * port's user go through the firmware model one at a time, and its replies go back through Send.
 * Swipes from all sources meet in Swipe, which uses the current block to choose between sending
 * bytes and typing keys. Start has to succeed before the loop, since it sets up the pipe, the
 * terminal and the start time.
 */
#include "sim_loop.h"

#include "reader_keys.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <sstream>
#include <unistd.h>

namespace kardiv {
namespace {

// The handler writes to [1] and Run reads from [0], so swipes and shutdown happen in the loop and
// not inside a signal handler.
int signalPipe[2] = {-1, -1};

void OnSignal(int number) {
    const char code = number == SIGUSR1 ? 's' : 'q';
    // The signal may land between a failed call and the code that reads its errno, so the value is
    // put back after write.
    const int saved = errno;
    [[maybe_unused]] const ssize_t n = write(signalPipe[1], &code, 1);
    errno = saved;
}

bool InstallSignals() {
    // Non-blocking ends let Run read until the pipe is empty and keep the handler from stalling on
    // a full one.
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return false;
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int number : {SIGUSR1, SIGTERM, SIGINT, SIGHUP}) {
        sigaction(number, &action, nullptr);
    }
    signal(SIGPIPE, SIG_IGN);
    return true;
}

// Missing tracks stay empty: "- 123" gives an empty track 1, "123" as track 2 and an empty track
// 3. Only a line with no words takes the fallback card.
CardTracks TracksFrom(std::istringstream& words, const CardTracks& fallback) {
    CardTracks card;
    int given = 0;
    for (std::string word; given < 3 && words >> word; ++given) {
        card[static_cast<std::size_t>(given)] = word == "-" ? std::string() : word;
    }
    return given == 0 ? fallback : card;
}

} // namespace

ReaderSimulator::ReaderSimulator(const SimOptions& o, std::ostream& out)
    : options(o), log(out), firmware(o.block.value_or(FactoryBlock()), o.faults) {
    firmware.SetWatchesLights(options.watchLights);
    // RunSchedule walks the times with one index and stops at the first that is not yet due, so
    // they must be ascending.
    std::sort(options.swipeAtMs.begin(), options.swipeAtMs.end());
}

std::int64_t ReaderSimulator::Now() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void ReaderSimulator::Report(const std::string& event) {
    if (!event.empty()) {
        log << event << std::endl;
    }
}

bool ReaderSimulator::Start() {
    std::string error;
    if (!InstallSignals() || !pty.Open(error) ||
        (!options.link.empty() && !pty.Link(options.link, error))) {
        std::cerr << "kardiv-readersim: " << error << '\n';
        return false;
    }
    if (options.watchLights) {
        lights = CreateLockLights();
        if (!lights->HasLockKeys()) {
            std::cerr << "kardiv-readersim: no X display to watch the lock lights on\n";
        }
    }
    if (options.announce) {
        try {
            announcement = std::make_unique<TVirtualReaderAnnouncement>(
                TVirtualReader{options.vid, options.pid, options.revision, options.serialNumber,
                               pty.SlavePath(), 0, options.location});
        } catch (const std::exception& e) {
            std::cerr << "kardiv-readersim: " << e.what() << '\n';
            return false;
        }
    }
    log << pty.SlavePath() << std::endl;
    startMs = Now();
    return true;
}

void ReaderSimulator::Send(const std::vector<std::uint8_t>& bytes) {
    for (std::uint8_t b : bytes) {
        // The count runs across replies and swipes and is checked before each byte: with
        // hangUpAfter at 5, five bytes go out and the sixth drops the line.
        if (options.hangUpAfter >= 0 && sent >= options.hangUpAfter) {
            pty.HangUp();
            Report("hung up");
            running = false;
            return;
        }
        pty.Send(b);
        ++sent;
        if (options.slowMs > 0) {
            usleep(static_cast<useconds_t>(options.slowMs) * 1000);
        }
    }
}

void ReaderSimulator::ServeLine() {
    for (std::uint8_t b : pty.Receive()) {
        const ReaderReply reply = firmware.Receive(b, Now());
        Report(reply.event);
        Send(reply.bytes);
        if (!running) {
            return;
        }
    }
}

void ReaderSimulator::WatchLights() {
    if (!lights || !firmware.WaitsForLights()) {
        return;
    }
    const LightStates states{lights->KeyState(CapsLockKey.virtualKey) == KeyStateOn,
                             lights->KeyState(NumLockKey.virtualKey) == KeyStateOn,
                             lights->KeyState(ScrollLockKey.virtualKey) == KeyStateOn};
    if (knock.Feed(states)) {
        firmware.LightsKnockSeen();
        Report("lights knock seen");
    }
}

void ReaderSimulator::RunSchedule(std::int64_t now) {
    Report(firmware.Tick(now).event);
    // Swipes that fell due since the last pass run now, unless the line is hung up in between: at
    // 110 ms, times 100 and 105 are both served.
    while (running && nextSwipe < options.swipeAtMs.size() &&
           now - startMs >= options.swipeAtMs[nextSwipe]) {
        ++nextSwipe;
        Swipe(options.card);
    }
}

void ReaderSimulator::Swipe(const CardTracks& card) {
    const std::vector<std::uint8_t> bytes = FormatSwipe(firmware.Block(), card);
    if (!firmware.Hid()) {
        Report("swipe " + std::to_string(bytes.size()) + " bytes");
        Send(bytes);
        return;
    }
    if (!typer) {
        typer = CreateHidTyper();
    }
    if (!typer) {
        Report("swipe lost: no X display to type on");
        return;
    }
    const auto typed = ReaderKeyPresses(HidKeyStrokes(bytes), ReaderKeyboardOf(firmware.Block()));
    const auto lost = std::count_if(typed.begin(), typed.end(),
                                    [](const TypedCharacter& c) { return c.presses.empty(); });
    Report("swipe " + std::to_string(typed.size()) + " keys" +
           (lost > 0 ? ", " + std::to_string(lost) + " without a key on the reader's layout" : ""));
    typer->Type(AllPresses(typed));
}

bool ReaderSimulator::Command(const std::string& line) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb == "swipe") {
        Swipe(TracksFrom(words, options.card));
    } else if (verb == "quit") {
        return false;
    } else if (!verb.empty()) {
        Report("unknown command: " + verb);
    }
    return true;
}

void ReaderSimulator::ServeInput() {
    char chunk[256];
    const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
    if (n <= 0) {
        // At end of file inputOpen turns false and Run gives poll -1, which it ignores; otherwise
        // a closed input would wake the loop without pause.
        inputOpen = n < 0 && errno == EAGAIN;
        return;
    }
    // A read may end in the middle of a line; the rest stays in input until its newline comes.
    input.append(chunk, static_cast<std::size_t>(n));
    for (std::size_t end; running && (end = input.find('\n')) != std::string::npos;) {
        const std::string line = input.substr(0, end);
        input.erase(0, end + 1);
        running = Command(line);
    }
}

int ReaderSimulator::Run() {
    if (!Start()) {
        return 1;
    }
    while (running) {
        pollfd fds[3] = {{pty.MasterFd(), POLLIN, 0},
                         {signalPipe[0], POLLIN, 0},
                         {inputOpen ? STDIN_FILENO : -1, POLLIN, 0}};
        // The 10 ms limit keeps the lights and the schedule moving while no bytes come. A signal
        // that interrupts poll leaves revents at 0, and the pipe below is read regardless.
        poll(fds, 3, 10);
        if (fds[0].revents & POLLIN) {
            ServeLine();
        }
        char code = 0;
        while (running && read(signalPipe[0], &code, 1) == 1) {
            if (code == 's') {
                Swipe(options.card);
            } else {
                running = false;
            }
        }
        if (running && (fds[2].revents & (POLLIN | POLLHUP))) {
            ServeInput();
        }
        WatchLights();
        RunSchedule(Now());
    }
    return 0;
}

} // namespace kardiv
