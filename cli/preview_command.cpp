#include "preview_command.h"

#include "bad_argument.h"
#include "chosen_reader.h"
#include "command_table.h"
#include "hex_text.h"
#include "outcome_exit.h"
#include "preview_lines.h"
#include "reader_commands.h"
#include "reader_form.h"
#include "reader_ids.h"
#include "reader_keys.h"
#include "reader_options.h"
#include "script_file.h"

#include <ostream>
#include <string>

namespace kardiv {
namespace {

// After ParsePreviewOptions exactly one of script and reader.port is filled, and RunPreviewCommand
// picks the block's source by testing script.
struct PreviewOptions {
    ReaderChoice reader;
    std::string script;
    std::string layout; // empty: this computer's
    CardTracks card = SampleCard();
};

PreviewOptions ParsePreviewOptions(std::span<const std::string_view> args) {
    PreviewOptions o;
    o.reader.vid = DefaultReaderVid();
    const auto option = [&](const OptionEntry& entry, std::string_view value) {
        const std::string_view name = entry.name;
        if (name == "--port") {
            o.reader.port = value;
        } else if (name == "--layout") {
            if (value.empty()) {
                throw BadArgument{"--layout needs a layout name"};
            }
            o.layout = value;
        } else if (name == "--card") {
            o.card = CardFromText(value);
        } else {
            ParseReaderNaming(name, value, o.reader);
        }
    };
    const auto operand = [&](std::string_view arg) {
        if (!o.script.empty()) {
            RefuseOperand(arg);
        }
        o.script = arg;
    };
    ReadOptions(args, CliOptionsOf("preview"), option, operand);
    // Equal means both empty (no source) or both filled (two sources), so one test refuses both
    // cases.
    if (o.script.empty() == o.reader.port.empty()) {
        throw BadArgument{"give a script FILE.tvk or --port PORT, one of them"};
    }
    return o;
}

// The block a script gives on the reader that --model and --firmware describe.
int BlockOfScript(const PreviewOptions& o, ConfigBuffer& block, std::ostream& err) {
    ReaderForm form(o.reader.pid.value_or(VRK652Pid), o.reader.firmware.value_or(0x0150));
    const ScriptFileRead read = ReadScriptFile(o.script);
    if (!read.lines || !form.LoadScript(*read.lines)) {
        const std::string why = read.lines ? JoinedMessages(form.TakeMessages())
                                           : NoticeText(read.error, Language::English);
        err << "kardiv-cli preview: " << o.script << ": " << why << '\n';
        return ExitBadArguments;
    }
    const auto built = form.BuildBlock();
    if (!built) {
        err << "kardiv-cli preview: " << JoinedMessages(form.TakeMessages()) << '\n';
        return ExitRefused;
    }
    block = *built;
    return ExitOk;
}

int BlockOfReader(const PreviewOptions& o, ConfigBuffer& block, std::ostream& err) {
    ChosenReader reader(o.reader, err);
    if (!reader.Opened()) {
        return ExitPortUnavailable;
    }
    const ExchangeOutcome held = reader.Session().ReadBack();
    const ReaderResult result = reader.ResultOf(held);
    if (result.outcome != ReaderOutcome::Done) {
        err << reader.Prefix() << result.Message() << '\n';
        return ExitStatusOf(result);
    }
    block = held.reply;
    return ExitOk;
}

std::string ReaderKeys(const ConfigBuffer& block) {
    const ReaderKeyboard keyboard = ReaderKeyboardOf(block);
    std::string keys = keyboard.layout == ReaderLayout::Us ? "US keys, English mode" : "ABNT2 keys";
    return keyboard.mac ? keys + ", Mac mode" : keys;
}

// An unset mode needs no change and a set one holds the value to switch to, so the outer test asks
// whether and the inner one which way. English mode true and Mac mode false give "turn English
// mode on; turn Mac mode off".
std::string FixText(const LayoutFix& fix) {
    std::string text;
    const auto add = [&](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
    if (fix.englishMode) {
        add(*fix.englishMode ? "turn English mode on" : "turn English mode off");
    }
    if (fix.macMode) {
        add(*fix.macMode ? "turn Mac mode on" : "turn Mac mode off");
    }
    for (const std::string& delimiter : fix.delimiters) {
        add("use another delimiter than \"" + ShownText(delimiter) + "\"");
    }
    return text;
}

int Report(const ConfigBuffer& block, const LayoutPreview& preview, const std::string& layout,
           std::ostream& out) {
    const PreviewLines lines = LinesOf(preview);
    if (!preview.hid) {
        out << "reader sends: " << lines.meant << '\n'
            << "The reader sends its cards as serial bytes (USB VCP): no keyboard layout takes "
               "part.\n";
        return ExitOk;
    }
    const std::string meantLabel = "reader means (" + ReaderKeys(block) + "): ";
    const std::string receivedLabel = "layout " + layout + " gives: ";
    // The shorter label is padded so that both texts start in one column. With "ABNT2 keys" and
    // layout us the labels are 27 and 17 characters long, so the second gets 10 spaces.
    const std::size_t width = std::max(meantLabel.size(), receivedLabel.size());
    out << meantLabel << std::string(width - meantLabel.size(), ' ') << lines.meant << '\n'
        << receivedLabel << std::string(width - receivedLabel.size(), ' ') << lines.received
        << '\n';
    if (!preview.Differs()) {
        out << "The layout " << layout << " types every character as the reader means it.\n";
        return ExitOk;
    }
    const auto differing = std::count_if(preview.characters.begin(), preview.characters.end(),
                                         [](const PreviewCharacter& c) { return c.Differs(); });
    // The same width as indent puts the marks below the texts they belong to.
    out << std::string(width, ' ') << lines.marks << '\n'
        << differing << " of " << preview.characters.size()
        << " characters arrive differently under the layout " << layout << ".\n";
    if (preview.fix.Found()) {
        out << "fix: " << FixText(preview.fix) << '\n';
    } else {
        out << "No reader setting fixes it: set this computer's layout to br (ABNT2) or us.\n";
    }
    // Returned with or without a fix: the status tells of the difference, not of a remedy.
    return ExitMismatch;
}

} // namespace

void WarnOfThisLayout(const ConfigBuffer& block, std::string_view prefix, std::ostream& err) {
    // A reader that sends serial bytes involves no keyboard layout, so none is opened for it.
    if (!(block[TConfigBlock::InterfaceOptions] & ReaderHidBit)) {
        return;
    }
    const OpenedLayout opened = OpenKeyboardLayout("");
    // The warning is an extra to another command's work, so a layout that cannot be opened passes
    // silently here, while it ends RunPreviewCommand.
    if (!opened.layout) {
        return;
    }
    const LayoutPreview preview = PreviewLayout(block, SampleCard(), *opened.layout);
    if (!preview.Differs()) {
        return;
    }
    err << prefix << "warning: a swipe types other characters under this computer's layout "
        << opened.layout->Name();
    if (preview.fix.Found()) {
        err << " (fix: " << FixText(preview.fix) << ")";
    }
    err << "; kardiv-cli preview shows them\n";
}

int RunPreviewCommand(std::span<const std::string_view> args, std::ostream& out,
                      std::ostream& err) {
    PreviewOptions o;
    try {
        o = ParsePreviewOptions(args);
    } catch (const BadArgument& bad) {
        err << "kardiv-cli preview: " << bad.message << '\n';
        return ExitBadArguments;
    }
    // Opened before the block is fetched, so a bad layout name ends the command before any port is
    // opened.
    const OpenedLayout opened = OpenKeyboardLayout(o.layout);
    if (!opened.layout) {
        err << "kardiv-cli preview: " << opened.error << '\n';
        return ExitBadArguments;
    }
    ConfigBuffer block{};
    const int read = o.script.empty() ? BlockOfReader(o, block, err) : BlockOfScript(o, block, err);
    if (read != ExitOk) {
        return read;
    }
    return Report(block, PreviewLayout(block, o.card, *opened.layout), opened.layout->Name(), out);
}

} // namespace kardiv
