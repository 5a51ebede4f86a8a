#include "reader_commands.h"

#include "U_Kardiv.h"
#include "console_services.h"
#include "hex_text.h"
#include "lock_keys_adapter.h"
#include "main_window_layout.h"
#include "settings_json.h"
#include "u_serialst.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <memory>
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

enum class PrintFormat { Json, Tvk, Block };

struct ReaderOptions {
    std::string port;
    std::uint16_t pid = VRK652Pid;
    std::uint16_t firmware = 0x0150;
    PrintFormat print = PrintFormat::Json;
    std::string script; // program
    bool plain = false; // monitor: no terminal redraw
    int seconds = 0;    // monitor: 0 runs until Ctrl-C
    std::string traceFile;
    int traceLevel = 9;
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
        o.traceLevel = text[colon + 1] - '0';
        text = text.substr(0, colon);
    }
    if (text.empty()) {
        throw BadArgument{"--trace needs FILE[:LEVEL]"};
    }
    o.traceFile = text;
}

ReaderOptions ParseReaderOptions(std::span<const std::string_view> args, bool wantsScript) {
    ReaderOptions o;
    auto is = [](std::string_view arg, std::string_view name) {
        return arg == name ||
               (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (is(arg, "--port")) {
            o.port = Value(args, i);
        } else if (is(arg, "--model")) {
            const std::string_view model = Value(args, i);
            if (model != "VRN-418" && model != "VRK-652") {
                throw BadArgument{"--model is VRN-418 or VRK-652"};
            }
            o.pid = model == "VRN-418" ? VRN418Pid : VRK652Pid;
        } else if (is(arg, "--firmware")) {
            const auto firmware = ParseHex16(Value(args, i));
            if (!firmware) {
                throw BadArgument{"--firmware takes four hex digits"};
            }
            o.firmware = *firmware;
        } else if (is(arg, "--print")) {
            const std::string_view format = Value(args, i);
            if (format != "json" && format != "tvk" && format != "block") {
                throw BadArgument{"--print is json, tvk or block"};
            }
            o.print = format == "json"  ? PrintFormat::Json
                      : format == "tvk" ? PrintFormat::Tvk
                                        : PrintFormat::Block;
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
    if (o.port.empty()) {
        throw BadArgument{"--port PATH|COMn is needed"};
    }
    if (wantsScript && o.script.empty()) {
        throw BadArgument{"program needs a .tvk script"};
    }
    return o;
}

// The configurator's window, set up, with the reader on the given port attached to it.
class ReaderSession {
public:
    ReaderSession(const ReaderOptions& o, std::ostream& err)
        : services_(err), window_(services_), lights_(CreateLockLights()) {
        if (!o.traceFile.empty()) {
            SetTraceSettings({true, o.traceFile, o.traceLevel, 16 << 20, 1000});
        }
        window_.SetLockKeys(LockKeysOf(*lights_));
        window_.FormCreate();
        port_ = PortNumberFromName(o.port);
        if (port_ < FirstPort) {
            port_ = UsePortPath(o.port);
        }
        T_Attributes reader;
        reader.Pid = o.pid;
        reader.Revision = o.firmware;
        reader.Com = static_cast<std::uint16_t>(port_ > 0 ? port_ : 0);
        reader.FriendlyName = ModelForPid(o.pid).ModelName;
        attached_ = port_ >= FirstPort && window_.ReaderInserted(reader);
        if (!attached_) {
            err << "kardiv-cli: cannot open the port " << o.port << '\n';
        }
    }
    ~ReaderSession() { window_.FormDestroy(); }
    ReaderSession(const ReaderSession&) = delete;
    ReaderSession& operator=(const ReaderSession&) = delete;

    bool Attached() const { return attached_; }
    TF_VRN418& Window() { return window_; }

private:
    ConsoleServices services_;
    TF_VRN418 window_;
    std::unique_ptr<LockLights> lights_;
    int port_ = 0;
    bool attached_ = false;
};

void Print(TF_VRN418& window, PrintFormat format, std::ostream& out) {
    switch (format) {
    case PrintFormat::Json:
        out << SettingsJson(window) << '\n';
        break;
    case PrintFormat::Tvk:
        out << JoinScriptLines(WriteScriptLines(window.Config().CurrentScriptSettings()));
        break;
    case PrintFormat::Block:
        out << HexBytes(std::span(window.LastReply().data(), ConfigBlockSize)) << '\n';
        break;
    }
}

// The block's fields by offset, to name what a reader holds differently.
std::vector<std::string> DifferingFields(const ConfigBuffer& sent, const ConfigBuffer& held) {
    struct Field {
        const char* name;
        std::size_t offset;
        std::size_t size;
    };
    static const Field fields[] = {
        {"TrackOptions", TConfigBlock::TrackOptions, 1},
        {"InterfaceOptions", TConfigBlock::InterfaceOptions, 1},
        {"Track1Start", TConfigBlock::Track1Start, 7},
        {"Track1End", TConfigBlock::Track1End, 7},
        {"Track2Start", TConfigBlock::Track2Start, 7},
        {"Track2End", TConfigBlock::Track2End, 7},
        {"Track3Start", TConfigBlock::Track3Start, 7},
        {"Track3End", TConfigBlock::Track3End, 7},
        {"GlobalStart", TConfigBlock::GlobalStart, 7},
        {"GlobalEnd", TConfigBlock::GlobalEnd, 7},
    };
    std::vector<std::string> names;
    for (const Field& f : fields) {
        for (std::size_t i = f.offset; i < f.offset + f.size; ++i) {
            // The reader reports its head in the two-track bit; it is not part of what was sent.
            const std::uint8_t mask = i == TConfigBlock::TrackOptions ? ~TwoTrackHeadBit : 0xFF;
            if ((sent[i] & mask) != (held[i] & mask)) {
                names.emplace_back(f.name);
                break;
            }
        }
    }
    return names;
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
    return body(options);
}

std::atomic<bool> stopMonitor{false};

extern "C" void StopMonitor(int) {
    stopMonitor = true;
}

} // namespace

int RunReadCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    return WithOptions(args, false, err, "read", [&](const ReaderOptions& o) {
        ReaderSession session(o, err);
        if (!session.Attached()) {
            return ExitNoReader;
        }
        TF_VRN418& window = session.Window();
        window.ReadBackReader();
        if (window.LastExchange != TF_VRN418::ExchangeOutcome::Done) {
            return ExitNoReader;
        }
        Print(window, o.print, out);
        return ExitOk;
    });
}

int RunProgramCommand(std::span<const std::string_view> args, std::ostream& out,
                      std::ostream& err) {
    return WithOptions(args, true, err, "program", [&](const ReaderOptions& o) {
        ReaderSession session(o, err);
        if (!session.Attached()) {
            return ExitNoReader;
        }
        TF_VRN418& window = session.Window();
        if (!window.LoadScript(o.script)) {
            return ExitBadArguments;
        }
        window.SB_ProgClick();
        if (window.LastExchange == TF_VRN418::ExchangeOutcome::Refused) {
            return ExitRefused;
        }
        if (window.LastExchange != TF_VRN418::ExchangeOutcome::Done) {
            return ExitNoReader;
        }
        const ConfigBuffer sent = window.LastBlockSent();
        window.ReadBackReader();
        if (window.LastExchange != TF_VRN418::ExchangeOutcome::Done) {
            return ExitNoReader;
        }
        const std::vector<std::string> differing = DifferingFields(sent, window.LastReply());
        if (!differing.empty()) {
            err << "kardiv-cli program: the reader holds other values in:";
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
}

int RunMonitorCommand(std::span<const std::string_view> args, std::ostream& out,
                      std::ostream& err) {
    return WithOptions(args, false, err, "monitor", [&](const ReaderOptions& o) {
        ReaderSession session(o, err);
        if (!session.Attached()) {
            return ExitNoReader;
        }
        TF_VRN418& window = session.Window();
        window.MI_MonitorClick();
        if (!window.Monitor().VcpMonitorOn) {
            err << "kardiv-cli monitor: the reader types its cards as a keyboard (USB HID); "
                   "its monitor is the window's\n";
            return ExitNoReader;
        }
        stopMonitor = false;
        std::signal(SIGINT, StopMonitor);
        std::signal(SIGTERM, StopMonitor);
        const auto start = std::chrono::steady_clock::now();
        auto lines = [&window] {
            std::string text;
            for (std::string_view name : MonitorLineNames) {
                text += window.Controls()[name].caption + '\n';
            }
            return text;
        };
        // Plain output leaves out the empty lines the monitor opens with.
        std::string shown = o.plain ? lines() : std::string();
        int tick = 0;
        while (!stopMonitor && window.CurrentPort > 0 &&
               (o.seconds == 0 ||
                std::chrono::steady_clock::now() - start < std::chrono::seconds(o.seconds))) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            window.TimerSerialTimer();
            if (++tick % 10 == 0) {
                window.TimerTimeOutTimer();
            }
            const std::string now = lines();
            // Plain output shows each card once the reader has gone quiet; a terminal is redrawn
            // with every byte.
            if (now != shown && (!o.plain || window.IdleTicks > 3)) {
                out << (o.plain || shown.empty() ? "" : "\x1b[5F\x1b[J") << now
                    << (o.plain ? "\n" : "") << std::flush;
                shown = now;
            }
        }
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        return window.CurrentPort > 0 ? ExitOk : ExitNoReader;
    });
}

} // namespace kardiv
