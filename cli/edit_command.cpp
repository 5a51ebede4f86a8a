/*
 * Drives the main window's own class without a reader attached, one action after another, and
 * prints the state it ends in. All arguments are parsed and checked for form before a window
 * exists; the actions then run in order on one window, each on what the earlier ones left.
 * BadArgument carries a refusal from either stage to RunEditCommand, which ends with status 2 and
 * prints no settings. WindowJsonOfReply takes the same start-up path and the same JSON writer for
 * a block that came from a reader.
 */
#include "edit_command.h"

#include "U_Kardiv.h"
#include "abnt_key_table.h"
#include "bounded_file.h"
#include "command_table.h"
#include "console_services.h"
#include "hex_text.h"
#include "main_window_layout.h"
#include "reader_ids.h"
#include "reader_settings_json.h"
#include "script_file.h"
#include "settings_json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace kardiv {
namespace {

// One VERB=VALUE word, split at its first equals sign. Both views point into the command's
// arguments, which must outlive the action.
struct Action {
    std::string_view verb;
    std::string_view value;
};

// Without --model and --firmware the window opens as for VRK652Pid at revision 0x0150. print has
// no default: ParseEditOptions refuses to return without it, which is why RunEditCommand may
// dereference it unchecked.
struct EditOptions {
    std::uint16_t firmware = 0x0150;
    std::uint16_t pid = VRK652Pid;
    std::optional<PrintFormat> print;
    std::vector<Action> actions;
};

// Clickable and UsableControls both read this list, so a name added here is accepted and also
// offered in the error text. The size is written out and has to grow with it. MI_MAC is not in the
// list; both functions name it themselves.
constexpr std::array<std::string_view, 13> ClickableControls = {
    "C_Ta",       "C_Tb",       "C_Tc",       "C_DLP",      "C_SendError", "C_Capital", "C_SendBCC",
    "RB_KDV_VCP", "RB_KDV_HID", "RB_KBD_VCP", "RB_KBD_HID", "SB_Swap",     "MI_Ingles"};

// Tells whether the name is one that click= knows, not whether the control takes a click at the
// moment; that is for the window's Click to answer when the action runs.
bool Clickable(std::string_view name) {
    return name == "MI_MAC" ||
           std::find(ClickableControls.begin(), ClickableControls.end(), name) !=
               ClickableControls.end() ||
           std::find(DelimiterFieldNames.begin(), DelimiterFieldNames.end(), name) !=
               DelimiterFieldNames.end();
}

// A key code with the shift state that goes with it, in the form FormKeyDown and AbntKeyTable
// take.
struct KeyPress {
    std::uint16_t key = 0;
    ShiftState shift = 0;
};

// Reads CODE[+modifier...]: "65+shift+ctrl" gives key 65 with ShiftBit and CtrlBit. Modifiers may
// come in any order, and a repeated one changes nothing. An unknown modifier or an empty one, as
// in "65+", refuses the whole text.
std::optional<KeyPress> ParseKey(std::string_view text) {
    KeyPress press;
    const auto plus = text.find('+');
    const std::string_view code = text.substr(0, plus);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), value);
    // from_chars stops at the first character that is not a digit, so the end is compared as well:
    // "65x" would otherwise pass as 65. A code above 65535 is refused before the cast below could
    // cut it down to another key.
    if (code.empty() || ec != std::errc() || end != code.data() + code.size() || value > 0xFFFF) {
        return std::nullopt;
    }
    press.key = static_cast<std::uint16_t>(value);
    std::string_view rest = plus == std::string_view::npos ? "" : text.substr(plus);
    // rest begins with a plus sign on each round. For "+shift+ctrl" the first round drops the
    // plus, takes "shift" and leaves "+ctrl".
    while (!rest.empty()) {
        rest.remove_prefix(1);
        const std::string_view modifier = rest.substr(0, rest.find('+'));
        rest.remove_prefix(modifier.size());
        if (modifier == "shift") {
            press.shift |= ShiftBit;
        } else if (modifier == "ctrl") {
            press.shift |= CtrlBit;
        } else if (modifier == "alt") {
            press.shift |= AltBit;
        } else {
            return std::nullopt;
        }
    }
    return press;
}

// Checks what can be judged without a window, so that a misspelt later action stops the command
// before an earlier one has run. RunAction dereferences the results of ParseHexBytes and ParseKey
// without a test and relies on this check having passed. A preset's value is let through here, as
// the list of presets depends on the interface chosen by then.
void CheckAction(const Action& a) {
    if (a.verb == "load") {
        if (a.value.empty()) {
            throw BadArgument{"load= needs a file name"};
        }
    } else if (a.verb == "apply") {
        if (!ParseHexBytes(a.value)) {
            throw BadArgument{"apply= takes pairs of hex digits: " + std::string(a.value)};
        }
    } else if (a.verb == "click") {
        if (!Clickable(a.value)) {
            throw BadArgument{"click= does not know the control " + std::string(a.value)};
        }
    } else if (a.verb == "key") {
        if (!ParseKey(a.value)) {
            throw BadArgument{"key= takes CODE[+shift][+ctrl][+alt] with a decimal code: " +
                              std::string(a.value)};
        }
    } else if (a.verb != "preset") {
        throw BadArgument{"unknown action " + std::string(a.verb)};
    }
}

// Options and actions are handled by separate callbacks, so the actions keep their own order
// whatever options are given. A missing --print shows only once the words have been read, hence
// the test at the end.
EditOptions ParseEditOptions(std::span<const std::string_view> args) {
    EditOptions options;
    const auto option = [&](const OptionEntry& entry, std::string_view value) {
        if (entry.name == "--firmware") {
            const auto firmware = ParseHex16(value);
            if (!firmware) {
                throw BadArgument{"--firmware takes four hex digits"};
            }
            options.firmware = *firmware;
        } else if (entry.name == "--model") {
            const auto pid = ParseModelName(value);
            if (!pid) {
                throw BadArgument{"--model is VRN-418 or VRK-652"};
            }
            options.pid = *pid;
        } else if (entry.name == "--print") {
            options.print = ParsePrintFormat(value);
            if (!options.print) {
                throw BadArgument{std::string(PrintFormatError)};
            }
        }
    };
    // The actions: VERB=VALUE, in the order given.
    const auto operand = [&](std::string_view arg) {
        const auto equals = arg.find('=');
        if (equals == std::string_view::npos) {
            // This must not return: with no equals sign, equals + 1 wraps round to 0 and the whole
            // word would become both verb and value.
            RefuseOperand(arg);
        }
        // Only the first equals sign divides, so load=a=b.json names the file "a=b.json".
        Action action{arg.substr(0, equals), arg.substr(equals + 1)};
        CheckAction(action);
        options.actions.push_back(action);
    };
    ReadOptions(args, CliOptionsOf("edit"), option, operand);
    if (!options.print) {
        throw BadArgument{"edit needs --print json|settings|tvk|block"};
    }
    return options;
}

// A settings file is a few hundred bytes; anything far larger is not one.
std::optional<std::string> ReadSettingsFile(const std::string& path, std::string& error) {
    BoundedFileRead read = ReadBoundedFile(path, MaxScriptFileSize, BoundedFileKinds::AnyFile);
    // There is no default case: a fault added to the enumeration without a case here would return
    // nullopt and leave error unwritten.
    switch (read.fault) {
    case BoundedFileFault::None:
        return std::move(read.text);
    case BoundedFileFault::CannotOpen:
    case BoundedFileFault::CannotRead:
    case BoundedFileFault::NotRegular:
        error = "cannot read the file";
        break;
    case BoundedFileFault::TooLarge:
        error = "the file is too large for a settings file";
        break;
    }
    return std::nullopt;
}

// Puts ", " between names, for the lists in error messages; an empty list gives an empty text.
std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

// Goes through the same names as Clickable and keeps those the window would accept now. The two
// have to stay in step, or the message for a refused click would leave out a control that click=
// knows.
std::vector<std::string> UsableControls(const TF_VRN418& window) {
    std::vector<std::string> names;
    auto add = [&](std::string_view name) {
        if (window.Usable(name)) {
            names.emplace_back(name);
        }
    };
    std::for_each(ClickableControls.begin(), ClickableControls.end(), add);
    add("MI_MAC");
    std::for_each(DelimiterFieldNames.begin(), DelimiterFieldNames.end(), add);
    return names;
}

// Why the window would let the key press pass without a trace; empty when it takes it.
std::string IgnoredKey(TF_VRN418& window, const KeyPress& press) {
    ConfigForm& config = window.Config();
    // The conditions are tested from the general to the particular, so the reason given is the
    // first one the user has to put right: interface and preset, then focus, then the key itself.
    if (window.Controls()["RB_KDV_VCP"].checked || !config.UserDelimiterMode) {
        return "keys fill delimiter fields only with the HID interface and the preset Usuário";
    }
    const Control* focused = window.FocusedControl();
    // The null test comes first because the focused control's name is read next.
    if (focused == nullptr || std::find(DelimiterFieldNames.begin(), DelimiterFieldNames.end(),
                                        focused->name) == DelimiterFieldNames.end()) {
        return "no delimiter field has the focus; give it one first (click=E_DiT11 ...)";
    }
    // The lookup takes the state of C_DLP besides the key and the shift state, so the answer is
    // for the window as it stands now.
    if (!AbntKeyTable(KeyColumn::Capture, press.key, press.shift,
                      window.Controls()["C_DLP"].checked)) {
        return "the window has no delimiter for this key";
    }
    return {};
}

// A settings file applied to the settings the window shows, then shown in it as loading shows
// settings; false, with the reason in error and the window as it was, when it does not apply.
bool LoadSettingsFile(TF_VRN418& window, WindowServices& services, std::string_view text,
                      std::string& error) {
    const std::optional<ReaderSettings> file = ReadReaderSettingsJson(text, error);
    if (!file) {
        return false;
    }
    ConfigForm& config = window.Config();
    // before is kept unchanged beside the working copy, as the sequence shown until now is needed
    // again after the file has been applied.
    const ReaderSettings before = config.Settings();
    ReaderSettings settings = before;
    Notice refusal;
    // The callbacks let ApplySettingsFile switch the interface shown and ask whether C_DLP is
    // usable in it. They hold references to this window and its form, so shown must not outlive
    // the call.
    const SettingsFileWindow shown{[&config](bool hid) { config.ShowInterface(hid); },
                                   [&window] { return window.Usable("C_DLP"); }};
    if (!ApplySettingsFile(settings, *file, window.FirmwareRevision(), refusal, shown)) {
        // In the window's words, as the window says a script's refusal.
        services.ShowMessage(NoticeText(refusal, Language::Portuguese));
        error = SettingsScriptRefused;
        return false;
    }
    // Applies only when the new order has no row and the one before had one; in the other cases
    // there is no earlier row to borrow.
    if (!SequenceRowOf(settings.Sequence()) && SequenceRowOf(before.Sequence())) {
        // An order that sends no track has no box for a track: the boxes keep the file's tracks
        // as the order before showed them, as its script puts them there.
        ReaderSettings boxes = settings;
        boxes.sequenceRow = before.sequenceRow;
        boxes.trackEnabled = file->trackEnabled;
        config.Show(boxes);
    }
    // Comes after the borrowed row has been shown, so that the file's own settings are the last
    // ones handed to the form.
    config.ShowLoaded(settings);
    return true;
}

// Runs one action as the user's in the window. An action the window would not take (a file
// that does not load, a control it would not let be clicked, a preset or key it does not know
// here) stops the command: a technician's script must not go on from a state it did not ask for.
void RunAction(TF_VRN418& window, WindowServices& services, const Action& a) {
    const std::string action = std::string(a.verb) + "=" + std::string(a.value);
    // The ending decides how a file is read, and its case counts: "a.json" is read as a settings
    // file, while "a.JSON" goes to LoadScript.
    if (a.verb == "load" && a.value.ends_with(".json")) {
        std::string error;
        const std::optional<std::string> text = ReadSettingsFile(std::string(a.value), error);
        // Whichever of the two steps fails has set error, and the second is not tried when the
        // file could not be read.
        if (!text || !LoadSettingsFile(window, services, *text, error)) {
            throw BadArgument{action + ": " + error};
        }
    } else if (a.verb == "load") {
        if (!window.LoadScript(std::string(a.value))) {
            throw BadArgument{};
        }
    } else if (a.verb == "apply") {
        const std::vector<std::uint8_t> reply = *ParseHexBytes(a.value);
        window.ApplyReadBack(reply.data(), static_cast<int>(reply.size()));
    } else if (a.verb == "click") {
        if (!window.Click(a.value)) {
            throw BadArgument{action +
                              ": the control is hidden or disabled now; these take a "
                              "click: " +
                              Joined(UsableControls(window))};
        }
    } else if (a.verb == "preset") {
        Control& combo = window.Controls()["CB_Deli"];
        if (!SelectText(combo, a.value)) {
            throw BadArgument{action + ": the presets of this interface are " +
                              Joined(combo.items)};
        }
        // Runs only once SelectText has found the preset; an unknown name has already ended the
        // action with the list of this interface's presets.
        window.Config().CB_DeliChange();
    } else if (a.verb == "key") {
        const KeyPress press = *ParseKey(a.value);
        // Asked before the key is sent, because FormKeyDown gives back nothing from which an
        // ignored key could be told.
        if (const std::string why = IgnoredKey(window, press); !why.empty()) {
            throw BadArgument{action + ": the window ignores it: " + why};
        }
        window.FormKeyDown(press.key, press.shift);
    }
}

// The window as it opens for a reader of this model and firmware, no reader attached.
void StartWindow(TF_VRN418& window, std::uint16_t pid, std::uint16_t firmware) {
    // IdentifyModel takes no arguments and works from the window's own state, so the product id
    // and revision have to be in CurrentReader before it is called.
    window.FormCreate();
    window.CurrentReader.Pid = pid;
    window.CurrentReader.Revision = firmware;
    window.IdentifyModel();
}

// Shared by Print and WindowJsonOfReply, so that an edited window and one filled from a reply are
// written in the same form.
std::string WindowJson(TF_VRN418& window) {
    return SettingsJson(window.Controls(), window.Config(), {window.TwoTrackHead, window.Synced});
}

// Writes the final state to out and returns the exit status. Only the block format can be refused;
// the others end with 0. A script's text is written just as JoinScriptLines returns it, while the
// other formats get a line end here.
int Print(TF_VRN418& window, PrintFormat format, std::ostream& out) {
    switch (format) {
    case PrintFormat::Json:
        out << WindowJson(window) << '\n';
        return 0;
    case PrintFormat::Settings:
        out << ReaderSettingsJson(window.Config().Settings(),
                                  ReaderModelName(window.CurrentReader.Pid),
                                  RevisionText(window.FirmwareRevision()))
            << '\n';
        return 0;
    case PrintFormat::Tvk:
        out << JoinScriptLines(WriteScriptLines(window.Config().Settings()));
        return 0;
    case PrintFormat::Block:
        break;
    }
    const auto block = window.Config().BuildConfigBlock();
    // No block means that the form refused to build one: nothing goes to out and the status is 1.
    if (!block) {
        return 1;
    }
    out << HexBytes(std::span(block->data(), ConfigBlockSize)) << '\n';
    return 0;
}

} // namespace

int RunEditCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    EditOptions options;
    try {
        options = ParseEditOptions(args);
    } catch (const BadArgument& bad) {
        err << "kardiv-cli edit: " << bad.message << '\n';
        return 2;
    }
    // Declared before the window that uses it, so that it is destroyed after it.
    ConsoleServices services(err);
    TF_VRN418 window(services);
    StartWindow(window, options.pid, options.firmware);
    try {
        // The first refused action ends the command before Print is reached, so out never gets a
        // state in which only some of the actions were done.
        for (const Action& action : options.actions) {
            RunAction(window, services, action);
        }
    } catch (const BadArgument& bad) {
        // A script that does not load has said why through the window's message.
        if (!bad.message.empty()) {
            err << "kardiv-cli edit: " << bad.message << '\n';
        }
        return 2;
    }
    return Print(window, *options.print, out);
}

std::string WindowJsonOfReply(std::uint16_t pid, std::uint16_t firmware, const ConfigBuffer& reply,
                              std::ostream& err) {
    ConsoleServices services(err);
    TF_VRN418 window(services);
    StartWindow(window, pid, firmware);
    // The length given is the block's, not that of the buffer that holds it.
    window.ApplyReadBack(reply.data(), static_cast<int>(ConfigBlockSize));
    return WindowJson(window);
}

} // namespace kardiv
