// The doctor's findings, each shown with a faked tree of sysfs, udev's records, /dev and /proc.
#include "doctor_findings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kardiv {
namespace {

namespace fs = std::filesystem;

// A machine's tree below a temporary folder, shaped as the kernel and udev lay it out.
class FakeTree {
public:
    FakeTree() {
        // mkdtemp overwrites the X's in place, so the name must be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/kardiv-doctor-XXXXXX";
        root = mkdtemp(name);
    }
    // remove_all deletes symbolic links without following them, so the links in the tree cannot
    // lead it elsewhere.
    ~FakeTree() { fs::remove_all(root); }
    FakeTree(const FakeTree&) = delete;
    FakeTree& operator=(const FakeTree&) = delete;

    void Write(const std::string& path, const std::string& text) {
        // Paths are joined as strings because fs::path's "/" would drop root when the right side
        // is absolute, and the file would land in the real /sys or /proc.
        fs::create_directories(fs::path(root + path).parent_path());
        std::ofstream(root + path) << text;
    }
    // A USB device of that vendor and product on bus port "1-1", with its tty when given.
    void UsbDevice(const std::string& vid, const std::string& pid, const std::string& tty = "") {
        // The place is fixed, so a tree takes one USB device: a second call would throw when it
        // made the same links again.
        const std::string device = "/sys/devices/pci0000:00/usb1/1-1";
        // The newline is there because sysfs ends its attribute texts with one.
        Write(device + "/idVendor", vid + "\n");
        Write(device + "/idProduct", pid + "\n");
        Link("/sys/bus/usb/devices/1-1", "../../../devices/pci0000:00/usb1/1-1");
        if (!tty.empty()) {
            const std::string node = device + "/1-1:1.0/tty/" + tty;
            // This device number also names udev's record of the tty, /run/udev/data/c166:0, which
            // some cases write; the two must agree.
            Write(node + "/dev", "166:0\n");
            // The link lies inside node, so "../.." leads to the interface folder 1-1:1.0, whose
            // parent holds idVendor and idProduct.
            Link(node + "/device", "../..");
            Link("/sys/class/tty/" + tty, "../../devices/pci0000:00/usb1/1-1/1-1:1.0/tty/" + tty);
        }
        // A tty of something else, which the doctor must not take for a reader's.
        Write("/sys/devices/platform/serial8250/tty/ttyS0/dev", "4:64\n");
        Link("/sys/class/tty/ttyS0", "../../devices/platform/serial8250/tty/ttyS0");
    }
    // A process run by root unless another user is given.
    void Process(int pid, const std::string& name, int uid = 0) {
        const std::string folder = "/proc/" + std::to_string(pid);
        Write(folder + "/comm", name + "\n");
        const std::string id = std::to_string(uid);
        // The four numbers are the real, effective, saved and file system user ids, tab-separated
        // as in /proc.
        Write(folder + "/status",
              "Name:\t" + name + "\nUid:\t" + id + "\t" + id + "\t" + id + "\t" + id + "\n");
    }

    std::string root;

private:
    void Link(const std::string& at, const std::string& target) {
        fs::create_directories(fs::path(root + at).parent_path());
        // Targets are relative, so they resolve below root. The target need not exist yet when the
        // link is made.
        fs::create_directory_symlink(target, root + at);
    }
};

// make fills an empty tree; expected must match all findings in their order, and readers the ports
// reported as usable with their models.
struct Case {
    const char* name;
    std::function<void(FakeTree&)> make;
    // The findings' lines, "problem: " or "warning: " in front.
    std::vector<std::string> expected;
    std::vector<std::string> readers;
};

std::vector<std::string> Lines(const DoctorReport& report) {
    std::vector<std::string> lines;
    for (const Finding& f : report.findings) {
        // The prefix puts the blocks flag into the compared text, so a finding of the wrong
        // severity fails as well.
        lines.push_back((f.blocks ? "problem: " : "warning: ") + f.text);
    }
    return lines;
}

// The texts name the port and process ids that the cases set up: 1-1, 512 and 90 must be changed
// in both places.
const std::string NoTty = "problem: the VRK-652 on USB 1-1 has no serial port (tty): the kernel's "
                          "cdc_acm driver did not take it; sudo modprobe cdc_acm, then plug the "
                          "reader in again";
const std::string ModemManager =
    "problem: ModemManager (pid 512) probes new serial ports with AT commands and holds them "
    "meanwhile, and nothing keeps it off the readers: the udev property ID_MM_DEVICE_IGNORE=1 "
    "does, which the readers' udev rule sets; fix: sudo scripts/install-udev-rule.sh (or install "
    "the kardiv package), or sudo systemctl disable --now ModemManager";
const std::string Brltty = "warning: brltty (pid 90) is running: it claims the serial ports of "
                           "some USB devices for braille displays; if a reader's tty vanishes "
                           "when it is plugged in: sudo systemctl mask --now brltty-udev.service";

TEST(DoctorFindings, EachFindingFromAFakedTree) {
    // The cases follow a reader's way to use: on USB at all, then with a tty in sysfs, then with a
    // node in /dev, then free of ModemManager. A reader missing its tty or node gives a problem
    // and is not listed in readers.
    const Case cases[] = {
        {"nothing on USB",
         [](FakeTree& t) { t.UsbDevice("1d6b", "0002"); },
         {"problem: no reader on USB with vendor id F0CA: plug a VRN-418 or VRK-652 in (lsusb "
          "lists what is on USB); readers with another vendor id need --vid HHHH"},
         {}},
        {"a reader without its tty", [](FakeTree& t) { t.UsbDevice("f0ca", "0652"); }, {NoTty}, {}},
        {"a reader without its tty while brltty runs",
         [](FakeTree& t) {
             t.UsbDevice("f0ca", "0652");
             // Running brltty shows up twice: as a likely cause added to the missing tty's
             // problem, and as a warning of its own.
             t.Process(90, "brltty");
         },
         {NoTty + "; brltty (pid 90) may have claimed it: sudo systemctl mask --now "
                  "brltty-udev.service",
          Brltty},
         {}},
        {"a tty without its device node",
         [](FakeTree& t) { t.UsbDevice("f0ca", "0418", "ttyACM0"); },
         {"problem: /dev/ttyACM0 of the VRN-418 on USB 1-1 is missing although the kernel made "
          "ttyACM0: udev did not create it; check that systemd-udevd runs, then plug the reader "
          "in again"},
         {}},
        {"a usable reader",
         [](FakeTree& t) {
             t.UsbDevice("f0ca", "0652", "ttyACM0");
             // An empty regular file is enough to stand in for the device node.
             t.Write("/dev/ttyACM0", "");
         },
         {},
         {"/dev/ttyACM0 VRK-652"}},
        {"ModemManager with nothing keeping it off",
         [](FakeTree& t) {
             t.UsbDevice("f0ca", "0652", "ttyACM0");
             t.Write("/dev/ttyACM0", "");
             // Lines starting with E: hold udev properties and those with G: tags. This record
             // exists but lacks ID_MM_DEVICE_IGNORE, so the reader is unprotected.
             t.Write("/run/udev/data/c166:0", "E:ID_VENDOR_ID=f0ca\nG:uaccess\n");
             // Only pid 512 may be reported: 300 has the right name but not root's id, and 7 runs
             // as root but its name merely begins with ModemManager.
             t.Process(512, "ModemManager");
             t.Process(300, "ModemManager", 1000);
             t.Process(7, "ModemManagerX");
         },
         {ModemManager},
         {"/dev/ttyACM0 VRK-652"}},
        // Anyone may name a program so; the service is the one the system runs as root.
        {"a user's program under ModemManager's name",
         [](FakeTree& t) {
             t.UsbDevice("f0ca", "0652", "ttyACM0");
             t.Write("/dev/ttyACM0", "");
             t.Write("/run/udev/data/c166:0", "E:ID_VENDOR_ID=f0ca\nG:uaccess\n");
             t.Process(300, "ModemManager", 1000);
         },
         {},
         {"/dev/ttyACM0 VRK-652"}},
        {"ModemManager kept off by the rule's property",
         [](FakeTree& t) {
             t.UsbDevice("f0ca", "0652", "ttyACM0");
             t.Write("/dev/ttyACM0", "");
             // The property alone silences the finding, although the service runs as root just as
             // in the case that reports it.
             t.Write("/run/udev/data/c166:0", "E:ID_MM_DEVICE_IGNORE=1\nG:uaccess\n");
             t.Process(512, "ModemManager");
         },
         {},
         {"/dev/ttyACM0 VRK-652"}},
        {"ModemManager with no reader in but the rule installed",
         [](FakeTree& t) {
             // With no reader plugged in there is no udev record to consult, so the installed rule
             // file answers instead. It is empty here: its presence is enough.
             t.Write("/usr/lib/udev/rules.d/70-kardiv-readers.rules", "");
             t.Process(512, "ModemManager");
         },
         {"problem: no reader on USB with vendor id F0CA: plug a VRN-418 or VRK-652 in (lsusb "
          "lists what is on USB); readers with another vendor id need --vid HHHH"},
         {}},
    };
    for (const Case& c : cases) {
        // Each case gets its own tree, removed at the end of the pass, so nothing leaks into the
        // next case.
        FakeTree tree;
        c.make(tree);
        DoctorContext context;
        context.root = tree.root;
        // sysfs holds the id as lowercase hex text, "f0ca", while the findings print it in
        // capitals.
        context.vid = 0xF0CA;
        context.userName = "tech";
        // Keeps the display warning out of each case's expected lines; the test below covers it.
        context.displaySet = true;
        const DoctorReport report = Diagnose(context);
        EXPECT_EQ(Lines(report), c.expected) << c.name;
        EXPECT_EQ(report.readers, c.readers) << c.name;
    }
}

// The knock of a reader in keyboard mode needs the X display's lights; without them only
// readers in serial mode answer, which does not keep every reader from use.
TEST(DoctorFindings, DisplayForTheKnock) {
    // The tree holds a usable reader, so the findings can come only from the display settings.
    FakeTree tree;
    tree.UsbDevice("f0ca", "0652", "ttyACM0");
    tree.Write("/dev/ttyACM0", "");
    DoctorContext context;
    context.root = tree.root;
    context.vid = 0xF0CA;
    context.displaySet = false;
    EXPECT_EQ(Lines(Diagnose(context)),
              (std::vector<std::string>{
                  "warning: no X display (DISPLAY is not set): a reader in keyboard mode (USB "
                  "HID) is woken by flashing the keyboard lights of the X display, so only "
                  "readers in serial mode (USB VCP) answer here; fix: run from the desktop "
                  "session, or set DISPLAY (e.g. DISPLAY=:0)"}));
    context.displaySet = true;
    // The display is now named but its lights cannot be used, which must give a different text
    // from an unset DISPLAY.
    context.lockLightsWork = false;
    const DoctorReport report = Diagnose(context);
    // Exactly one finding is required before the lines below index into the list.
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_FALSE(report.findings[0].blocks);
    EXPECT_EQ(report.findings[0].text.rfind("the X display in DISPLAY cannot be opened", 0), 0u);
}

} // namespace
} // namespace kardiv
