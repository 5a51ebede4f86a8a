// Virtual readers: a reader stand-in announces itself with a descriptor file in a per-user runtime
// folder, and the Linux device watch treats it as a plugged-in reader until the file goes or its
// owner process ends.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace kardiv {

struct TVirtualReader {
    std::uint16_t Vid = 0;
    std::uint16_t Pid = 0;
    std::uint16_t Revision = 0;
    std::string SerialNumber;
    std::string TtyPath; // the port's device path, absolute
    long Owner = 0;      // process id of the announcer
    // The USB port path the device watch reports it at ("1-2.3"); empty: its tty names it.
    // Descriptors of stand-ins from before the path was announced have none.
    std::string Location{};

    bool operator==(const TVirtualReader&) const = default;
};

inline constexpr const char* VirtualReaderSuffix = ".reader";

// $XDG_RUNTIME_DIR/kardiv/readers, or /tmp/kardiv-<uid>/readers; made private to the user when
// missing. Empty when no folder that only this user can write is to be had.
std::string VirtualReaderFolder();

std::string FormatDescriptor(const TVirtualReader& reader);
// Empty for a malformed descriptor.
std::optional<TVirtualReader> ParseDescriptor(const std::string& text);

// Reads a descriptor file: empty when it is not a regular file, malformed, not this user's, not
// locked by a living announcer, or when its tty is not a pseudo-terminal slave of this user (any
// other device, the user's /dev/tty included, would be taken over as a reader's port).
std::optional<TVirtualReader> ReadDescriptorFile(const std::string& path);

// True for a pseudo-terminal slave owned by this user, named directly (not through a link).
bool OwnPseudoTerminal(const std::string& path);

// Publishes a reader while it lives: the descriptor appears whole (written aside, then renamed),
// stays locked while this object lives (the proof, to a watcher, that the announcer still runs)
// and is removed again by the destructor.
class TVirtualReaderAnnouncement {
public:
    // Owner is set to this process. Throws std::runtime_error when it cannot be published.
    explicit TVirtualReaderAnnouncement(TVirtualReader reader, std::string folder = "");
    TVirtualReaderAnnouncement(const TVirtualReaderAnnouncement&) = delete;
    TVirtualReaderAnnouncement& operator=(const TVirtualReaderAnnouncement&) = delete;
    ~TVirtualReaderAnnouncement();

    const std::string& Path() const { return path; }

private:
    std::string path;
    int lockFd = -1;
};

} // namespace kardiv
