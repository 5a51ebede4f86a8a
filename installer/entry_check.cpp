/*
 * Judges names taken from a package before they are used as paths, by looking at the text alone
 * and never at the disk. Entries and package names share the dots-and-blanks test, and package
 * names must also pass the device and character tests. Long texts are cut for messages.
 */
#include "entry_check.h"

#include "path_text.h"

#include <algorithm>
#include <array>

namespace kardiv {

namespace {
constexpr std::size_t kShownCharacters = 80;

bool OnlyDotsAndBlanks(std::string_view name) {
    // An empty name counts too, since nothing else is found in it.
    return name.find_first_not_of(". ") == std::string_view::npos;
}

bool IsDeviceName(std::string_view name) {
    // "NUL.txt" names the device as well: only the part before the first dot counts.
    auto stem = UpperAscii(name.substr(0, name.find('.')));
    // Blanks before the dot are dropped, so "nul .txt" is reduced to "NUL" and matches.
    while (!stem.empty() && stem.back() == ' ') {
        stem.pop_back();
    }
    constexpr std::array<std::string_view, 4> kDevices{"CON", "PRN", "AUX", "NUL"};
    if (std::find(kDevices.begin(), kDevices.end(), stem) != kDevices.end()) {
        return true;
    }
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
           stem[3] >= '1' && stem[3] <= '9';
}
} // namespace

bool NamesOneFile(std::string_view entry) {
    return entry.find_first_of("*?") == std::string_view::npos &&
           !OnlyDotsAndBlanks(FileNamePart(entry));
}

bool IsUsablePackageName(std::string_view name) {
    if (OnlyDotsAndBlanks(name) || name.find("..") != std::string_view::npos ||
        IsDeviceName(name)) {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Without the cast, accented letters could be negative where char is signed and be refused
        // as control characters.
        return static_cast<unsigned char>(c) < 32 ||
               std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos;
    });
}

std::string Abridged(std::string_view text) {
    if (text.size() <= kShownCharacters) {
        return std::string(text);
    }
    return std::string(text.substr(0, kShownCharacters)) + "...";
}

} // namespace kardiv
