#include "reader_options.h"

#include "hex_text.h"
#include "reader_ids.h"

#include <charconv>
#include <string>

namespace kardiv {
namespace {

std::string_view Value(std::span<const std::string_view> args, std::size_t& i) {
    const std::string_view arg = args[i];
    const auto equals = arg.find('=');
    if (equals != std::string_view::npos) {
        return arg.substr(equals + 1);
    }
    if (++i >= args.size()) {
        throw BadArgument{std::string(arg) + " needs a value"};
    }
    return args[i];
}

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

ReaderOptions ParseReaderOptions(std::span<const std::string_view> args, bool wantsScript) {
    ReaderOptions o;
    o.reader.vid = DefaultReaderVid();
    auto is = [](std::string_view arg, std::string_view name) {
        return arg == name ||
               (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (is(arg, "--port")) {
            o.reader.port = Value(args, i);
        } else if (is(arg, "--model")) {
            o.reader.pid = ParseModelName(Value(args, i));
            if (!o.reader.pid) {
                throw BadArgument{"--model is VRN-418 or VRK-652"};
            }
        } else if (is(arg, "--firmware")) {
            o.reader.firmware = ParseHex16(Value(args, i));
            if (!o.reader.firmware) {
                throw BadArgument{"--firmware takes four hex digits"};
            }
        } else if (is(arg, "--vid")) {
            const auto vid = ParseUsbId(Value(args, i));
            if (!vid) {
                throw BadArgument{"--vid takes one to four hex digits"};
            }
            o.reader.vid = *vid;
        } else if (is(arg, "--print")) {
            const auto format = ParsePrintFormat(Value(args, i));
            if (!format) {
                throw BadArgument{std::string(PrintFormatError)};
            }
            o.print = *format;
        } else if (is(arg, "--trace")) {
            ParseTrace(Value(args, i), o);
        } else if (arg == "--plain") {
            o.plain = true;
        } else if (is(arg, "--seconds")) {
            o.seconds = Number(Value(args, i), 86400, "--seconds");
        } else if (wantsScript && o.script.empty() && !arg.starts_with("--")) {
            o.script = arg;
        } else {
            throw BadArgument{"unknown argument " + std::string(arg)};
        }
    }
    if (o.reader.port.empty()) {
        throw BadArgument{"--port PATH|COMn is needed"};
    }
    if (wantsScript && o.script.empty()) {
        throw BadArgument{"a .tvk script is needed"};
    }
    return o;
}

} // namespace kardiv
