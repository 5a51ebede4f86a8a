// The keys a reader in HID mode presses for the characters it sends. A reader does not send
// characters: it presses the key positions of the layout it was set for (Brazilian ABNT2, or US in
// English mode), and the computer's own layout decides what they become.
#pragma once

#include "config_block_codec.h"
#include "key_stroke.h"
#include "keyboard_layout.h"

#include <string>
#include <vector>

namespace kardiv {

enum class ReaderLayout { Abnt2, Us };

struct ReaderKeyboard {
    ReaderLayout layout = ReaderLayout::Abnt2;
    bool mac = false;
    bool operator==(const ReaderKeyboard&) const = default;
};

// The layout and Mac mode an image selects.
ReaderKeyboard ReaderKeyboardOf(const ConfigBuffer& block);

struct TypedCharacter {
    std::string meant;               // UTF-8; control characters as themselves, Enter as "\r"
    std::vector<PressedKey> presses; // empty when the reader's layout has no key for it
};

// One entry per stroke. A character on a dead key of the reader's layout is typed as that key
// and Space. In Mac mode the key left of 1 and the key right of the left Shift trade places,
// as they do on Apple's ISO keyboards.
std::vector<TypedCharacter> ReaderKeyPresses(const std::vector<KeyStroke>& strokes,
                                             ReaderKeyboard keyboard);

// All presses of the characters in order.
std::vector<PressedKey> AllPresses(const std::vector<TypedCharacter>& characters);

} // namespace kardiv
