/*
 * Works out which keys a reader presses for each keystroke. MeaningOf decides what character the
 * stroke stands for, FindKey looks up its position in the reader's own layout, and MacPosition
 * swaps two positions in Mac mode. Keys such as Enter and Tab have fixed positions and bypass the
 * lookup. What the computer makes of the presses is not decided here.
 */
#include "reader_keys.h"

#include "delimiter_notation.h"

#include <array>
#include <optional>
#include <string_view>

namespace kardiv {
namespace {

namespace Pos = KeyPosition;

// One key of a layout: its character without and with Shift (0: none), and whether each is a
// dead key there.
struct KeyRow {
    std::uint8_t keycode;
    char32_t plain;
    char32_t shifted;
    bool deadPlain = false;
    bool deadShifted = false;
};

// Keys outside the letter rows (letters sit on the same positions in both layouts).
constexpr std::array<KeyRow, 22> Abnt2Keys{{
    {Pos::Grave, U'\'', U'"'},
    {10, U'1', U'!'},
    {11, U'2', U'@'},
    {12, U'3', U'#'},
    {13, U'4', U'$'},
    {14, U'5', U'%'},
    {15, U'6', U'\u00A8', false, true},
    {16, U'7', U'&'},
    {17, U'8', U'*'},
    {18, U'9', U'('},
    {19, U'0', U')'},
    {20, U'-', U'_'},
    {21, U'=', U'+'},
    {34, U'\u00B4', U'`', true, true},
    {35, U'[', U'{'},
    {47, U'\u00E7', U'\u00C7'},
    {48, U'~', U'^', true, true},
    {51, U']', U'}'},
    {Pos::LessGreater, U'\\', U'|'},
    {59, U',', U'<'},
    {60, U'.', U'>'},
    {61, U';', U':'},
}};
// Looked up by FindKey after the table, and only for ABNT2; in the US table "/" and "?" sit on key
// 61 instead.
constexpr KeyRow Abnt2SlashKey{Pos::Abnt2Slash, U'/', U'?'};

constexpr std::array<KeyRow, 22> UsKeys{{
    {Pos::Grave, U'`', U'~'}, {10, U'1', U'!'},         {11, U'2', U'@'}, {12, U'3', U'#'},
    {13, U'4', U'$'},         {14, U'5', U'%'},         {15, U'6', U'^'}, {16, U'7', U'&'},
    {17, U'8', U'*'},         {18, U'9', U'('},         {19, U'0', U')'}, {20, U'-', U'_'},
    {21, U'=', U'+'},         {34, U'[', U'{'},         {35, U']', U'}'}, {47, U';', U':'},
    {48, U'\'', U'"'},        {51, U'\\', U'|'},        {59, U',', U'<'}, {60, U'.', U'>'},
    {61, U'/', U'?'},         {Pos::Space, U' ', U' '},
}};

// The two tables run in parallel: a letter's index here is the index of its keycode below. "a" is
// at index 10, which gives keycode 38. Changing the order of one without the other moves letters
// to wrong keys.
constexpr std::string_view LetterRows = "qwertyuiopasdfghjklzxcvbnm";
constexpr std::array<std::uint8_t, 26> LetterKeycodes{24, 25, 26, 27, 28, 29, 30, 31, 32,
                                                      33, 38, 39, 40, 41, 42, 43, 44, 45,
                                                      46, 52, 53, 54, 55, 56, 57, 58};

struct Found {
    std::uint8_t keycode;
    bool shift;
    bool dead;
};

// Finds the key and Shift state for a character, or nothing when the layout lacks it. Letters and
// Space are settled first because they are the same in both layouts; only the rest depends on the
// table chosen.
std::optional<Found> FindKey(char32_t c, ReaderLayout layout) {
    if (c >= U'a' && c <= U'z') {
        return Found{LetterKeycodes[LetterRows.find(static_cast<char>(c))], false, false};
    }
    if (c >= U'A' && c <= U'Z') {
        return Found{LetterKeycodes[LetterRows.find(static_cast<char>(c - U'A' + U'a'))], true,
                     false};
    }
    if (c == U' ') {
        return Found{Pos::Space, false, false};
    }
    const auto rows = layout == ReaderLayout::Abnt2 ? std::span<const KeyRow>(Abnt2Keys)
                                                    : std::span<const KeyRow>(UsKeys);
    for (const KeyRow& row : rows) {
        if (row.plain == c) {
            return Found{row.keycode, false, row.deadPlain};
        }
        if (row.shifted == c) {
            return Found{row.keycode, true, row.deadShifted};
        }
    }
    if (layout == ReaderLayout::Abnt2 && (c == Abnt2SlashKey.plain || c == Abnt2SlashKey.shifted)) {
        return Found{Abnt2SlashKey.keycode, c == Abnt2SlashKey.shifted, false};
    }
    return std::nullopt;
}

// Covers one and two byte sequences, enough up to U+07FF; the caller passes a single byte, so at
// most 0xFF. For example 0xE9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The key that gives a byte with Ctrl held as its control character: ^A..^Z, ^[ ^\ ^] ^^ ^_.
char32_t CtrlBase(std::uint8_t b) {
    // Byte 2 gives "b"; byte 28 gives 64 + 28 = 92, the backslash.
    return b <= 26 ? U'a' + (b - 1) : U'@' + b;
}

struct Meaning {
    char32_t character; // looked up in the layout
    std::optional<std::uint8_t> fixedKey;
    std::string meant;
    bool ctrl = false;
};

Meaning MeaningOf(const KeyStroke& stroke) {
    const std::uint8_t b = stroke.byte;
    // These control bytes have keys of their own, so they must be caught before the general range
    // below turns them into Ctrl combinations: Tab would otherwise be typed as Ctrl+I.
    switch (b) {
    case 0x08:
        return {0, Pos::Backspace, "\b"};
    case 0x09:
        return {0, Pos::Tab, "\t"};
    case 0x0A:
    case 0x0D:
        return {0, Pos::Return, "\r"}; // the reader types either as Enter
    case 0x1B:
        return {0, Pos::Escape, "\x1B"};
    case CedillaByte:
        // Shift selects the capital here, and FindKey then finds it on the shifted side of the
        // same ABNT2 key.
        return {stroke.shift ? U'\u00C7' : U'\u00E7', std::nullopt, stroke.shift ? "Ç" : "ç"};
    default:
        break;
    }
    // A bare control byte implies Ctrl even when no prefix came before it.
    if (b > 0 && b < 0x20) {
        return {CtrlBase(b), std::nullopt, std::string(1, static_cast<char>(b)), true};
    }
    std::string meant;
    // The byte is taken as a code point, so values from 0x80 up are read as Latin-1.
    AppendUtf8(meant, b);
    if (stroke.ctrl && ((b >= '@' && b <= '_') || (b >= 'a' && b <= 'z'))) {
        // The low five bits are the control character: "B" is 0x42 and gives 2. The capital is
        // lowered for the lookup, as FindKey would otherwise add Shift.
        const char control = static_cast<char>(b & 0x1F);
        // Ctrl with a letter gives its control character whatever Shift says: the plain key.
        return {static_cast<char32_t>(b >= 'A' && b <= 'Z' ? b + 0x20 : b), std::nullopt,
                std::string(1, control), true};
    }
    return {b, std::nullopt, meant, stroke.ctrl};
}

// Exchanges the two positions in Mac mode and leaves the others alone. It is applied after the
// lookup, so the layout tables need no Mac variant.
std::uint8_t MacPosition(std::uint8_t keycode, bool mac) {
    if (!mac) {
        return keycode;
    }
    if (keycode == Pos::Grave) {
        return Pos::LessGreater;
    }
    return keycode == Pos::LessGreater ? Pos::Grave : keycode;
}

} // namespace

ReaderKeyboard ReaderKeyboardOf(const ConfigBuffer& block) {
    const std::uint8_t options = block[TConfigBlock::InterfaceOptions];
    return {options & EnglishModeBit ? ReaderLayout::Us : ReaderLayout::Abnt2,
            (options & MacModeBit) != 0};
}

std::vector<TypedCharacter> ReaderKeyPresses(const std::vector<KeyStroke>& strokes,
                                             ReaderKeyboard keyboard) {
    std::vector<TypedCharacter> typed;
    for (const KeyStroke& stroke : strokes) {
        const Meaning meaning = MeaningOf(stroke);
        TypedCharacter character{meaning.meant, {}};
        if (meaning.fixedKey) {
            character.presses.push_back({*meaning.fixedKey, stroke.shift, stroke.ctrl});
        } else if (const auto key = FindKey(meaning.character, keyboard.layout)) {
            const bool ctrl = stroke.ctrl || meaning.ctrl;
            // The image's Shift prefixes follow the ABNT2 layout; a character's own key decides
            // Shift, so a prefix adds it only to a Ctrl combination.
            const bool shift = key->shift || (ctrl && stroke.shift);
            character.presses.push_back({MacPosition(key->keycode, keyboard.mac), shift, ctrl});
            // A dead key gives its accent by itself only when Space follows. On ABNT2 "^" is
            // therefore key 48 with Shift, then Space. With Ctrl held no accent is being composed,
            // so no Space is added.
            if (key->dead && !ctrl) {
                character.presses.push_back({Pos::Space, false, false});
            }
        }
        // A character without a key is still added, with no presses, so that the preview can show
        // it as lost.
        typed.push_back(std::move(character));
    }
    return typed;
}

std::vector<PressedKey> AllPresses(const std::vector<TypedCharacter>& characters) {
    std::vector<PressedKey> presses;
    for (const TypedCharacter& c : characters) {
        // The order has to be kept: the preview hands the resulting texts back to the characters
        // by position.
        presses.insert(presses.end(), c.presses.begin(), c.presses.end());
    }
    return presses;
}

} // namespace kardiv
