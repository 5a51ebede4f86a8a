#include "reader_commands.h"

#include "U_Kardiv.h"
#include "block_fields.h"
#include "block_settings.h"
#include "card_lines.h"
#include "check_command.h"
#include "end_request.h"
#include "hex_text.h"
#include "main_window_layout.h"
#include "reader_ids.h"
#include "reader_session.h"
#include "reader_settings_json.h"
#include "settings_json.h"
#include "terminal.h"
#include "u_serialst.h"

#include <charconv>
#include <chrono>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace kardiv {
namespace {

struct BadArgument {
    std::string message;
};

struct ReaderOptions {
    ReaderChoice reader;
    PrintFormat print = PrintFormat::Json;
    std::string script; // program
    bool plain = false; // monitor: no terminal redraw
    int seconds = 0;    // monitor: 0 runs until Ctrl-C
};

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

void Print(TF_VRN418& window, PrintFormat format, std::ostream& out) {
    switch (format) {
    case PrintFormat::Json:
        out << SettingsJson(window) << '\n';
        break;
    case PrintFormat::Settings:
        out << ReaderSettingsJson(window) << '\n';
        break;
    case PrintFormat::Tvk:
        out << JoinScriptLines(WriteScriptLines(window.Config().CurrentScriptSettings()));
        break;
    case PrintFormat::Block:
        out << HexBytes(std::span(window.LastReply().data(), ConfigBlockSize)) << '\n';
        break;
    }
}

template <typename Body>
int WithOptions(std::span<const std::string_view> args, bool wantsScript, std::ostream& err,
                std::string_view command, Body body) {
    ReaderOptions options;
    try {
        options = ParseReaderOptions(args, wantsScript);
    } catch (const BadArgument& bad) {
        err << "kardiv-cli " << command << ": " << bad.message << '\n';
        return ExitBadArguments;
    }
    // A signal from here on only marks the request: the knock puts the lock keys back and the
    // reader hears its close command before the command ends with 128 + the signal's number.
    ClearEndRequest();
    CatchEndSignals();
    const int status = body(options);
    ReleaseEndSignals();
    if (status != 0 && EndRequested()) {
        err << "kardiv-cli " << command << ": stopped by signal " << EndRequestSignal()
            << "; the lock keys are as they were and the reader was closed\n";
    }
    return status;
}

// The reader's session with the script in its window, as program would send it; the work runs
// only when the port opened and the script passed its check (the reader is not touched otherwise).
template <typename Work>
int WithScriptLoaded(const ReaderOptions& o, std::ostream& err, Work work) {
    ReaderSession session(o.reader, err);
    if (!session.Attached()) {
        return ExitPortUnavailable;
    }
    if (!session.Window().LoadScript(o.script)) {
        return ExitBadArguments;
    }
    return work(session, session.Window());
}

// The status for an exchange that did not end well.
int FailedExchange(TF_VRN418& window) {
    switch (window.LastExchange) {
    case TF_VRN418::ExchangeOutcome::Interrupted:
        return EndExitStatus(EndRequestSignal());
    case TF_VRN418::ExchangeOutcome::Refused:
        return ExitRefused;
    default:
        return ExitNoReader;
    }
}

// The monitor's view for a terminal: the window's five lines, redrawn as bytes arrive.
class RedrawnLines {
public:
    explicit RedrawnLines(std::ostream& out) : out_(out) {}
    void Show(TF_VRN418& window) {
        std::string now;
        for (std::string_view name : MonitorLineNames) {
            now += window.Controls()[name].caption + '\n';
        }
        if (now != shown_) {
            out_ << (shown_.empty() ? "" : "\x1b[5F\x1b[J") << now << std::flush;
            shown_ = now;
        }
    }

private:
    std::ostream& out_;
    std::string shown_;
};

// The ticks of quiet (10 ms each) after which a card is taken as whole.
constexpr int CardQuietTicks = 30;

} // namespace

int RunReadCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    return WithOptions(args, false, err, "read", [&](const ReaderOptions& o) {
        ReaderSession session(o.reader, err);
        if (!session.Attached()) {
            return ExitPortUnavailable;
        }
        TF_VRN418& window = session.Window();
        window.ReadBackReader();
        if (window.LastExchange != TF_VRN418::ExchangeOutcome::Done) {
            return FailedExchange(window);
        }
        Print(window, o.print, out);
        return ExitOk;
    });
}

int RunProgramCommand(std::span<const std::string_view> args, std::ostream& out,
                      std::ostream& err) {
    return WithOptions(args, true, err, "program", [&](const ReaderOptions& o) {
        return WithScriptLoaded(o, err, [&](ReaderSession& session, TF_VRN418& window) {
            window.SB_ProgClick();
            if (window.LastExchange != TF_VRN418::ExchangeOutcome::Done) {
                return FailedExchange(window);
            }
            const ConfigBuffer sent = window.LastBlockSent();
            window.ReadBackReader();
            if (window.LastExchange != TF_VRN418::ExchangeOutcome::Done) {
                return FailedExchange(window);
            }
            const std::vector<std::string> differing = DifferingFields(sent, window.LastReply());
            if (!differing.empty()) {
                err << session.Prefix() << "the reader holds other values in:";
                for (const std::string& name : differing) {
                    err << ' ' << name;
                }
                err << '\n';
                return ExitMismatch;
            }
            out << "Programado e verificado: " << HexBytes(std::span(sent.data(), ConfigBlockSize))
                << '\n';
            return ExitOk;
        });
    });
}

int RunCheckCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    return WithOptions(args, true, err, "check", [&](const ReaderOptions& o) {
        // The reader is only read: the script stays in the window.
        return WithScriptLoaded(o, err, [&](ReaderSession& session, TF_VRN418& window) {
            const std::optional<ConfigBuffer> held = window.ReadReaderCopy();
            if (!held) {
                return FailedExchange(window);
            }
            return ReportScriptComparison(SettingsOfBlock(*held, window.FirmwareRevision()),
                                          SettingsOfForm(window.Config()), o.script,
                                          session.Prefix(), out, err);
        });
    });
}

int RunMonitorCommand(std::span<const std::string_view> args, std::ostream& out,
                      std::ostream& err) {
    return WithOptions(args, false, err, "monitor", [&](const ReaderOptions& o) {
        ReaderSession session(o.reader, err);
        if (!session.Attached()) {
            return ExitPortUnavailable;
        }
        TF_VRN418& window = session.Window();
        window.MI_MonitorClick();
        if (window.LastExchange == TF_VRN418::ExchangeOutcome::Interrupted) {
            return FailedExchange(window);
        }
        if (!window.Monitor().VcpMonitorOn) {
            err << session.Prefix()
                << "the reader types its cards as a keyboard (USB HID); its monitor is the "
                   "window's\n";
            return ExitNoReader;
        }
        // A file or a pipe gets plain lines: every card whole, one line per track.
        const bool redraw = !o.plain && &out == &std::cout && StandardOutputIsTerminal();
        RedrawnLines screen(out);
        CardLines cards;
        const auto start = std::chrono::steady_clock::now();
        int quiet = 0;
        int tick = 0;
        // Ctrl-C is the monitor's ordinary end.
        while (!EndRequested() && window.CurrentPort > 0 &&
               (o.seconds == 0 ||
                std::chrono::steady_clock::now() - start < std::chrono::seconds(o.seconds))) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (redraw) {
                window.TimerSerialTimer();
                if (++tick % 10 == 0) {
                    window.TimerTimeOutTimer();
                }
                screen.Show(window);
                continue;
            }
            std::uint8_t byte = 0;
            int n = 0;
            while ((n = Get_Data_Rs(window.CurrentPort, &byte, 1)) > 0) {
                cards.Add(byte);
                quiet = 0;
            }
            if (n < 0) {
                window.ReaderRemoved({});
            } else if (++quiet > CardQuietTicks) {
                cards.EndCard();
            }
            for (const std::string& line : cards.TakeLines()) {
                out << line << '\n' << std::flush;
            }
        }
        cards.EndCard();
        for (const std::string& line : cards.TakeLines()) {
            out << line << '\n';
        }
        out << std::flush;
        if (window.CurrentPort <= 0) {
            err << session.Prefix() << "the reader was unplugged\n";
            return ExitNoReader;
        }
        return ExitOk;
    });
}

} // namespace kardiv
