// kardiv-readersim's command line, parsed in one place.
#pragma once

#include "reader_firmware.h"
#include "reader_ids.h"
#include "swipe_formatter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kardiv {

struct SimOptions {
    std::string link; // keep a symlink to the pty here
    std::uint16_t vid = KARDIV_READER_VID;
    std::uint16_t pid = VRN418Pid;
    std::uint16_t revision = 0x0150;
    std::string serialNumber = "SIM00001";
    std::optional<ConfigBuffer> block; // from --block or --tvk; else the factory block
    bool watchLights = false;
    bool announce = false; // publish the reader to the device watch while it runs
    std::string location;  // the USB port path it is announced at ("1-2.3"); empty: none
    ReaderFaults faults;
    int slowMs = 0;       // pause after each byte sent
    int hangUpAfter = -1; // bytes sent before the line is dropped; -1: never
    CardTracks card = SampleCard();
    std::vector<int> swipeAtMs; // swipes of the card, in ms after start
    bool help = false;
    bool version = false;
};

struct SimOptionsResult {
    SimOptions options;
    std::string error; // set when the command line is wrong
};

SimOptionsResult ParseSimOptions(const std::vector<std::string>& args);
std::string SimUsage();
// The options the parser knows, "--tvk" among them: what the help and the man page describe.
std::vector<std::string_view> SimOptionNames();

// 60 bytes of hex as they stand; 58 get their CRC appended. Nothing on bad input.
std::optional<ConfigBuffer> ParseBlockHex(const std::string& hex);

} // namespace kardiv
