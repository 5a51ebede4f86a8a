/*
 * Runs list, which prints the readers present once, and watch, which follows them until a signal
 * ends it. Both go through the same steps in the same order: parse the options, make sure the
 * device watch exists, route its errors to err, start it, and check that it is active before using
 * its list. Bad arguments end with status 2, a watch that cannot work with 1. In watch, a
 * TWatchReport does the printing, while the callbacks given to it open and close the port.
 */
#include "device_commands.h"

#include "command_table.h"
#include "device_report.h"
#include "device_watch.h"
#include "json_text.h"
#include "reader_ids.h"
#include "u_serialst.h"
#include "watch_start.h"

#include <csignal>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>

namespace kardiv {

namespace {

// Written by the signal handler and read by the watch loop, so it has the type the language allows
// for that. Nothing sets it back to 0.
volatile std::sig_atomic_t stopRequested = 0;

// Does no more than set the flag, since little else is allowed in a signal handler. The loop sees
// it once its current wait and processing are over.
extern "C" void RequestStop(int) {
    stopRequested = 1;
}

// Not the option list of the same name in command_table.cpp: each sits in its own file's unnamed
// namespace, so they do not clash.
struct DeviceOptions {
    std::uint16_t vid = DefaultReaderVid();
    bool json = false;
};

// Pads with zeros to four digits, so 0x1A gives "001A". Four digits and the closing zero byte need
// 5 of the 8 bytes.
std::string Hex4(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

// A reader's fields, for more to follow; a serial number or location with blanks stays one field.
JsonValue ReaderJsonFields(const T_Attributes& reader) {
    return {{"port", PortLabel(reader)},
            {"model", ReaderModelName(reader.Pid)},
            {"vid", Hex4(reader.Vid)},
            {"pid", Hex4(reader.Pid)},
            {"firmware", RevisionText(reader.Revision)},
            {"serialNumber", reader.SerialNumber},
            {"location", reader.LocationInformation}};
}

// "--vid HHHH" (else the build's default) and "--json"; empty after a usage error.
std::optional<DeviceOptions> ParseDeviceOptions(std::span<const std::string_view> args,
                                                std::string_view command, std::ostream& err) {
    DeviceOptions options;
    // Any entry other than --json is taken to be --vid. An option added to the table's list for
    // these commands needs its own branch here.
    const auto option = [&](const OptionEntry& entry, std::string_view value) {
        if (entry.name == "--json") {
            options.json = true;
            return;
        }
        const auto parsed = ParseUsbId(value);
        if (!parsed) {
            throw BadArgument{"--vid wants one to four hexadecimal digits, not " +
                              std::string(value)};
        }
        options.vid = *parsed;
    };
    try {
        // The accepted options come from the command table by name, so the name passed in must be
        // spelled as in its row; otherwise the list is empty.
        ReadOptions(args, CliOptionsOf(command), option, RefuseOperand);
    } catch (const BadArgument& bad) {
        err << "kardiv-cli " << command << ": " << bad.message << " (usage: kardiv-cli " << command
            << " [--vid HHHH] [--json])\n";
        return std::nullopt;
    }
    return options;
}

// The handler keeps a reference to err and is not removed afterwards, so the stream must outlive
// its use by the monitor. Call this before the watch starts, or errors raised while starting are
// missed.
void ShowErrorsOn(std::ostream& err) {
    DeviceWatch().Monitor().OnError = [&err](const std::string& text) {
        err << "kardiv-cli: " << text << std::endl;
    };
}

bool Watching(std::ostream& err) {
    if (DeviceWatch().Monitor().Status != "Active") {
        err << "kardiv-cli: the system does not report device arrivals to this program\n";
        return false;
    }
    return true;
}

} // namespace

int RunListCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    const auto options = ParseDeviceOptions(args, "list", err);
    if (!options) {
        return 2;
    }
    if (!DeviceWatchMade("kardiv-cli list", err)) {
        return 1;
    }
    ShowErrorsOn(err);
    // No callbacks are given: list only reads what the watch has found and takes no reader.
    Start_Device_Watch(ReaderWatchConfig(options->vid, nullptr, nullptr));
    if (!Watching(err)) {
        return 1;
    }
    if (!options->json) {
        ReportReaders(DeviceWatch(), out);
        return 0;
    }
    for (const T_Attributes& reader : DeviceWatch().Attributes_List()) {
        JsonValue json = ReaderJsonFields(reader);
        json["access"] = PortAccessText(DeviceWatch().Monitor().PortProblem(reader.Com));
        out << JsonText(json) << '\n';
    }
    return 0;
}

int RunWatchCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    const auto options = ParseDeviceOptions(args, "watch", err);
    if (!options) {
        return 2;
    }
    if (!DeviceWatchMade("kardiv-cli watch", err)) {
        return 1;
    }
    const std::uint16_t vid = options->vid;
    // A second record of the held port beside the report's private one, needed to close the port
    // when the loop ends.
    int portInUse = 0;
    TWatchReport report(
        DeviceWatch(), out,
        [&portInUse](int com) {
            const bool opened = Open_Comm(com, 9600, 8, 0, 2, 0, 5, 25);
            // A failed open keeps the old value: with COM3 held, a failure on COM5 leaves 3 here,
            // so COM3 is still closed at the end.
            portInUse = opened ? com : portInUse;
            return opened;
        },
        [&portInUse](int com) {
            Close_Comm(com);
            portInUse = 0;
        });
    if (options->json) {
        report.SetLineFormat([](char sign, const T_Attributes& reader, std::string_view state,
                                std::string_view detail) {
            JsonValue json = ReaderJsonFields(reader);
            json["event"] = sign == '+' ? "arrived" : "left";
            if (!state.empty()) {
                // Only arrivals have a state, so "left" objects carry neither of these two keys.
                json["state"] = state;
                json["detail"] = detail;
            }
            return JsonText(json);
        });
    }
    // Set before the watch starts, so that Ctrl-C leads to the orderly end below, where a held
    // port is closed.
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    (options->json ? err : out) << "Watching for " << FormatHardwareId(vid, ReaderPids[0])
                                << " and " << FormatHardwareId(vid, ReaderPids[1])
                                << "; Ctrl-C ends." << std::endl;
    ShowErrorsOn(err);
    Start_Device_Watch(report.Config(vid));
    if (!Watching(err)) {
        return 1;
    }
    while (!stopRequested) {
        // Comes before the wait, so readers already waiting at the start are printed at once, and
        // those found by the last round of events on the next pass.
        report.ShowWaiting();
        if (Wait_Device_Events(250)) {
            Process_Device_Events();
        }
    }
    if (portInUse > 0) {
        Close_Comm(portInUse);
    }
    return 0;
}

} // namespace kardiv
