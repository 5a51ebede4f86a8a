// What a swipe will type on this computer: the characters a reader in HID mode means, set
// against the characters a keyboard layout makes of the keys it presses, and the reader setting
// that makes them agree when one does.
#pragma once

#include "keyboard_layout.h"
#include "swipe_formatter.h"

#include <optional>
#include <string>
#include <vector>

namespace kardiv {

struct PreviewCharacter {
    std::string meant;    // UTF-8, as ReaderKeyPresses gives it
    std::string received; // what the layout gives for its keys; empty when nothing arrives
    bool Differs() const { return meant != received; }
};

// Settings of the reader that make the swipe arrive right; nothing set when none does.
struct LayoutFix {
    std::optional<bool> englishMode;
    std::optional<bool> macMode;
    // Delimiter characters to replace by others (the rest then arrives right).
    std::vector<std::string> delimiters;
    bool Found() const { return englishMode || macMode || !delimiters.empty(); }
};

struct LayoutPreview {
    bool hid = false; // a VCP reader sends bytes: no layout takes part
    std::vector<PreviewCharacter> characters;
    LayoutFix fix;
    bool Differs() const;
};

// The swipe of card as block formats it, typed through layout.
LayoutPreview PreviewLayout(const ConfigBuffer& block, const CardTracks& card,
                            KeyboardLayout& layout);

} // namespace kardiv
