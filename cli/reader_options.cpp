#include "reader_options.h"

#include "command_table.h"
#include "hex_text.h"
#include "reader_ids.h"

#include <charconv>
#include <string>

namespace kardiv {
namespace {

// The whole text must be the number: "12x" stops from_chars early, "-5" parses but is below 0, and
// a value too large for int comes back as an error code.
int Number(std::string_view text, int max, std::string_view what) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > max) {
        throw BadArgument{std::string(what) + " takes a number from 0 to " + std::to_string(max)};
    }
    return value;
}

void ParseTrace(std::string_view text, ReaderOptions& o) {
    const auto colon = text.rfind(':');
    // Only a last colon followed by a single digit from 1 to 9 splits off a level: "t.log:3" gives
    // file "t.log" and level 3. "t.log:12" and "C:\t.log" stay whole as file names, and ":3"
    // leaves no name and is refused.
    if (colon != std::string_view::npos && colon + 2 == text.size() && text[colon + 1] >= '1' &&
        text[colon + 1] <= '9') {
        o.reader.traceLevel = text[colon + 1] - '0';
        text = text.substr(0, colon);
    }
    if (text.empty()) {
        throw BadArgument{"--trace needs FILE[:LEVEL]"};
    }
    o.reader.traceFile = text;
}

} // namespace

bool ParseReaderNaming(std::string_view name, std::string_view value, ReaderChoice& reader) {
    if (name == "--model") {
        reader.pid = ParseModelName(value);
        if (!reader.pid) {
            throw BadArgument{"--model is VRN-418 or VRK-652"};
        }
    } else if (name == "--firmware") {
        reader.firmware = ParseHex16(value);
        if (!reader.firmware) {
            throw BadArgument{"--firmware takes four hex digits"};
        }
    } else if (name == "--vid") {
        // Parsed into a local first: reader.vid is no optional, and it keeps its default until the
        // digits are known to be good.
        const auto vid = ParseUsbId(value);
        if (!vid) {
            throw BadArgument{"--vid takes one to four hex digits"};
        }
        reader.vid = *vid;
    } else {
        // False means the name is not one of these three; a bad value throws instead.
        return false;
    }
    return true;
}

ReaderOptions ParseReaderOptions(std::string_view command, std::span<const std::string_view> args,
                                 bool wantsScript) {
    ReaderOptions o;
    o.reader.vid = DefaultReaderVid();
    const auto option = [&](const OptionEntry& entry, std::string_view value) {
        const std::string_view name = entry.name;
        if (name == "--port") {
            o.reader.port = value;
        } else if (ParseReaderNaming(name, value, o.reader)) {
        } else if (name == "--print") {
            const auto format = ParsePrintFormat(value);
            if (!format) {
                throw BadArgument{std::string(PrintFormatError)};
            }
            o.print = *format;
        } else if (name == "--trace") {
            ParseTrace(value, o);
        } else if (name == "--plain") {
            o.plain = true;
        } else if (name == "--seconds") {
            // At most a day; 0, also accepted, makes the monitor run without a time limit.
            o.seconds = Number(value, 86400, "--seconds");
        }
    };
    const auto operand = [&](std::string_view arg) {
        // An operand is refused when the command takes no script or already has one.
        if (!wantsScript || !o.script.empty()) {
            RefuseOperand(arg);
        }
        o.script = arg;
    };
    ReadOptions(args, CliOptionsOf(command), option, operand);
    if (o.reader.port.empty()) {
        throw BadArgument{"--port PATH|COMn is needed"};
    }
    if (wantsScript && o.script.empty()) {
        throw BadArgument{"a .tvk script is needed"};
    }
    return o;
}

} // namespace kardiv
