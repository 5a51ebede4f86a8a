// kardiv-readersim's run: the firmware model behind the pseudo-terminal, the lock-light watch,
// and the swipes from the schedule, SIGUSR1 and standard input.
#pragma once

#include "hid_typer.h"
#include "knock_pattern.h"
#include "lock_lights.h"
#include "reader_firmware.h"
#include "reader_pty.h"
#include "sim_options.h"
#include "virtual_reader.h"

#include <memory>
#include <ostream>
#include <string>

namespace kardiv {

class ReaderSimulator {
public:
    ReaderSimulator(const SimOptions& options, std::ostream& log);
    // Until "quit", SIGTERM, SIGINT or the hang-up fault; the exit status.
    int Run();

private:
    bool Start();
    void ServeLine();
    void WatchLights();
    void RunSchedule(std::int64_t now);
    void ServeInput();
    bool Command(const std::string& line);
    void Swipe(const CardTracks& card);
    void Send(const std::vector<std::uint8_t>& bytes);
    void Report(const std::string& event);
    std::int64_t Now() const;

    SimOptions options;
    std::ostream& log;
    ReaderPty pty;
    std::unique_ptr<TVirtualReaderAnnouncement> announcement; // goes before the terminal does
    ReaderFirmware firmware;
    std::unique_ptr<LockLights> lights;
    KnockPattern knock;
    std::unique_ptr<HidTyper> typer;
    std::string input;
    bool inputOpen = true;
    bool running = true;
    std::size_t nextSwipe = 0;
    long long sent = 0;
    std::int64_t startMs = 0;
};

} // namespace kardiv
