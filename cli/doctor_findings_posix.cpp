/*
 * Looks for what stands between the user and a reader, from the USB bus up to the open port, and
 * words each obstacle with its fix. Tree reads sysfs, udev's records and /proc below the root and
 * reports plain facts; Doctor turns these into findings. The readers found on USB are followed to
 * their tty and device node and merged with the ports the device watch reports, then each
 * resulting port is checked. The checks that concern the whole machine come last, because the one
 * for ModemManager needs the finished port list.
 */
#include "byte_names.h"
#include "doctor_findings.h"
#include "open_failure.h"
#include "port_table.h"
#include "reader_ids.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kardiv {
namespace {

namespace fs = std::filesystem;

constexpr const char* RuleName = "70-kardiv-readers.rules";
constexpr const char* RuleCommand =
    "sudo scripts/install-udev-rule.sh (or install the kardiv package)";

std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string Hex4(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

// A path that cannot be resolved comes back unchanged, so comparisons still have something to work
// on.
fs::path Resolved(const fs::path& path) {
    std::error_code ec;
    const fs::path canonical = fs::canonical(path, ec);
    return ec ? path : canonical;
}

// A USB device of the readers' vendor and, when the kernel made one, its tty.
struct UsbReader {
    std::string name; // the USB device's name in sysfs ("1-1.2")
    std::string model;
    fs::path device;     // resolved sysfs folder
    std::string ttyName; // "ttyACM0"; empty when there is none
};

// Facts read from the file system, with no judgement on them. Folders are opened with an error
// code, so one that is missing counts as empty instead of throwing.
class Tree {
public:
    explicit Tree(const DoctorContext& context) : c_(context), root_(context.root) {}

    // The leading slash has to go: joining "/tmp/fake" with "/dev" would give "/dev" and leave the
    // root, while "dev" gives "/tmp/fake/dev".
    fs::path At(std::string_view path) const { return root_ / fs::path(path).relative_path(); }

    std::vector<UsbReader> UsbReaders() const {
        std::vector<UsbReader> readers;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(At("/sys/bus/usb/devices"), ec)) {
            // The folder also lists USB interfaces, such as "1-1:1.0", which have no idVendor;
            // their empty text is no id, and they are skipped.
            const auto vid = ParseUsbId(FirstLine(entry.path() / "idVendor"));
            if (!vid || *vid != c_.vid) {
                continue;
            }
            const auto pid = ParseUsbId(FirstLine(entry.path() / "idProduct"));
            readers.push_back({entry.path().filename().string(),
                               ReaderModelName(pid.value_or(0)),
                               Resolved(entry.path()),
                               {}});
        }
        std::sort(readers.begin(), readers.end(),
                  [](const UsbReader& a, const UsbReader& b) { return a.name < b.name; });
        // A tty's "device" is the USB interface; the USB device is the folder above it.
        for (const auto& tty : fs::directory_iterator(At("/sys/class/tty"), ec)) {
            // "device" is a symbolic link, and it is followed before ".." is applied, so this is
            // the parent of the interface and not the tty's own folder.
            const fs::path usbDevice = Resolved(tty.path() / "device" / "..");
            for (UsbReader& reader : readers) {
                if (reader.ttyName.empty() && fs::exists(tty.path() / "device", ec) &&
                    usbDevice == reader.device) {
                    reader.ttyName = tty.path().filename().string();
                }
            }
        }
        return readers;
    }

    // udev's record of a tty: its properties (E:) and tags (G:, Q:), one a line.
    std::string UdevRecord(const std::string& ttyName) const {
        // The file holds the device numbers as "166:0", and udev names its record for a character
        // device "c166:0". Without numbers the result is empty, as for a tty without a record.
        const std::string numbers = FirstLine(At("/sys/class/tty") / ttyName / "dev");
        std::ifstream in(At("/run/udev/data") / ("c" + numbers));
        return numbers.empty() ? std::string()
                               : std::string(std::istreambuf_iterator<char>(in), {});
    }

    bool RuleInstalled() const {
        std::error_code ec;
        for (const char* folder :
             {"/etc/udev/rules.d", "/usr/lib/udev/rules.d", "/lib/udev/rules.d"}) {
            if (fs::exists(At(folder) / RuleName, ec)) {
                return true;
            }
        }
        return false;
    }

    // The first running process of that name, 0 when none runs.
    long Running(std::string_view name) const { return FirstProcess(name, false); }
    // The same, counting only processes root runs: any user may start a program under a
    // service's name, but only the system starts it as root.
    long RunningService(std::string_view name) const { return FirstProcess(name, true); }

    // Its name as a line may show it: a process name is any user's choice of bytes, terminal
    // escapes included, which are named instead ("<1B>").
    std::string ProcessName(long pid) const {
        std::string name = FirstLine(At("/proc") / std::to_string(pid) / "comm");
        // Under a faked root, the process holding a real port may be found only in the real /proc.
        if (name.empty()) {
            name = FirstLine(fs::path("/proc") / std::to_string(pid) / "comm");
        }
        return DelimiterDisplayText(name);
    }

private:
    long FirstProcess(std::string_view name, bool rootOnly) const {
        std::error_code ec;
        long found = 0;
        for (const auto& entry : fs::directory_iterator(At("/proc"), ec)) {
            const std::string pidText = entry.path().filename().string();
            long pid = 0;
            const auto [end, err] =
                std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
            // The whole name must be a number: "1234" is a process, while "self" or "12a" is
            // passed over.
            if (err != std::errc() || end != pidText.data() + pidText.size()) {
                continue;
            }
            // The lowest matching pid wins, whatever order /proc lists them in. The kernel cuts
            // comm to 15 characters, so a longer name would not match here.
            if (FirstLine(entry.path() / "comm") == name && (found == 0 || pid < found) &&
                (!rootOnly || RealUid(entry.path()) == 0)) {
                found = pid;
            }
        }
        return found;
    }

    // The real user id on the "Uid:" line of a process's status; -1 when it cannot be read.
    static long RealUid(const fs::path& process) {
        std::ifstream in(process / "status");
        for (std::string line; std::getline(in, line);) {
            long uid = -1;
            // The line lists the real id first, and the scan stops after it. The blank in the
            // format also matches the tab that follows the colon.
            if (std::sscanf(line.c_str(), "Uid: %ld", &uid) == 1) {
                return uid;
            }
        }
        return -1;
    }

    const DoctorContext& c_;
    fs::path root_;
};

// Finds a record line that equals the text from end to end: "G:uaccess" is not found in
// "G:uaccess2" or in "XG:uaccess". A hit inside a longer line only moves the search on.
bool HasLine(const std::string& record, std::string_view line) {
    std::size_t pos = 0;
    while ((pos = record.find(line, pos)) != std::string::npos) {
        const bool starts = pos == 0 || record[pos - 1] == '\n';
        const std::size_t after = pos + line.size();
        if (starts && (after == record.size() || record[after] == '\n')) {
            return true;
        }
        pos = after;
    }
    return false;
}

std::string GroupName(unsigned gid) {
    if (const group* g = getgrgid(gid)) {
        return g->gr_name;
    }
    return std::to_string(gid);
}

// Bit 8 is the owner's read bit and bit 0 the others' execute bit, and (8 - bit) % 3 picks the
// letter: 0660 gives "rw-rw----". Set-id and sticky bits are not shown.
std::string ModeText(mode_t mode) {
    std::string text;
    const char letters[] = "rwx";
    for (int bit = 8; bit >= 0; --bit) {
        text += (mode >> bit & 1) ? letters[(8 - bit) % 3] : '-';
    }
    return text;
}

struct PortToCheck {
    std::string shown; // the path as the user knows it
    fs::path actual;   // below the root
    std::string model;
    std::string ttyName; // empty for a stand-in reader
};

// Applies the checks in order and gathers their findings in report_. The helpers append and do not
// stop the run, so it can name several independent obstacles. Run moves the report out, so an
// object serves for one call.
class Doctor {
public:
    explicit Doctor(const DoctorContext& context) : c_(context), tree_(context) {}

    DoctorReport Run() {
        // Looked up before the readers, because NoTty mentions brltty as a possible cause.
        brltty_ = tree_.Running("brltty");
        const std::vector<UsbReader> usb = tree_.UsbReaders();
        std::vector<PortToCheck> ports;
        for (const UsbReader& reader : usb) {
            if (reader.ttyName.empty()) {
                NoTty(reader);
                continue;
            }
            const std::string shown = "/dev/" + reader.ttyName;
            std::error_code ec;
            if (!fs::exists(tree_.At(shown), ec)) {
                Add(true, shown + " of the " + reader.model + " on USB " + reader.name +
                              " is missing although the kernel made " + reader.ttyName +
                              ": udev did not create it; check that systemd-udevd runs, then "
                              "plug the reader in again");
                continue;
            }
            ports.push_back({shown, tree_.At(shown), reader.model, reader.ttyName});
        }
        for (const DoctorContext::Port& watched : c_.watchedPorts) {
            // A reader on USB can show up in both sources. Comparing resolved paths also matches a
            // link, such as one under /dev/serial/by-id, with its /dev/ttyACM0.
            const bool known = std::any_of(ports.begin(), ports.end(), [&](const PortToCheck& p) {
                return Resolved(p.actual) == Resolved(watched.path);
            });
            if (!known) {
                // The empty ttyName marks a port not matched to a USB reader, so udev's records
                // are not asked about it.
                ports.push_back({watched.path, watched.path, watched.model, {}});
            }
        }
        // A reader on USB without a tty has its own finding already, so this one needs both lists
        // empty.
        if (usb.empty() && ports.empty()) {
            Add(true, "no reader on USB with vendor id " + Hex4(c_.vid) +
                          ": plug a VRN-418 or VRK-652 in (lsusb lists what is on USB); readers "
                          "with another vendor id need --vid HHHH");
        }
        for (const PortToCheck& port : ports) {
            report_.readers.push_back(port.shown + " " + port.model);
            CheckPort(port);
        }
        CheckModemManager(ports);
        if (brltty_ != 0) {
            Add(false, "brltty (pid " + std::to_string(brltty_) +
                           ") is running: it claims the serial ports of some USB devices for "
                           "braille displays; if a reader's tty vanishes when it is plugged in: "
                           "sudo systemctl mask --now brltty-udev.service");
        }
        CheckDisplay();
        return std::move(report_);
    }

private:
    void Add(bool blocks, std::string text) {
        report_.findings.push_back({blocks, std::move(text)});
    }

    void NoTty(const UsbReader& reader) {
        std::string text = "the " + reader.model + " on USB " + reader.name +
                           " has no serial port (tty): the kernel's cdc_acm driver did not take "
                           "it; sudo modprobe cdc_acm, then plug the reader in again";
        if (brltty_ != 0) {
            text += "; brltty (pid " + std::to_string(brltty_) +
                    ") may have claimed it: sudo systemctl mask --now brltty-udev.service";
        }
        Add(true, std::move(text));
    }

    // Goes from the cheapest test to the real one: access rights, then the node's type, then an
    // actual open with a lock. The first failure is reported and ends the check, so a port gives
    // at most one finding here.
    void CheckPort(const PortToCheck& port) {
        const std::string what = port.shown + " (" + port.model + ")";
        if (access(port.actual.c_str(), R_OK | W_OK) != 0) {
            // Only a refusal leads to the advice on groups and udev; other errors, such as a
            // missing node, are given in the system's words.
            if (errno == EACCES || errno == EPERM) {
                NoPermission(port, what);
            } else {
                Add(true, what + " cannot be opened: " + std::strerror(errno));
            }
            return;
        }
        struct stat node {};
        if (stat(port.actual.c_str(), &node) != 0 || !S_ISCHR(node.st_mode)) {
            return; // a faked tree's node: nothing to open
        }
        // O_NONBLOCK keeps the open from waiting for a carrier signal, and O_NOCTTY keeps the port
        // from becoming this program's controlling terminal.
        const int fd = ::open(port.actual.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        // An open alone can succeed on a port another program uses, so the exclusive lock is tried
        // too, without waiting. It goes when the descriptor is closed.
        const bool opens = fd >= 0 && isatty(fd) && flock(fd, LOCK_EX | LOCK_NB) == 0;
        // Closed before the diagnosis below, so that the doctor does not hold the port itself
        // while the cause is sought.
        if (fd >= 0) {
            ::close(fd);
        }
        if (opens) {
            return;
        }
        const OpenFailure failure = DiagnoseOpenFailure(UsePortPath(port.actual.string()));
        if (failure.kind == OpenFailureKind::InUse) {
            std::string holder = "another program";
            if (failure.holder > 0) {
                const std::string name = tree_.ProcessName(failure.holder);
                holder = "pid " + std::to_string(failure.holder) +
                         (name.empty() ? std::string() : " (" + name + ")");
            }
            Add(true, what + " is held by " + holder +
                          ": end that program, or close the port in it, and try again");
            return;
        }
        Add(true, what + " cannot be opened: " + failure.reason);
    }

    void NoPermission(const PortToCheck& port, const std::string& what) {
        struct stat node {};
        stat(port.actual.c_str(), &node);
        const std::string group = GroupName(node.st_gid);
        const bool member = std::find(c_.userGroups.begin(), c_.userGroups.end(), node.st_gid) !=
                            c_.userGroups.end();
        std::string text = "no permission to open " + what + ": it is " + ModeText(node.st_mode) +
                           " for group " + group + ", " + c_.userName +
                           (member ? " is in " : " is not in ") + group;
        const bool tagged =
            !port.ttyName.empty() && (HasLine(tree_.UdevRecord(port.ttyName), "G:uaccess") ||
                                      HasLine(tree_.UdevRecord(port.ttyName), "Q:uaccess"));
        const std::string joinGroup =
            "sudo usermod -aG " + group + " " + c_.userName + " and log in again";
        // The tag decides which advice fits: with it, the login at the seat is the matter; without
        // it, an installed rule has to be applied again, and otherwise it has to be installed
        // first. Joining the group is offered in the three cases, as it does not depend on the
        // tag.
        if (tagged) {
            text += ", and udev tagged it uaccess, which opens it only to the user logged in at "
                    "the machine's seat (not over ssh or su); fix: log in at the seat, or " +
                    joinGroup;
        } else if (tree_.RuleInstalled()) {
            text += ", and the readers' udev rule is installed but gave this port no uaccess "
                    "tag; fix: plug the reader in again (or sudo udevadm trigger "
                    "--action=change), or " +
                    joinGroup;
        } else {
            text += ", and no uaccess tag: the readers' udev rule is not installed; fix: " +
                    std::string(RuleCommand) + " and plug the reader in again, or " + joinGroup;
        }
        Add(true, std::move(text));
    }

    void CheckModemManager(const std::vector<PortToCheck>& ports) {
        const long pid = tree_.RunningService("ModemManager");
        if (pid == 0) {
            return;
        }
        // A stand-in's pseudo-terminal is never probed; a reader's tty is kept off by the rule.
        bool usbPort = false;
        // Starts true and stays so only while the ttys seen carry the property: of two readers
        // with one marked, the result is false.
        bool keptOff = true;
        for (const PortToCheck& port : ports) {
            if (!port.ttyName.empty()) {
                usbPort = true;
                keptOff =
                    keptOff && HasLine(tree_.UdevRecord(port.ttyName), "E:ID_MM_DEVICE_IGNORE=1");
            }
        }
        // With a reader's tty present, its udev record decides; with none, the installed rule
        // stands for the readers still to be plugged in.
        if (usbPort ? keptOff : tree_.RuleInstalled()) {
            return;
        }
        Add(true, "ModemManager (pid " + std::to_string(pid) +
                      ") probes new serial ports with AT commands and holds them meanwhile, and "
                      "nothing keeps it off the readers: the udev property ID_MM_DEVICE_IGNORE=1 "
                      "does, which the readers' udev rule sets; fix: " +
                      RuleCommand + ", or sudo systemctl disable --now ModemManager");
    }

    // Both findings are warnings, because readers in serial mode answer without a display. The
    // missing display is tested first; lockLightsWork means something only when one is set.
    void CheckDisplay() {
        const std::string knock = "a reader in keyboard mode (USB HID) is woken by flashing the "
                                  "keyboard lights of the X display, so only readers in serial "
                                  "mode (USB VCP) answer here";
        if (!c_.displaySet) {
            Add(false, "no X display (DISPLAY is not set): " + knock +
                           "; fix: run from the desktop session, or set DISPLAY (e.g. "
                           "DISPLAY=:0)");
        } else if (!c_.lockLightsWork) {
            Add(false, "the X display in DISPLAY cannot be opened or lacks the XTest and XKB "
                       "extensions: " +
                           knock + "; fix: run from the desktop session's own terminal");
        }
    }

    const DoctorContext& c_;
    Tree tree_;
    DoctorReport report_;
    long brltty_ = 0;
};

} // namespace

DoctorReport Diagnose(const DoctorContext& context) {
    return Doctor(context).Run();
}

} // namespace kardiv
