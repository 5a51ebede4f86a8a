#include "edit_command.h"

#include "U_Kardiv.h"
#include "console_services.h"
#include "hex_text.h"
#include "main_window_layout.h"
#include "reader_ids.h"
#include "settings_json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kardiv {
namespace {

enum class PrintFormat { Json, Tvk, Block };

struct Action {
    std::string_view verb;
    std::string_view value;
};

struct EditOptions {
    std::uint16_t firmware = 0x0150;
    std::uint16_t pid = VRK652Pid;
    std::optional<PrintFormat> print;
    std::vector<Action> actions;
};

struct BadArgument {
    std::string message;
};

constexpr std::array<std::string_view, 13> ClickableControls = {
    "C_Ta",       "C_Tb",       "C_Tc",       "C_DLP",      "C_SendError", "C_Capital", "C_SendBCC",
    "RB_KDV_VCP", "RB_KDV_HID", "RB_KBD_VCP", "RB_KBD_HID", "SB_Swap",     "MI_Ingles"};

bool Clickable(std::string_view name) {
    return name == "MI_MAC" ||
           std::find(ClickableControls.begin(), ClickableControls.end(), name) !=
               ClickableControls.end() ||
           std::find(DelimiterFieldNames.begin(), DelimiterFieldNames.end(), name) !=
               DelimiterFieldNames.end();
}

struct KeyPress {
    std::uint16_t key = 0;
    ShiftState shift = 0;
};

std::optional<KeyPress> ParseKey(std::string_view text) {
    KeyPress press;
    const auto plus = text.find('+');
    const std::string_view code = text.substr(0, plus);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), value);
    if (code.empty() || ec != std::errc() || end != code.data() + code.size() || value > 0xFFFF) {
        return std::nullopt;
    }
    press.key = static_cast<std::uint16_t>(value);
    std::string_view rest = plus == std::string_view::npos ? "" : text.substr(plus);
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

std::string_view OptionValue(std::span<const std::string_view> args, std::size_t& i,
                             std::string_view option) {
    const std::string_view arg = args[i];
    if (arg.size() > option.size() && arg[option.size()] == '=') {
        return arg.substr(option.size() + 1);
    }
    if (++i >= args.size()) {
        throw BadArgument{std::string(option) + " needs a value"};
    }
    return args[i];
}

bool IsOption(std::string_view arg, std::string_view option) {
    return arg == option ||
           (arg.starts_with(option) && arg.size() > option.size() && arg[option.size()] == '=');
}

EditOptions ParseEditOptions(std::span<const std::string_view> args) {
    EditOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (IsOption(arg, "--firmware")) {
            const auto firmware = ParseHex16(OptionValue(args, i, "--firmware"));
            if (!firmware) {
                throw BadArgument{"--firmware takes four hex digits"};
            }
            options.firmware = *firmware;
        } else if (IsOption(arg, "--model")) {
            const auto pid = ParseModelName(OptionValue(args, i, "--model"));
            if (!pid) {
                throw BadArgument{"--model is VRN-418 or VRK-652"};
            }
            options.pid = *pid;
        } else if (IsOption(arg, "--print")) {
            const std::string_view format = OptionValue(args, i, "--print");
            if (format == "json") {
                options.print = PrintFormat::Json;
            } else if (format == "tvk") {
                options.print = PrintFormat::Tvk;
            } else if (format == "block") {
                options.print = PrintFormat::Block;
            } else {
                throw BadArgument{"--print is json, tvk or block"};
            }
        } else {
            const auto equals = arg.find('=');
            if (equals == std::string_view::npos) {
                throw BadArgument{"unknown argument " + std::string(arg)};
            }
            Action action{arg.substr(0, equals), arg.substr(equals + 1)};
            CheckAction(action);
            options.actions.push_back(action);
        }
    }
    if (!options.print) {
        throw BadArgument{"edit needs --print json|tvk|block"};
    }
    return options;
}

// Runs one action as the user's in the window; false when its file cannot be read.
bool RunAction(TF_VRN418& window, const Action& a) {
    if (a.verb == "load") {
        return window.LoadScript(std::string(a.value));
    }
    if (a.verb == "apply") {
        const std::vector<std::uint8_t> reply = *ParseHexBytes(a.value);
        window.ApplyReadBack(reply.data(), static_cast<int>(reply.size()));
    } else if (a.verb == "click") {
        window.Click(a.value);
    } else if (a.verb == "preset") {
        Control& combo = window.Controls()["CB_Deli"];
        if (SelectText(combo, a.value)) {
            window.Config().CB_DeliChange();
        }
    } else if (a.verb == "key") {
        const KeyPress press = *ParseKey(a.value);
        window.FormKeyDown(press.key, press.shift);
    }
    return true;
}

int Print(TF_VRN418& window, PrintFormat format, std::ostream& out) {
    switch (format) {
    case PrintFormat::Json:
        out << SettingsJson(window) << '\n';
        return 0;
    case PrintFormat::Tvk:
        out << JoinScriptLines(WriteScriptLines(window.Config().CurrentScriptSettings()));
        return 0;
    case PrintFormat::Block:
        break;
    }
    const auto block = window.Config().BuildConfigBlock();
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
    ConsoleServices services(err);
    TF_VRN418 window(services);
    window.FormCreate();
    window.CurrentReader.Pid = options.pid;
    window.CurrentReader.Revision = options.firmware;
    window.IdentifyModel();
    for (const Action& action : options.actions) {
        if (!RunAction(window, action)) {
            return 2;
        }
    }
    return Print(window, *options.print, out);
}

} // namespace kardiv
