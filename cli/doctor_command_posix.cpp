/*
 * Collects what the running process can tell about its user, groups, display and watched ports,
 * hands it to Diagnose in a DoctorContext, and prints the findings that come back. No finding is
 * made here: this side gathers the facts and turns the report into lines and an exit status. Bad
 * arguments end the command before any of the system is looked at.
 */
#include "command_table.h"
#include "device_watch.h"
#include "doctor_command.h"
#include "doctor_findings.h"
#include "lock_lights.h"
#include "reader_ids.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace kardiv {
namespace {

// The test hook: the folder that stands for "/" when sysfs, udev's records, /dev and /proc are
// read, so that each finding can be shown with a faked tree.
constexpr const char* RootVariable = "KARDIV_DOCTOR_ROOT";

// An effective uid without a passwd entry, as in some containers, comes out as its number, so 1000
// gives "1000".
std::string UserName() {
    if (const passwd* user = getpwuid(geteuid())) {
        return user->pw_name;
    }
    return std::to_string(geteuid());
}

// The first getgroups call asks for the count, the second fills the list. A failure's -1 is raised
// to 0, as it would otherwise become a huge vector size. The effective group is added because
// POSIX leaves open whether getgroups reports it; it may thus stand twice.
std::vector<unsigned> UserGroups() {
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(getgroups(0, nullptr), 0)));
    groups.resize(static_cast<std::size_t>(
        std::max(getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    std::vector<unsigned> ids(groups.begin(), groups.end());
    ids.push_back(getegid());
    return ids;
}

// The readers the device watch reports, stand-in readers announced by kardiv-readersim among them.
std::vector<DoctorContext::Port> WatchedPorts(std::uint16_t vid) {
    Start_Device_Watch(ReaderWatchConfig(vid, nullptr, nullptr));
    // Events already pending are processed first, so that the list read below includes their
    // readers.
    while (Wait_Device_Events(0)) {
        Process_Device_Events();
    }
    std::vector<DoctorContext::Port> ports;
    for (const T_Attributes& reader : Attributes_List()) {
        // By the device's own path: a reader past COM99 has no number.
        if (!reader.Path.empty()) {
            ports.push_back({reader.Path, ReaderModelName(reader.Pid)});
        }
    }
    return ports;
}

} // namespace

int RunDoctorCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    DoctorContext context;
    context.vid = DefaultReaderVid();
    try {
        ReadOptions(
            args, CliOptionsOf("doctor"),
            [&](const OptionEntry&, std::string_view value) {
                const auto vid = ParseUsbId(value);
                if (!vid) {
                    throw BadArgument{"--vid takes one to four hex digits, not " +
                                      std::string(value)};
                }
                context.vid = *vid;
            },
            RefuseOperand);
    } catch (const BadArgument& bad) {
        err << "kardiv-cli doctor: " << bad.message << " (usage: kardiv-cli doctor [--vid HHHH])\n";
        return 2;
    }
    // An empty variable counts as unset and leaves the root at "/". The root moves only what
    // Diagnose reads: user, groups, watched ports and display still come from the real system.
    if (const char* root = std::getenv(RootVariable); root != nullptr && *root != '\0') {
        context.root = root;
    }
    context.userName = UserName();
    context.userGroups = UserGroups();
    context.watchedPorts = WatchedPorts(context.vid);
    const char* display = std::getenv("DISPLAY");
    context.displaySet = display != nullptr && *display != '\0';
    // Without a display the lights are not asked about and lockLightsWork keeps its default, true.
    if (context.displaySet) {
        context.lockLightsWork = CreateLockLights()->HasLockKeys();
    }

    const DoctorReport report = Diagnose(context);
    int blocking = 0;
    for (const Finding& finding : report.findings) {
        out << (finding.blocks ? "problem: " : "warning: ") << finding.text << '\n';
        // Warnings are printed but not counted: two problems and a warning give three lines, "2
        // problems keep" and status 1, while a warning alone ends with 0.
        blocking += finding.blocks ? 1 : 0;
    }
    if (blocking > 0) {
        out << "kardiv-cli doctor: " << blocking
            << (blocking == 1 ? " problem keeps" : " problems keep") << " the readers from use\n";
        return 1;
    }
    out << "kardiv-cli doctor: nothing keeps the readers from use";
    for (std::size_t i = 0; i < report.readers.size(); ++i) {
        out << (i == 0 ? ": " : ", ") << report.readers[i];
    }
    out << '\n';
    return 0;
}

} // namespace kardiv
