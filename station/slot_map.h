// The technician's names for the sockets of a hub: a small text file of "location = label" lines
// (the USB location as the station shows it, and the name written on the hub), so that a unit's
// line and row say "slot 3" rather than a port path.
#pragma once

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kardiv {

// A hub's sockets take a few hundred bytes; a file far larger is no slot map.
inline constexpr std::size_t MaxSlotMapSize = 1 << 20;

// The message names the file and, for what is wrong in it, the line: "slots.txt:4: ...".
class SlotMapError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SlotMap {
public:
    // The map in the file. Throws SlotMapError when it cannot be read or a line is wrong.
    static SlotMap Load(const std::string& path);
    // The map in text, whose errors name it as the file name. One "location = label" a line,
    // spaces around either trimmed; blank lines and lines starting with '#' are skipped (a '#'
    // later in a line is part of the label: "Port_#0002" is a location). Refused: a line
    // without '=', an empty location or label, a location or label given twice, and control
    // bytes (they would act on the terminal the label is shown on).
    static SlotMap Parse(std::string_view text, const std::string& name);

    // The label of the location; empty when the map names none.
    std::string Label(std::string_view location) const;
    bool Empty() const { return labels_.empty(); }

private:
    std::map<std::string, std::string, std::less<>> labels_;
};

} // namespace kardiv
