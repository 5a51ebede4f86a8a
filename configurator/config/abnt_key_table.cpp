/*
 * Looks up what a key gives in a table of named keys and falls back on a character made from the
 * code itself. AbntKeyTable picks the column, then the Shift half, and reads the entry in one of
 * three ways: null refuses the key, an empty text asks for DefaultRule, and other text is the
 * answer. Keys without a row also go to DefaultRule. Nothing is stored between calls, so a result
 * depends on the arguments alone.
 */
#include "abnt_key_table.h"

#include <string_view>

namespace kardiv {
namespace {

// A key's texts without and with Shift; nullptr where the key gives nothing.
struct KeyTexts {
    const char* plain;
    const char* shifted;
};

struct NamedKey {
    std::uint16_t first;
    std::uint16_t last;
    KeyTexts capture;
    KeyTexts monitor;
};

// The monitor shows what a reader typed, so it falls back on the plain character of the code
// where capture has a name (Tab, Space, keypad) or refuses the key.
constexpr KeyTexts Ignored{nullptr, nullptr};
constexpr KeyTexts Default{"", ""};

// Both ends of a range count, and FindNamedKey stops at the first row that holds the key, so
// ranges must not overlap. The letters, 65 to 90, have no row and reach DefaultRule.
constexpr NamedKey NamedKeys[] = {
    {8, 8, Ignored, Ignored},
    {9, 9, {"TAB", "TAB"}, Default},
    {13, 13, {"ENTER", "ENTER"}, {"<ENTER>", "<ENTER>"}},
    {16, 20, Ignored, Ignored},
    {27, 27, Ignored, Default},
    {32, 32, {"SPC", "SPC"}, Default},
    {33, 40, Ignored, Ignored},
    {45, 46, Ignored, Ignored},
    {48, 48, {"0", ")"}, {"0", ")"}},
    {49, 49, {"1", "!"}, {"1", "!"}},
    {50, 50, {"2", "@"}, {"2", "@"}},
    {51, 51, {"3", "#"}, {"3", "#"}},
    {52, 52, {"4", "$"}, {"4", "$"}},
    {53, 53, {"5", nullptr}, {"5", "%"}},
    {54, 54, {"6", "\xC2\xA8"}, {"6", "\xC2\xA8"}},
    {55, 55, {"7", "&"}, {"7", "&&"}},
    {56, 56, {"8", "*"}, {"8", "*"}},
    {57, 57, {"9", "("}, {"9", "("}},
    {91, 93, Ignored, Default},
    {96, 105, Ignored, Default},
    {106, 106, {"*", "*"}, Default},
    {107, 107, {"+", "+"}, Default},
    {109, 109, {"-", "-"}, Default},
    {110, 110, Ignored, Default},
    {111, 111, {"/", "/"}, Default},
    {112, 123, Ignored, Ignored},
    {144, 145, Ignored, Ignored},
    {186, 186, {"\xC3\x87", "\xC3\x87"}, {"\xC3\x87", "\xC3\x87"}},
    {187, 187, {"=", "+"}, {"=", "+"}},
    {188, 188, {",", "<"}, {",", "<"}},
    {189, 189, {"-", "_"}, {"-", "_"}},
    {190, 190, {".", ">"}, {".", ">"}},
    {191, 191, {";", ":"}, {";", ":"}},
    {192, 192, Ignored, {"'", "\""}},
    {193, 193, {"/", nullptr}, {"/", "?"}},
    {194, 194, {".", "."}, Default},
    {219, 219, Ignored, Ignored},
    {220, 220, {"]", "}"}, {"]", "}"}},
    {221, 221, {"[", "{"}, {"[", "{"}},
    {222, 222, Ignored, Ignored},
    {226, 226, {"\\", "|"}, {"\\", "|"}},
};

constexpr std::uint16_t SemicolonKey = 191;

// Gives the code as a single character, whatever Shift says: 65 gives "A", and with Ctrl "^A". A
// code above 0x7F becomes one lone byte, not a UTF-8 character.
std::optional<std::string> DefaultRule(std::uint16_t key, ShiftState shift) {
    // Virtual-key codes stop at 254; anything above names no key.
    if (key > 0xFF) {
        return std::nullopt;
    }
    std::string character(1, static_cast<char>(key));
    // Windows reports AltGr as Ctrl with Alt, so the caret is added only while Alt is up.
    bool ctrlOnly = (shift & CtrlBit) != 0 && (shift & AltBit) == 0;
    return ctrlOnly ? "^" + character : character;
}

const NamedKey* FindNamedKey(std::uint16_t key) {
    for (const NamedKey& named : NamedKeys) {
        if (key >= named.first && key <= named.last) {
            return &named;
        }
    }
    return nullptr;
}

} // namespace

std::optional<std::string> AbntKeyTable(KeyColumn column, std::uint16_t key, ShiftState shift,
                                        bool dlpChecked) {
    const NamedKey* named = FindNamedKey(key);
    if (named == nullptr) {
        return DefaultRule(key, shift);
    }
    const KeyTexts& texts = column == KeyColumn::Capture ? named->capture : named->monitor;
    // Ctrl and Alt play no part for keys with a text of their own: Ctrl+1 still gives "1".
    bool shifted = (shift & ShiftBit) != 0;
    const char* text = shifted ? texts.shifted : texts.plain;
    if (text == nullptr) {
        return std::nullopt;
    }
    if (std::string_view(text).empty()) {
        return DefaultRule(key, shift);
    }
    // Tested after the Shift half is chosen: Shift+191 gives ":" whatever dlpChecked says, while
    // the bare key is captured as ";" only with dlpChecked set.
    if (column == KeyColumn::Capture && key == SemicolonKey && !shifted && !dlpChecked) {
        return std::nullopt;
    }
    return std::string(text);
}

} // namespace kardiv
