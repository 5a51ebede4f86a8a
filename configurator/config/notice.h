// What the engine reports to the person using it (a refused firmware gate, the no-track warning,
// a script that does not load, a read-back that fails its check): a code with the parts that vary.
// The window words it in Portuguese, the command line in English, both from one table.
#pragma once

#include <string>
#include <vector>

namespace kardiv {

enum class Language { Portuguese, English };

enum class NoticeCode {
    NoTrackEnabled,
    OldFirmwareEnglishMode,
    OldFirmwareMacMode,
    OldFirmwareCedilla,
    MissingStartLabel,
    MissingEndLabel,
    UnknownDirective, // the directive
    NotAScript,
    CannotOpen,    // the path, the system's reason
    CannotRead,    // the path, the system's reason
    CannotWrite,   // the path, the system's reason
    ShortReadBack, // the count of bytes that came
    ReadBackCrc,
};

struct Notice {
    NoticeCode code = NoticeCode::NotAScript;
    std::vector<std::string> args;
    bool operator==(const Notice&) const = default;
};

// The notice's text, its arguments in the places the language's text has for them.
std::string NoticeText(const Notice& notice, Language language);

} // namespace kardiv
