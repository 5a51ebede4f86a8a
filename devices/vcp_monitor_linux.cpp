/*
 * Finds readers from two sources, udev's serial ports and descriptor files in a folder, and
 * reports both through the same insert and remove callbacks. SetActive registers the sources on
 * one epoll descriptor and then scans for what is already there; after that the caller waits with
 * WaitForEvents and handles what came with ProcessEvents. The map of present readers, keyed by
 * sysfs path or by prefixed file name, keeps a reader seen twice from being inserted twice.
 * Callbacks run inside SetActive and ProcessEvents, on the caller's thread.
 */
#include "vcp_monitor_linux.h"

#include "port_table.h"
#include "reader_ids.h"
#include "trace_log.h"
#include "virtual_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <libudev.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <tuple>
#include <unistd.h>

namespace kardiv {

namespace {

// Keeps the keys of virtual readers apart from those of udev devices, which are absolute sysfs
// paths.
const std::string VirtualPrefix = "virtual:";

// Changes ASCII letters only, so the result does not depend on the locale: 'a' is 97 and becomes
// 65, 'A'.
std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 32);
        }
    }
    return text;
}

// udev answers null for an attribute the device lacks; that becomes an empty string here.
std::string SysAttr(udev_device* device, const char* name) {
    const char* value = udev_device_get_sysattr_value(device, name);
    return value ? value : "";
}

// An attribute that is missing or does not parse counts as 0.
std::uint16_t HexAttr(udev_device* device, const char* name) {
    return ParseUsbId(SysAttr(device, name)).value_or(0);
}

bool EndsWith(const std::string& text, const std::string& tail) {
    // The length is compared first, since the unsigned subtraction below would wrap for a text
    // shorter than the tail.
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

// A failed epoll_create1 leaves -1 here, which Register later turns into a failed registration.
TLinuxVCPMonitor::TLinuxVCPMonitor(std::string folder, bool udevToo)
    : virtualFolder(std::move(folder)), useUdev(udevToo), epollFd(epoll_create1(EPOLL_CLOEXEC)) {}

TLinuxVCPMonitor::~TLinuxVCPMonitor() {
    // Gives back the port numbers of readers still present; OnRemove is not called for them.
    for (const auto& [key, found] : present) {
        ClearPortPath(found.attributes.Com);
    }
    for (const auto& [fd, owner] : ownerFds) {
        close(fd);
    }
    if (inotifyFd >= 0) {
        close(inotifyFd);
    }
    if (udevMonitor) {
        udev_monitor_unref(udevMonitor);
    }
    if (udevContext) {
        udev_unref(udevContext);
    }
    if (epollFd >= 0) {
        close(epollFd);
    }
}

// Switching off does nothing. A further activation does not register again but does scan again,
// and Arrived drops the readers already known.
void TLinuxVCPMonitor::SetActive(bool value) {
    if (!value) {
        return;
    }
    Status = "Active";
    if (!registered) {
        registered = true;
        if (!Register()) {
            Status = "Register Fail";
            return;
        }
    }
    // Scanning after registering leaves no gap: a reader plugged in between is caught by the scan,
    // by its queued event, or by both, and the present map settles the last case.
    ScanUdev();
    ScanVirtual();
}

void TLinuxVCPMonitor::AddToEpoll(int fd) {
    epoll_event event{};
    // Without edge triggering, a descriptor is reported again as long as it has something unread.
    // The descriptor stored with the event tells ProcessEvents which source it is.
    event.events = EPOLLIN;
    event.data.fd = fd;
    epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event);
}

// One working source is enough for success; one that fails is released and left out.
bool TLinuxVCPMonitor::Register() {
    if (epollFd < 0) {
        return false;
    }
    if (useUdev && (udevContext = udev_new()) != nullptr) {
        // The "udev" source delivers events after udev has applied its rules, unlike the raw
        // "kernel" one.
        udevMonitor = udev_monitor_new_from_netlink(udevContext, "udev");
        if (udevMonitor &&
            udev_monitor_filter_add_match_subsystem_devtype(udevMonitor, "tty", nullptr) == 0 &&
            udev_monitor_enable_receiving(udevMonitor) == 0) {
            AddToEpoll(udev_monitor_get_fd(udevMonitor));
        } else if (udevMonitor) {
            // The unref call returns null, so the monitor counts as absent from here on.
            udevMonitor = udev_monitor_unref(udevMonitor);
        }
    }
    if (!virtualFolder.empty()) {
        // Nonblocking, because ReadInotify reads until nothing is left and would otherwise hang on
        // its last read.
        inotifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (inotifyFd >= 0 &&
            inotify_add_watch(inotifyFd, virtualFolder.c_str(),
                              IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM) >= 0) {
            AddToEpoll(inotifyFd);
        } else if (inotifyFd >= 0) {
            close(inotifyFd);
            inotifyFd = -1;
        }
    }
    return udevMonitor != nullptr || inotifyFd >= 0;
}

void TLinuxVCPMonitor::ScanUdev() {
    if (!udevContext) {
        return;
    }
    udev_enumerate* enumerate = udev_enumerate_new(udevContext);
    udev_enumerate_add_match_subsystem(enumerate, "tty");
    // A device udev is still working on may not have its access rule yet; its "add" event
    // follows once it has.
    udev_enumerate_add_match_is_initialized(enumerate);
    udev_enumerate_scan_devices(enumerate);
    // The names belong to the enumeration, so they are copied before it is released.
    std::vector<std::string> paths;
    udev_list_entry* entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
        paths.emplace_back(udev_list_entry_get_name(entry));
    }
    udev_enumerate_unref(enumerate);
    for (const auto& path : paths) {
        // Null when the device went away since the scan; it is then passed over.
        if (udev_device* tty = udev_device_new_from_syspath(udevContext, path.c_str())) {
            FoundUdevDevice(tty);
            udev_device_unref(tty);
        }
    }
}

void TLinuxVCPMonitor::ScanVirtual() {
    DIR* dir = virtualFolder.empty() ? nullptr : opendir(virtualFolder.c_str());
    if (!dir) {
        return;
    }
    // Announced first, offered first: by modification time, then by the announcer's numbering.
    std::vector<std::tuple<std::int64_t, std::size_t, std::string>> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat st {};
        // lstat does not follow links, so a symbolic link is left out even when it points to a
        // regular file.
        if (name[0] != '.' && EndsWith(name, VirtualReaderSuffix) &&
            lstat((virtualFolder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            // The length comes before the name so that numbers sort by value: at equal times
            // "123-2" precedes "123-10", which plain text order would reverse.
            names.emplace_back(std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec,
                               name.size(), name);
        }
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const auto& [time, size, name] : names) {
        FoundVirtual(name);
    }
}

void TLinuxVCPMonitor::FoundUdevDevice(udev_device* tty) {
    // A serial port with no USB device above it, such as one built into the board, is dropped
    // below. Parents are borrowed from tty and must not be released here.
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_device");
    const char* node = udev_device_get_devnode(tty);
    if (!usb || !node) {
        return;
    }
    TFound found;
    found.tty = node;
    found.product = SysAttr(usb, "product");
    T_Attributes& a = found.attributes;
    a.Vid = HexAttr(usb, "idVendor");
    a.Pid = HexAttr(usb, "idProduct");
    a.Revision = HexAttr(usb, "bcdDevice");
    a.Mi = -1;
    // A composite device (serial port beside a keyboard) names the interface the port is on.
    udev_device* usbInterface =
        udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_interface");
    // atoi skips leading blanks and gives 0 for a missing attribute, so Mi then stays -1.
    if (usbInterface && std::atoi(SysAttr(usb, "bNumInterfaces").c_str()) > 1) {
        a.Mi = static_cast<std::int16_t>(HexAttr(usbInterface, "bInterfaceNumber"));
    }
    // The sysfs name is the port path, such as "1-2.3". For a unit without a serial number it is
    // also the instance id, which therefore changes when the unit moves to another socket.
    const std::string usbPath = udev_device_get_sysname(usb);
    a.LocationInformation = "usb " + usbPath;
    const std::string serial = SysAttr(usb, "serial");
    // The serial number as the device gives it: two units may differ only in case.
    a.InstanceId = serial.empty() ? usbPath : serial;
    a.SerialMadeUp = serial.empty();
    Arrived(udev_device_get_syspath(tty), std::move(found));
}

void TLinuxVCPMonitor::FoundVirtual(const std::string& name) {
    const std::string path = virtualFolder + "/" + name;
    const auto reader = ReadDescriptorFile(path);
    if (!reader) {
        return;
    }
    // The announcer's process handle is taken while its lock still shows it alive: the handle
    // then cannot belong to a later process that was given the same number.
    WatchOwner(reader->Owner);
    if (!ReadDescriptorFile(path)) {
        return;
    }
    TFound found;
    found.tty = reader->TtyPath;
    found.owner = reader->Owner;
    T_Attributes& a = found.attributes;
    a.Vid = reader->Vid;
    a.Pid = reader->Pid;
    a.Revision = reader->Revision;
    a.Mi = -1;
    // A stand-in given a port path stands in for a reader in that socket of a hub.
    a.LocationInformation =
        reader->Location.empty() ? "virtual " + reader->TtyPath : "usb " + reader->Location;
    // Without a serial number the file name up to its first dot serves: "1234-1.reader" gives
    // "1234-1".
    a.InstanceId =
        reader->SerialNumber.empty() ? name.substr(0, name.find('.')) : reader->SerialNumber;
    a.SerialMadeUp = reader->SerialNumber.empty();
    Arrived(VirtualPrefix + name, std::move(found));
}

// Compares without regard to case and returns the first match, or -1 for a model not watched. The
// index also picks the entry in FriendlyNames.
int TLinuxVCPMonitor::WatchedIndex(std::uint16_t vid, std::uint16_t pid) const {
    const std::string id = Upper(FormatHardwareId(vid, pid));
    for (std::size_t i = 0; i < HardwareIds.size(); ++i) {
        if (Upper(HardwareIds[i]) == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TLinuxVCPMonitor::Arrived(const std::string& key, TFound found) {
    T_Attributes& a = found.attributes;
    const int index = WatchedIndex(a.Vid, a.Pid);
    // Checked before a port number is taken, so devices that are not watched and repeats use none
    // up.
    if (index < 0 || present.count(key) != 0) {
        return;
    }
    a.Path = found.tty;
    // Port numbers end at COM99: a reader beyond them is listed by its path alone, which a
    // station opens, while a program that opens ports by number passes it by.
    a.Com = static_cast<std::uint16_t>(UsePortPath(found.tty));
    if (a.Com == 0) {
        Write_Log(3, "No COM number free for " + found.tty);
    }
    // The name is the configured one, else that of the model, else the product text, else a
    // general one. The port follows: "USB Serial Device (COM7)", or the device path in the
    // brackets when no number was free.
    std::string name = FriendlyNames[static_cast<std::size_t>(index)];
    if (name.empty()) {
        name = ReaderModelName(a.Pid);
    }
    if (name.empty()) {
        name = found.product.empty() ? "USB Serial Device" : found.product;
    }
    a.FriendlyName = name + " (" + (a.Com != 0 ? "COM" + std::to_string(a.Com) : found.tty) + ")";
    // Stored before the callback runs, so a handler already finds the reader among those present.
    present[key] = found;
    Device.Attributes = a;
    if (OnInsert) {
        OnInsert(Device);
    }
}

// The key must be present, since at() throws otherwise. The reader keeps the port number and name
// from its first arrival.
void TLinuxVCPMonitor::ArrivedAgain(const std::string& key) {
    Device.Attributes = present.at(key).attributes;
    if (OnInsertAgain) {
        OnInsertAgain(Device);
    }
}

// An unknown key is ignored. That is normal for a virtual reader, whose file removal and process
// end may both be reported; the second finds nothing.
void TLinuxVCPMonitor::Left(const std::string& key) {
    const auto it = present.find(key);
    if (it == present.end()) {
        return;
    }
    // Copied because erasing destroys the entry, while its attributes are still needed.
    const TFound found = it->second;
    present.erase(it);
    Device.Attributes = found.attributes;
    if (OnRemove) {
        OnRemove(Device);
    }
    // The number is released only after the callback, so a handler can still look the port up and
    // no other reader is given its number meanwhile.
    if (found.attributes.Com != 0) {
        ClearPortPath(found.attributes.Com);
    }
}

PortAccess TLinuxVCPMonitor::PortProblem(int com) const {
    const std::string path = PortPath(com);
    // A number with no path is no fault here, just like a port that may be read and written.
    // access only asks for the rights and does not open the port.
    if (path.empty() || access(path.c_str(), R_OK | W_OK) == 0) {
        return {};
    }
    return {errno == EACCES ? PortFault::NoPermission : PortFault::SystemError, path, errno};
}

void TLinuxVCPMonitor::WatchOwner(long owner) {
    // One handle per process is enough, however many readers it announces.
    for (const auto& [fd, pid] : ownerFds) {
        if (pid == owner) {
            return;
        }
    }
    // The announcer may die without removing its descriptor; its process handle tells.
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, owner, 0));
    if (fd >= 0) {
        ownerFds[fd] = owner;
        AddToEpoll(fd);
    }
}

void TLinuxVCPMonitor::OwnerEnded(int pidfd) {
    const long owner = ownerFds[pidfd];
    ownerFds.erase(pidfd);
    // The handle of an ended process stays readable, so leaving it in the set would keep
    // ProcessEvents looping.
    epoll_ctl(epollFd, EPOLL_CTL_DEL, pidfd, nullptr);
    close(pidfd);
    // The keys are gathered first because Left erases from the map this loop walks through.
    std::vector<std::string> gone;
    for (const auto& [key, found] : present) {
        if (found.owner == owner) {
            gone.push_back(key);
        }
    }
    for (const auto& key : gone) {
        Left(key);
    }
}

void TLinuxVCPMonitor::ReadUdev() {
    udev_device* device = udev_monitor_receive_device(udevMonitor);
    if (!device) {
        return;
    }
    const std::string action = udev_device_get_action(device) ? udev_device_get_action(device) : "";
    const std::string key = udev_device_get_syspath(device);
    // Such an event may be one queued while the scan was finding the device; it is passed on as a
    // repeat and takes no second port number.
    if (action == "add" && present.count(key) != 0) {
        ArrivedAgain(key);
    } else if (action == "add") {
        FoundUdevDevice(device);
    } else if (action == "remove") {
        // Only the key is used, since the attributes can no longer be read once the device is
        // gone; Left has them stored.
        Left(key);
    }
    udev_device_unref(device);
}

void TLinuxVCPMonitor::ReadInotify() {
    // Aligned because the bytes are read in place as event structures.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = read(inotifyFd, buffer, sizeof buffer);
        // With nothing left the nonblocking read fails, which ends the loop.
        if (got <= 0) {
            return;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Records vary in length: a 16-byte header, then the name padded with zeros.
            // "a.reader" takes 16 bytes with its padding, so the next record starts 32 bytes on.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // An event without a name, such as a queue overflow, is skipped by the test below.
            const std::string name = event->len ? event->name : "";
            if (name.empty() || name[0] == '.' || !EndsWith(name, VirtualReaderSuffix)) {
                continue;
            }
            if (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) {
                FoundVirtual(name);
            } else {
                // The remaining masks are deletion and moving away, and either ends the reader.
                Left(VirtualPrefix + name);
            }
        }
    }
}

void TLinuxVCPMonitor::ProcessEvents() {
    epoll_event events[8];
    int count;
    // The timeout of 0 means this never waits. At most 8 events come per round, and the loop goes
    // on until none are ready.
    while ((count = epoll_wait(epollFd, events, 8, 0)) > 0) {
        for (int i = 0; i < count; ++i) {
            const int fd = events[i].data.fd;
            if (fd == inotifyFd) {
                ReadInotify();
            } else if (udevMonitor && fd == udev_monitor_get_fd(udevMonitor)) {
                ReadUdev();
            } else if (ownerFds.count(fd) != 0) {
                OwnerEnded(fd);
            }
        }
    }
}

bool TLinuxVCPMonitor::WaitForEvents(int timeoutMs) {
    // An epoll descriptor is itself readable while it has events ready, so this waits for all
    // sources without taking anything from them. A timeout and an error both give false.
    pollfd p{epollFd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) > 0;
}

std::unique_ptr<TVCP_Monitor> CreateVCPMonitor() {
    // VirtualReaderFolder may return an empty string, and the monitor then watches udev alone.
    return std::make_unique<TLinuxVCPMonitor>(VirtualReaderFolder(), true);
}

} // namespace kardiv
