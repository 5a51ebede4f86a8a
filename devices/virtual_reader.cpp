#include "virtual_reader.h"

#include "reader_ids.h"
#include "usb_location.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace kardiv {

namespace {

// A folder this user alone can write: anyone else could plant descriptors that point the
// configurator at a device of their choosing.
bool PrivateFolder(const std::string& path) {
    // A folder that already exists is accepted here and judged by the tests below.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat st {};
    // lstat does not follow a symbolic link, so a link to a folder fails. The mask 022 holds the
    // write bits of group and others: 0755 passes, 0775 does not.
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 022) == 0;
}

std::string Hex4(std::uint16_t value) {
    char text[8];
    // Pads to four digits, so 0x5e is written as "005e".
    std::snprintf(text, sizeof text, "%.4x", value);
    return text;
}

bool SafeText(const std::string& text) {
    for (char c : text) {
        // Without the cast, bytes above 0x7f, as in UTF-8 text, would be negative where char is
        // signed and be taken for control characters.
        if (static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return true;
}

// A serial number is the device's own text, any byte in it; in a descriptor of one "key=value" a
// line, its line ends and other controls are written "%0A", and "%" itself "%25".
std::string EscapedSerial(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || c == '%') {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", b);
            escaped += code;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::optional<std::string> UnescapedSerial(const std::string& text) {
    std::string serial;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            serial += text[i];
            continue;
        }
        const std::string code = text.substr(i + 1, 2);
        if (code.size() != 2 ||
            code.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) {
            return std::nullopt;
        }
        serial += static_cast<char>(std::stoi(code, nullptr, 16));
        i += 2;
    }
    return serial;
}

std::optional<long> ParsePid(const std::string& text) {
    // Nine digits fit even a 32-bit long, so strtol cannot overflow. Signs and blanks fail the
    // digit test, and 0 is refused below.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const long pid = std::strtol(text.c_str(), nullptr, 10);
    return pid > 0 ? std::optional<long>(pid) : std::nullopt;
}

// Atomic, so announcements made on several threads of one process still get different names.
std::atomic<int> announcementCount{0};

// Device group of the pseudo-terminal slaves (UNIX98_PTY_SLAVE_MAJOR and the seven after it).
constexpr unsigned PtySlaveMajor = 136;

} // namespace

std::string VirtualReaderFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A runtime folder that is not an absolute path is ignored in favour of one under /tmp named
    // after the user id.
    std::string base = runtime && runtime[0] == '/' ? std::string(runtime) + "/kardiv"
                                                    : "/tmp/kardiv-" + std::to_string(getuid());
    std::string folder = base + "/readers";
    // The outer folder goes first: mkdir makes one level at a time, and the inner folder is only
    // as private as the one around it.
    return PrivateFolder(base) && PrivateFolder(folder) ? folder : "";
}

std::string FormatDescriptor(const TVirtualReader& reader) {
    return "owner=" + std::to_string(reader.Owner) + "\nvid=" + Hex4(reader.Vid) +
           "\nproduct=" + Hex4(reader.Pid) + "\nrevision=" + Hex4(reader.Revision) +
           "\nserial=" + EscapedSerial(reader.SerialNumber) + "\ntty=" + reader.TtyPath + "\n" +
           (reader.Location.empty() ? "" : "location=" + reader.Location + "\n");
}

std::optional<TVirtualReader> ParseDescriptor(const std::string& text) {
    TVirtualReader reader;
    std::optional<std::uint16_t> vid, pid, revision;
    std::optional<long> owner;
    std::optional<std::string> serial = std::string();
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        const std::string key = line.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : line.substr(eq + 1);
        if (key == "owner") {
            owner = ParsePid(value);
        } else if (key == "vid") {
            vid = ParseUsbId(value);
        } else if (key == "product") {
            pid = ParseUsbId(value);
        } else if (key == "revision") {
            revision = ParseUsbId(value);
        } else if (key == "serial") {
            serial = UnescapedSerial(value);
        } else if (key == "tty") {
            reader.TtyPath = value;
        } else if (key == "location") {
            reader.Location = value;
        }
    }
    if (!owner || !vid || !pid || !revision || reader.TtyPath.empty() || reader.TtyPath[0] != '/' ||
        !SafeText(reader.TtyPath) || !serial || serial->size() > 100 ||
        (!reader.Location.empty() && !IsUsbPortPath(reader.Location))) {
        return std::nullopt;
    }
    reader.Owner = *owner;
    reader.SerialNumber = std::move(*serial);
    reader.Vid = *vid;
    reader.Pid = *pid;
    reader.Revision = *revision;
    return reader;
}

bool OwnPseudoTerminal(const std::string& path) {
    struct stat st {};
    const unsigned group = lstat(path.c_str(), &st) == 0 ? major(st.st_rdev) : 0;
    // If lstat failed, the mode is still 0 and the first test fails. Majors 136 to 143 pass, and a
    // symbolic link does not, as it is not followed.
    return S_ISCHR(st.st_mode) && group >= PtySlaveMajor && group < PtySlaveMajor + 8 &&
           st.st_uid == getuid();
}

std::optional<TVirtualReader> ReadDescriptorFile(const std::string& path) {
    // A FIFO or device planted under a descriptor's name would block the open or the read.
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    // The file may have been exchanged since the test above, so the flags keep the open from
    // following a link or waiting on a FIFO, and fstat then repeats the test on what was really
    // opened.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    // Stays empty when a test below fails; ParseDescriptor then returns no reader, and the
    // descriptor is closed on one common path.
    std::string text;
    // The announcer holds its descriptor locked for as long as it runs; a lock to be had means
    // it has ended, whatever process now carries its number.
    const bool announcerAlive = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (announcerAlive && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid() &&
        st.st_size < 4096) {
        text.resize(static_cast<std::size_t>(st.st_size));
        const ssize_t got = read(fd, text.data(), text.size());
        // Cut to what was really read, in case the file became shorter after fstat.
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    close(fd);
    auto reader = ParseDescriptor(text);
    if (reader && !OwnPseudoTerminal(reader->TtyPath)) {
        return std::nullopt;
    }
    return reader;
}

TVirtualReaderAnnouncement::TVirtualReaderAnnouncement(TVirtualReader reader, std::string folder) {
    if (folder.empty()) {
        folder = VirtualReaderFolder();
    }
    if (folder.empty()) {
        throw std::runtime_error("no private runtime folder for virtual readers");
    }
    // Replaces whatever owner the caller set, since the lock and the watching of the process refer
    // to this one.
    reader.Owner = getpid();
    const std::string name = std::to_string(reader.Owner) + "-" +
                             std::to_string(++announcementCount) + VirtualReaderSuffix;
    // The leading dot makes the monitor pass over the file until it is renamed. Both names are in
    // one folder, so the rename shows the complete file in a single step.
    const std::string aside = folder + "/." + name;
    path = folder + "/" + name;
    const std::string text = FormatDescriptor(reader);
    // Locked before it is renamed into view, so that no watcher ever sees it unlocked while
    // this process lives.
    lockFd = open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The lock is taken before the text is written, and a short write counts as a failure.
    const bool written =
        lockFd >= 0 && flock(lockFd, LOCK_EX | LOCK_NB) == 0 &&
        write(lockFd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (!written || rename(aside.c_str(), path.c_str()) != 0) {
        // The destructor does not run when the constructor throws, so the file and descriptor are
        // cleaned up here.
        unlink(aside.c_str());
        if (lockFd >= 0) {
            close(lockFd);
        }
        throw std::runtime_error("cannot publish the virtual reader in " + folder);
    }
}

TVirtualReaderAnnouncement::~TVirtualReaderAnnouncement() {
    // The name goes first, so the file is out of view before closing the descriptor gives up the
    // lock.
    unlink(path.c_str());
    close(lockFd);
}

} // namespace kardiv
