/*
 * Turns the command line into SimOptions, or into an error text. Options() maps each name to a
 * setter that stores and checks its value, and Table() derives from it the list that ReadOptions
 * parses by. ParseSimOptions looks up the setter for each option it is handed, then makes the
 * checks that need the whole line: --location with --announce, and the script, which depends on
 * the revision. ParseBlockHex serves --block and can be called on its own.
 */
#include "sim_options.h"

#include "hex_text.h"
#include "option_table.h"
#include "reader_ids.h"
#include "script_block.h"
#include "usb_location.h"

#include <charconv>
#include <functional>
#include <map>
#include <string_view>

namespace kardiv {
namespace {

// The whole text has to be one number that fits T: "", "12x" and an overflowing value all return
// false. After "12x" value already holds 12, so it counts only when the result is true.
template <typename T> bool ParseNumber(const std::string& text, T& value, int base = 10) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, base);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// A USB id or revision: one to four hex digits, "0x" before them allowed.
bool ParseHex16(const std::string& text, std::uint16_t& value) {
    const auto parsed = ParseUsbId(text);
    value = parsed.value_or(value);
    return parsed.has_value();
}

// "VRN-418" or "VRK-652" as kardiv-cli spells them, or "418" and "652".
bool ParseModel(const std::string& text, std::uint16_t& pid) {
    const auto parsed = ParseModelName(text);
    pid = parsed.value_or(pid);
    return parsed.has_value();
}

bool ParseTimes(const std::string& text, std::vector<int>& times) {
    std::size_t from = 0;
    // The bound is <= so that an empty last piece is still looked at: "100," has size 4, from
    // becomes 4, and the empty text there is refused. "100,250" ends with from at 8, past its size
    // of 7.
    while (from <= text.size()) {
        const std::size_t comma = std::min(text.find(',', from), text.size());
        int ms = 0;
        if (!ParseNumber(text.substr(from, comma - from), ms) || ms < 0) {
            return false;
        }
        times.push_back(ms);
        from = comma + 1;
    }
    return true;
}

using Setter = std::function<bool(SimOptions&, const std::string&)>;

// A setter returning false makes ParseSimOptions report a bad value. For an option without a value
// the text is unused.
struct SimOption {
    bool takesValue;
    Setter set;
};

bool NonNegative(const std::string& text, int& value) {
    return ParseNumber(text, value) && value >= 0;
}

const std::map<std::string, SimOption>& Options() {
    static const std::map<std::string, SimOption> options = {
        {"--link",
         {true,
          [](SimOptions& o, const std::string& v) {
              o.link = v;
              return !v.empty();
          }}},
        {"--model",
         {true, [](SimOptions& o, const std::string& v) { return ParseModel(v, o.pid); }}},
        {"--revision",
         {true, [](SimOptions& o, const std::string& v) { return ParseHex16(v, o.revision); }}},
        {"--serial",
         {true,
          [](SimOptions& o, const std::string& v) {
              o.serialNumber = v;
              return !v.empty();
          }}},
        {"--no-serial",
         {false,
          [](SimOptions& o, const std::string&) {
              // An empty serial number means a reader that reports none; --serial refuses empty
              // text, so it takes this switch to get there.
              o.serialNumber.clear();
              return true;
          }}},
        {"--vid", {true, [](SimOptions& o, const std::string& v) { return ParseHex16(v, o.vid); }}},
        {"--block",
         {true,
          [](SimOptions& o, const std::string& v) {
              o.block = ParseBlockHex(v);
              return o.block.has_value();
          }}},
        {"--announce",
         {false, [](SimOptions& o, const std::string&) { return o.announce = true; }}},
        {"--location",
         {true,
          [](SimOptions& o, const std::string& v) {
              // Only the form of the path is checked here, as --announce may still follow on the
              // command line.
              o.location = v;
              return IsUsbPortPath(v);
          }}},
        {"--watch-lights",
         {false, [](SimOptions& o, const std::string&) { return o.watchLights = true; }}},
        {"--no-echo",
         {false, [](SimOptions& o, const std::string&) { return o.faults.noEcho = true; }}},
        {"--echo-on-attempt",
         {true,
          [](SimOptions& o, const std::string& v) {
              // Zero is refused because in ReaderFaults it means that every knock is answered.
              return ParseNumber(v, o.faults.echoOnlyOnAttempt) && o.faults.echoOnlyOnAttempt > 0;
          }}},
        {"--no-ack",
         {false, [](SimOptions& o, const std::string&) { return o.faults.noAck = true; }}},
        {"--short-reply",
         {true,
          [](SimOptions& o, const std::string& v) { return NonNegative(v, o.faults.shortReply); }}},
        {"--wrong-crc",
         {false, [](SimOptions& o, const std::string&) { return o.faults.wrongCrc = true; }}},
        {"--slow",
         {true, [](SimOptions& o, const std::string& v) { return NonNegative(v, o.slowMs); }}},
        {"--hangup-after",
         {true, [](SimOptions& o, const std::string& v) { return NonNegative(v, o.hangUpAfter); }}},
        {"--track1",
         {true,
          [](SimOptions& o, const std::string& v) {
              o.card[0] = v;
              return true;
          }}},
        {"--track2",
         {true,
          [](SimOptions& o, const std::string& v) {
              o.card[1] = v;
              return true;
          }}},
        {"--track3",
         {true,
          [](SimOptions& o, const std::string& v) {
              o.card[2] = v;
              return true;
          }}},
        {"--swipe",
         {true, [](SimOptions& o, const std::string& v) { return ParseTimes(v, o.swipeAtMs); }}},
        {"--help", {false, [](SimOptions& o, const std::string&) { return o.help = true; }}},
        {"--version", {false, [](SimOptions& o, const std::string&) { return o.version = true; }}},
    };
    return options;
}

// The table the parser reads the command line by, made from the options above and --tvk, whose
// script is read once every other option is known.
const std::vector<OptionEntry>& Table() {
    static const std::vector<OptionEntry> table = [] {
        // --tvk has no setter in Options(), so it is added by hand and ParseSimOptions has to
        // catch it before the lookup.
        std::vector<OptionEntry> made{{"--tvk", "FILE", ""}};
        for (const auto& [name, option] : Options()) {
            made.push_back({name, option.takesValue ? "VALUE" : "", ""});
        }
        return made;
    }();
    return table;
}

} // namespace

// Digits are paired as they come, with high at -1 while no first digit waits: '1' then 'C' gives 1
// * 16 + 12 = 28, or 0x1C. Spaces and colons are skipped anywhere, even between the two digits of
// a byte.
std::optional<ConfigBuffer> ParseBlockHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (char c : hex) {
        if (c == ' ' || c == ':') {
            continue;
        }
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            return std::nullopt;
        }
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    // A leftover single digit is refused, as is each length but the full block and the block
    // without its CRC.
    if (high >= 0 || (bytes.size() != ConfigBlockSize && bytes.size() != TConfigBlock::Crc)) {
        return std::nullopt;
    }
    ConfigBuffer block;
    // Positions that the hex does not fill keep 0xFF.
    block.fill(0xFF);
    std::copy(bytes.begin(), bytes.end(), block.begin());
    // A full-length block keeps the CRC it came with, right or wrong, so a reader can be started
    // on either.
    if (bytes.size() == TConfigBlock::Crc) {
        StoreBlockCrc(block);
    }
    return block;
}

SimOptionsResult ParseSimOptions(const std::vector<std::string>& args) {
    SimOptionsResult result;
    std::string tvk;
    const std::vector<std::string_view> words(args.begin(), args.end());
    const auto option = [&](const OptionEntry& entry, std::string_view value) {
        if (entry.name == "--tvk") {
            // Loading waits until every option is read, because a later --revision changes what
            // the script is built for. If --tvk is repeated, the last file counts.
            tvk = value;
            return;
        }
        const std::string text(value);
        // at() finds each name that reaches it, since apart from --tvk the table is made from
        // Options().
        if (!Options().at(std::string(entry.name)).set(result.options, text)) {
            // The throw leaves ReadOptions at the first bad value; options set before it remain in
            // the result next to the error.
            throw BadArgument{"bad value for " + std::string(entry.name) + ": " + text};
        }
    };
    try {
        ReadOptions(words, Table(), option, RefuseOperand);
    } catch (const BadArgument& bad) {
        result.error = bad.message;
        return result;
    }
    if (!result.options.location.empty() && !result.options.announce) {
        result.error = "--location is where the reader is announced: it needs --announce";
        return result;
    }
    if (!tvk.empty()) {
        ScriptBlock loaded = LoadScriptBlock(tvk, result.options.revision);
        // The script replaces a block from --block, whichever came first on the command line. When
        // loading fails, block ends up empty and error says why.
        result.options.block = loaded.block;
        result.error = loaded.error;
    }
    return result;
}

// The views stay valid after the return, because the table and the map behind it are static.
std::vector<std::string_view> SimOptionNames() {
    std::vector<std::string_view> names;
    for (const OptionEntry& option : Table()) {
        names.push_back(option.name);
    }
    return names;
}

// This text is written by hand and not drawn from Table(), so an option added to Options() needs
// its line here as well.
std::string SimUsage() {
    return "usage: kardiv-readersim [options]\n"
           "A VRN-418 or VRK-652 reader behind a pseudo-terminal; prints the terminal's path.\n"
           "  --link PATH            keep a symbolic link to the terminal at PATH\n"
           "  --model VRN-418|VRK-652  reader model, as kardiv-cli spells it (418 and 652 also "
           "do;\n"
           "                         VRN-418)\n"
           "  --revision HHHH        firmware revision in hex (0150)\n"
           "  --serial TEXT          serial number\n"
           "  --no-serial            a reader that reports no serial number\n"
           "  --vid HHHH             USB vendor id in hex\n"
           "  --block HEX            starting configuration: 60 bytes, or 58 and the CRC is added\n"
           "  --tvk FILE             starting configuration from a script\n"
           "  --announce             plug the reader in for the device watch (kardiv-cli watch,\n"
           "                         the configurator) until the stand-in ends\n"
           "  --location PATH        with --announce: the USB port path the device watch reports\n"
           "                         the reader at (1-2.3), as a reader in a hub's socket\n"
           "  --watch-lights         in HID mode, answer the knock only after the lock lights\n"
           "                         showed it on the X display\n"
           "  --no-echo              never answer the knock\n"
           "  --echo-on-attempt N    answer only the Nth knock after a close\n"
           "  --no-ack               keep a programmed block without acknowledging it\n"
           "  --short-reply N        send only N bytes of a read back\n"
           "  --wrong-crc            send a read back with a wrong CRC\n"
           "  --slow MS              pause MS milliseconds after each byte sent\n"
           "  --hangup-after N       drop the line after sending N bytes\n"
           "  --track1/2/3 DATA      the card that is swiped\n"
           "  --swipe MS[,MS...]     swipe the card at these times after start\n"
           "  --help, --version      this text; the program's version\n"
           "A swipe also comes on SIGUSR1 and on a line \"swipe [track1] [track2] [track3]\" on\n"
           "standard input (\"-\" for an empty track); \"quit\" ends the simulator.\n";
}

} // namespace kardiv
