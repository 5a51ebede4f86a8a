#include "reader_commands.h"

#include "card_lines.h"
#include "check_command.h"
#include "chosen_reader.h"
#include "edit_command.h"
#include "end_request.h"
#include "hex_text.h"
#include "outcome_exit.h"
#include "preview_command.h"
#include "program_verify.h"
#include "reader_form.h"
#include "reader_ids.h"
#include "reader_options.h"
#include "reader_settings_json.h"
#include "script_file.h"
#include "settings_block.h"
#include "settings_json.h"
#include "terminal.h"
#include "terminal_monitor.h"

#include <chrono>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace kardiv {
namespace {

void Print(const ReaderForm& form, const ConfigBuffer& reply, PrintFormat format, std::ostream& out,
           std::ostream& err) {
    switch (format) {
    case PrintFormat::Json:
        // The window's controls: the window itself reads the reply.
        out << WindowJsonOfReply(form.Pid(), form.FirmwareRevision(), reply, err) << '\n';
        break;
    case PrintFormat::Settings:
        out << ReaderSettingsJson(form.Settings(), ReaderModelName(form.Pid()),
                                  RevisionText(form.FirmwareRevision()))
            << '\n';
        break;
    case PrintFormat::Tvk:
        out << JoinScriptLines(WriteScriptLines(form.Settings()));
        break;
    case PrintFormat::Block:
        out << HexBytes(std::span(reply.data(), ConfigBlockSize)) << '\n';
        break;
    }
}

template <typename Body>
int WithOptions(std::span<const std::string_view> args, bool wantsScript, std::ostream& err,
                std::string_view command, Body body) {
    ReaderOptions options;
    try {
        options = ParseReaderOptions(command, args, wantsScript);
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
        err << "kardiv-cli " << command << ": "
            << ReaderResult{ReaderOutcome::Interrupted, " " + std::to_string(EndRequestSignal())}
                   .Message()
            << "; the lock keys are as they were and the reader was closed\n";
    }
    return status;
}

// The result's line about the reader (none for an end request: the command says it once) and its
// status.
int Reported(const ReaderResult& result, const ChosenReader& reader, std::ostream& err) {
    if (result.outcome != ReaderOutcome::Done && result.outcome != ReaderOutcome::Interrupted) {
        err << reader.Prefix() << result.Message() << '\n';
    }
    return ExitStatusOf(result);
}

// The work runs with the reader's port open and the script loaded into a form for this reader,
// as program would send it; the reader is not touched when the script does not load.
template <typename Work>
int WithScriptLoaded(const ReaderOptions& o, std::ostream& err, Work work) {
    ChosenReader reader(o.reader, err);
    if (!reader.Opened()) {
        return ExitPortUnavailable;
    }
    ReaderForm form(reader.Reader().Pid, reader.Reader().Revision);
    const ScriptFileRead read = ReadScriptFile(o.script);
    if (!read.lines || !form.LoadScript(*read.lines)) {
        const std::string why = read.lines ? JoinedMessages(form.TakeMessages())
                                           : NoticeText(read.error, Language::English);
        return Reported({ReaderOutcome::ScriptRefused, ": " + why}, reader, err);
    }
    return work(reader, form);
}

// The reader's settings read back into a form; the result says how the exchange ended.
ReaderResult ReadInto(ChosenReader& reader, ReaderForm& form, ConfigBuffer& reply) {
    const ExchangeOutcome held = reader.Session().ReadBack();
    if (held.result == ExchangeResult::Done) {
        reply = held.reply;
        form.ApplyReply(held.reply);
    }
    return reader.ResultOf(held);
}

// The ticks of quiet (10 ms each) after which a card is taken as whole.
constexpr int CardQuietTicks = 30;

// Every card whole, one line per track, for a file or a pipe. Ends when the time is up, on an
// end request, or with the port's end (false).
bool PrintCards(ReaderSession& session, const std::function<bool()>& goOn, std::ostream& out) {
    CardLines cards;
    int quiet = 0;
    bool portGone = false;
    while (!portGone && goOn()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::uint8_t byte = 0;
        int n = 0;
        while ((n = session.ReadByte(byte)) > 0) {
            cards.Add(byte);
            quiet = 0;
        }
        if (n < 0) {
            portGone = true;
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
    return !portGone;
}

// The window's five monitor lines, redrawn on a terminal. False when the port went.
bool RedrawCards(ReaderSession& session, ReaderForm& form, const std::function<bool()>& goOn,
                 std::ostream& out) {
    TerminalMonitor screen(form, out);
    for (int tick = 1; goOn(); ++tick) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::uint8_t byte = 0;
        const int n = session.ReadByte(byte);
        if (n < 0) {
            return false;
        }
        if (n > 0) {
            screen.ShowByte(byte);
        }
        if (tick % 10 == 0) {
            screen.IdleTick();
        }
        screen.Redraw();
    }
    return true;
}

} // namespace

int RunReadCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    return WithOptions(args, false, err, "read", [&](const ReaderOptions& o) {
        ChosenReader reader(o.reader, err);
        if (!reader.Opened()) {
            return ExitPortUnavailable;
        }
        ReaderForm form(reader.Reader().Pid, reader.Reader().Revision);
        ConfigBuffer reply{};
        const ReaderResult result = ReadInto(reader, form, reply);
        if (result.outcome == ReaderOutcome::Done) {
            Print(form, reply, o.print, out, err);
        }
        return Reported(result, reader, err);
    });
}

int RunProgramCommand(std::span<const std::string_view> args, std::ostream& out,
                      std::ostream& err) {
    return WithOptions(args, true, err, "program", [&](const ReaderOptions& o) {
        return WithScriptLoaded(o, err, [&](ChosenReader& reader, ReaderForm& form) {
            const VerifiedProgram program =
                ProgramAndVerify(reader.Session(), form, reader.HasLockLights());
            for (const std::string& warning : program.warnings) {
                err << reader.Prefix() << warning << '\n';
            }
            if (program.result.outcome == ReaderOutcome::Done) {
                out << "Programmed and verified: "
                    << HexBytes(std::span(program.sent.data(), ConfigBlockSize)) << '\n';
            }
            return Reported(program.result, reader, err);
        });
    });
}

int RunCheckCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    return WithOptions(args, true, err, "check", [&](const ReaderOptions& o) {
        // The reader is only read: the script stays in its form.
        return WithScriptLoaded(o, err, [&](ChosenReader& reader, ReaderForm& form) {
            const ExchangeOutcome held = reader.Session().ReadBack();
            if (held.result != ExchangeResult::Done) {
                return Reported(reader.ResultOf(held), reader, err);
            }
            const int status = ReportScriptComparison(
                SettingsOfBlock(held.reply, form.FirmwareRevision()),
                ProgrammedSettings(form.Settings()), o.script, reader.Prefix(), out, err);
            WarnOfThisLayout(held.reply, reader.Prefix(), err);
            return status;
        });
    });
}

int RunMonitorCommand(std::span<const std::string_view> args, std::ostream& out,
                      std::ostream& err) {
    return WithOptions(args, false, err, "monitor", [&](const ReaderOptions& o) {
        ChosenReader reader(o.reader, err);
        if (!reader.Opened()) {
            return ExitPortUnavailable;
        }
        // The reader's settings say whether it sends its cards as serial bytes.
        ReaderForm form(reader.Reader().Pid, reader.Reader().Revision);
        ConfigBuffer reply{};
        if (const ReaderResult read = ReadInto(reader, form, reply);
            read.outcome != ReaderOutcome::Done) {
            return Reported(read, reader, err);
        }
        if (form.Settings().readerHid) {
            return Reported({ReaderOutcome::KeyboardReader, {}}, reader, err);
        }
        reader.Session().DrainInput();
        const auto start = std::chrono::steady_clock::now();
        // Ctrl-C is the monitor's ordinary end.
        const std::function<bool()> goOn = [&] {
            return !EndRequested() && (o.seconds == 0 || std::chrono::steady_clock::now() - start <
                                                             std::chrono::seconds(o.seconds));
        };
        // A file or a pipe gets plain lines: every card whole, one line per track.
        const bool redraw = !o.plain && &out == &std::cout && StandardOutputIsTerminal();
        const bool stayed = redraw ? RedrawCards(reader.Session(), form, goOn, out)
                                   : PrintCards(reader.Session(), goOn, out);
        return stayed ? ExitOk : Reported({ReaderOutcome::Unplugged, {}}, reader, err);
    });
}

} // namespace kardiv
