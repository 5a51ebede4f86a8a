#include "device_commands.h"

#include "device_report.h"
#include "device_watch.h"
#include "reader_ids.h"
#include "u_serialst.h"

#include <csignal>
#include <optional>
#include <ostream>
#include <string>

namespace kardiv {

namespace {

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void RequestStop(int) {
    stopRequested = 1;
}

// The vendor id from "--vid HHHH", else the build's default; empty after a usage error.
std::optional<std::uint16_t> VendorId(std::span<const std::string_view> args,
                                      std::string_view command, std::ostream& err) {
    std::uint16_t vid = DefaultReaderVid();
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--vid" && i + 1 < args.size()) {
            const auto parsed = ParseUsbId(args[++i]);
            if (!parsed) {
                err << "kardiv-cli " << command
                    << ": --vid wants one to four hexadecimal digits, not " << args[i] << "\n";
                return std::nullopt;
            }
            vid = *parsed;
        } else {
            err << "kardiv-cli " << command << ": unknown argument " << args[i]
                << " (usage: kardiv-cli " << command << " [--vid HHHH])\n";
            return std::nullopt;
        }
    }
    return vid;
}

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
    const auto vid = VendorId(args, "list", err);
    if (!vid) {
        return 2;
    }
    ShowErrorsOn(err);
    Start_Device_Watch(ReaderWatchConfig(*vid, nullptr, nullptr));
    if (!Watching(err)) {
        return 1;
    }
    ReportReaders(DeviceWatch(), out);
    return 0;
}

int RunWatchCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    const auto vid = VendorId(args, "watch", err);
    if (!vid) {
        return 2;
    }
    int portInUse = 0;
    TWatchReport report(
        DeviceWatch(), out,
        [&portInUse](int com) {
            const bool opened = Open_Comm(com, 9600, 8, 0, 2, 0, 5, 25);
            portInUse = opened ? com : portInUse;
            return opened;
        },
        [&portInUse](int com) {
            Close_Comm(com);
            portInUse = 0;
        });
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    out << "Watching for " << FormatHardwareId(*vid, ReaderPids[0]) << " and "
        << FormatHardwareId(*vid, ReaderPids[1]) << "; Ctrl-C ends." << std::endl;
    ShowErrorsOn(err);
    Start_Device_Watch(report.Config(*vid));
    if (!Watching(err)) {
        return 1;
    }
    while (!stopRequested) {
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
