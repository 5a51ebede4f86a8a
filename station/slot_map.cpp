/*
 * Reads a slot map into a lookup from location to label. Load checks what the path is, reads at
 * most MaxSlotMapSize bytes and hands the text to Parse, which walks it line by line and throws
 * SlotMapError at the first wrong one, so a map is returned whole or not at all. Label then
 * answers from the finished map.
 */
#include "slot_map.h"

#include "bounded_file.h"

#include <cstring>
#include <filesystem>
#include <utility>

namespace kardiv {
namespace {

// The result is a view into the caller's text, empty when there is nothing but blanks. For " slot
// 3\r" the first kept index is 1 and the last 6, so 6 - 1 + 1 = 6 characters remain: "slot 3".
std::string_view Trimmed(std::string_view text) {
    // '\r' goes too: a map written on Windows ends its lines in "\r\n".
    constexpr std::string_view Space = " \t\r";
    const auto first = text.find_first_not_of(Space);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(Space) - first + 1);
}

// C0 controls, DEL, and the C1 controls as UTF-8 writes them (C2 80 to C2 9F).
bool HasControlByte(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        // C2 80 to C2 9F is found by the top three bits of the second byte: 0x85 & 0xE0 is 0x80, a
        // control, while 0xA0 & 0xE0 is 0xA0, so a no-break space passes.
        if (b < 0x20 || b == 0x7F ||
            (b == 0xC2 && i + 1 < text.size() &&
             (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80)) {
            return true;
        }
    }
    return false;
}

} // namespace

SlotMap SlotMap::Load(const std::string& path) {
    std::error_code ec;
    // With the error_code overload a failed check does not throw; it gives false, and the read
    // below reports the trouble.
    if (std::filesystem::is_directory(path, ec)) {
        throw SlotMapError(path + ": a folder, not a slot map");
    }
    const BoundedFileRead read =
        ReadBoundedFile(path, MaxSlotMapSize, BoundedFileKinds::RegularOnly);
    switch (read.fault) {
    case BoundedFileFault::None:
        return Parse(read.text, path);
    case BoundedFileFault::CannotOpen:
        throw SlotMapError(path + ": cannot read the slot map: " + std::strerror(read.error));
    case BoundedFileFault::CannotRead:
        break;
    case BoundedFileFault::NotRegular:
        throw SlotMapError(path + ": not a regular file, so not a slot map");
    case BoundedFileFault::TooLarge:
        throw SlotMapError(path + ": too large for a slot map");
    }
    throw SlotMapError(path + ": cannot read the slot map");
}

SlotMap SlotMap::Parse(std::string_view text, const std::string& name) {
    // A byte order mark that an editor on Windows puts first is no part of the first line.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    SlotMap map;
    std::map<std::string, int, std::less<>> locationLine;
    std::map<std::string, std::pair<int, std::string>, std::less<>> labelSeen; // line, location
    int number = 0;
    while (!text.empty()) {
        ++number;
        const auto end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        // The last line may lack its '\n'. end is then npos, and npos + 1 would wrap to 0,
        // removing nothing and looping forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const auto fail = [&](const std::string& why) {
            throw SlotMapError(name + ":" + std::to_string(number) + ": " + why);
        };
        // The first '=' divides the line, so a label may hold more of them: "A=B=C" gives location
        // "A" and label "B=C".
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            fail("expected LOCATION = LABEL");
        }
        const std::string location(Trimmed(line.substr(0, eq)));
        const std::string label(Trimmed(line.substr(eq + 1)));
        if (location.empty()) {
            fail("no location before '='");
        }
        // Checked before any message quotes the line's text.
        if (HasControlByte(location) || HasControlByte(label)) {
            fail("a control byte in the line (a label is shown on a terminal)");
        }
        if (label.empty()) {
            fail("the label of " + location + " is empty");
        }
        if (const auto seen = locationLine.find(location); seen != locationLine.end()) {
            fail(location + " is already given on line " + std::to_string(seen->second));
        }
        if (const auto seen = labelSeen.find(label); seen != labelSeen.end()) {
            fail("the label " + label + " is already given to " + seen->second.second +
                 " on line " + std::to_string(seen->second.first));
        }
        locationLine[location] = number;
        labelSeen[label] = {number, location};
        map.labels_[location] = label;
    }
    return map;
}

// Parse refuses empty labels, so an empty string from a parsed map means the location is not in
// it.
std::string SlotMap::Label(std::string_view location) const {
    const auto found = labels_.find(location);
    return found == labels_.end() ? std::string() : found->second;
}

} // namespace kardiv
