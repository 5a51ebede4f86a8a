#include "virtual_reader.h"

#include "reader_ids.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace kardiv {

namespace {

// A folder this user alone can write: anyone else could plant descriptors that point the
// configurator at a device of their choosing.
bool PrivateFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 022) == 0;
}

std::string Hex4(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%.4x", value);
    return text;
}

bool SafeText(const std::string& text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return true;
}

std::optional<long> ParsePid(const std::string& text) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const long pid = std::strtol(text.c_str(), nullptr, 10);
    return pid > 0 ? std::optional<long>(pid) : std::nullopt;
}

std::atomic<int> announcementCount{0};

} // namespace

std::string VirtualReaderFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string base = runtime && runtime[0] == '/' ? std::string(runtime) + "/kardiv"
                                                    : "/tmp/kardiv-" + std::to_string(getuid());
    std::string folder = base + "/readers";
    return PrivateFolder(base) && PrivateFolder(folder) ? folder : "";
}

std::string FormatDescriptor(const TVirtualReader& reader) {
    return "owner=" + std::to_string(reader.Owner) + "\nvid=" + Hex4(reader.Vid) +
           "\nproduct=" + Hex4(reader.Pid) + "\nrevision=" + Hex4(reader.Revision) +
           "\nserial=" + reader.SerialNumber + "\ntty=" + reader.TtyPath + "\n";
}

std::optional<TVirtualReader> ParseDescriptor(const std::string& text) {
    TVirtualReader reader;
    std::optional<std::uint16_t> vid, pid, revision;
    std::optional<long> owner;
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
            reader.SerialNumber = value;
        } else if (key == "tty") {
            reader.TtyPath = value;
        }
    }
    if (!owner || !vid || !pid || !revision || reader.TtyPath.empty() || reader.TtyPath[0] != '/' ||
        !SafeText(reader.TtyPath) || !SafeText(reader.SerialNumber) ||
        reader.SerialNumber.size() > 100) {
        return std::nullopt;
    }
    reader.Owner = *owner;
    reader.Vid = *vid;
    reader.Pid = *pid;
    reader.Revision = *revision;
    return reader;
}

bool ProcessAlive(long pid) {
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::optional<TVirtualReader> ReadDescriptorFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat st {};
    std::string text;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid() && st.st_size < 4096) {
        text.resize(static_cast<std::size_t>(st.st_size));
        const ssize_t got = read(fd, text.data(), text.size());
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    close(fd);
    auto reader = ParseDescriptor(text);
    if (reader && !ProcessAlive(reader->Owner)) {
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
    reader.Owner = getpid();
    const std::string name = std::to_string(reader.Owner) + "-" +
                             std::to_string(++announcementCount) + VirtualReaderSuffix;
    const std::string aside = folder + "/." + name;
    path = folder + "/" + name;
    const std::string text = FormatDescriptor(reader);
    const int fd = open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool written =
        fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) {
        close(fd);
    }
    if (!written || rename(aside.c_str(), path.c_str()) != 0) {
        unlink(aside.c_str());
        throw std::runtime_error("cannot publish the virtual reader in " + folder);
    }
}

TVirtualReaderAnnouncement::~TVirtualReaderAnnouncement() {
    unlink(path.c_str());
}

} // namespace kardiv
