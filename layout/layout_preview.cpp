/*
 * Simulates a swipe to find where the computer's layout disagrees with the reader. The formatted
 * bytes become keystrokes, then key presses, then the texts the layout gives, which are set beside
 * the characters meant. When they differ, the same simulation runs on copies of the block with the
 * English and Mac bits changed, to find a setting that mends it. A reader that is not in HID mode
 * skips all of this.
 */
#include "layout_preview.h"

#include "reader_keys.h"

#include <algorithm>
#include <array>
#include <set>

namespace kardiv {
namespace {

std::vector<PreviewCharacter> Typed(const ConfigBuffer& block, const CardTracks& card,
                                    KeyboardLayout& layout) {
    const std::vector<TypedCharacter> typed =
        ReaderKeyPresses(HidKeyStrokes(FormatSwipe(block, card)), ReaderKeyboardOf(block));
    const std::vector<std::string> texts = layout.Texts(AllPresses(typed));
    std::vector<PreviewCharacter> characters;
    std::size_t next = 0;
    for (const TypedCharacter& c : typed) {
        std::string received;
        // The texts are matched to presses by position, so next has to advance once per press. A
        // character with two presses, such as one on a dead key, joins two texts; one with no
        // presses takes none and stays empty.
        for (std::size_t i = 0; i < c.presses.size() && next < texts.size(); ++i) {
            received += texts[next++];
        }
        characters.push_back({c.meant, received});
    }
    return characters;
}

// A set, so a character that fails several times is named once, and the sorted order is what
// std::includes needs in FixFor.
std::set<std::string> Differing(const std::vector<PreviewCharacter>& characters) {
    std::set<std::string> differing;
    for (const PreviewCharacter& c : characters) {
        if (c.Differs()) {
            differing.insert(c.meant);
        }
    }
    return differing;
}

// The characters only the delimiter groups send, not the card's own data.
std::set<std::string> DelimiterOnly(const ConfigBuffer& block, const CardTracks& card) {
    std::set<std::string> delimiters;
    for (std::size_t offset = TConfigBlock::Track1Start; offset <= TConfigBlock::GlobalEnd;
         offset += TConfigBlock::GroupSize) {
        for (const TypedCharacter& c :
             ReaderKeyPresses(HidKeyStrokes(GroupBytes(block, offset)), ReaderKeyboardOf(block))) {
            delimiters.insert(c.meant);
        }
    }
    // A character that also occurs in the card data cannot be cured by choosing another delimiter,
    // so it is taken out.
    for (const std::string& track : card) {
        for (const char c : track) {
            delimiters.erase(std::string(1, c));
        }
    }
    return delimiters;
}

// The block is taken by value: the caller's settings stay as they are while the modes are tried.
ConfigBuffer WithModes(ConfigBuffer block, bool english, bool mac) {
    std::uint8_t& options = block[TConfigBlock::InterfaceOptions];
    options =
        static_cast<std::uint8_t>(english ? options | EnglishModeBit : options & ~EnglishModeBit);
    options = static_cast<std::uint8_t>(mac ? options | MacModeBit : options & ~MacModeBit);
    return block;
}

// English and Mac mode as they are, then each changed, then both: the first that agrees; failing
// that, the first whose differences are all delimiters.
LayoutFix FixFor(const ConfigBuffer& block, const CardTracks& card, KeyboardLayout& layout) {
    const bool english = block[TConfigBlock::InterfaceOptions] & EnglishModeBit;
    const bool mac = block[TConfigBlock::InterfaceOptions] & MacModeBit;
    const std::array<std::pair<bool, bool>, 4> tries{
        {{english, mac}, {!english, mac}, {english, !mac}, {!english, !mac}}};
    std::vector<std::set<std::string>> differing;
    for (const auto& [e, m] : tries) {
        differing.push_back(Differing(Typed(WithModes(block, e, m), card, layout)));
    }
    // Only a mode that departs from the current one is set, so for the first entry of tries both
    // stay empty.
    const auto modes = [&](std::size_t i) {
        LayoutFix fix;
        if (tries[i].first != english) {
            fix.englishMode = tries[i].first;
        }
        if (tries[i].second != mac) {
            fix.macMode = tries[i].second;
        }
        return fix;
    };
    // Entry 0 is the current setting, already known to differ because PreviewLayout asks for a fix
    // only then.
    for (std::size_t i = 1; i < tries.size(); ++i) {
        if (differing[i].empty()) {
            return modes(i);
        }
    }
    const std::set<std::string> delimiters = DelimiterOnly(block, card);
    // Here entry 0 counts too: if only delimiters fail as things stand, they are named and no mode
    // changes. No difference set is empty at this point, so a fix returned here names at least one
    // delimiter.
    for (std::size_t i = 0; i < tries.size(); ++i) {
        if (std::includes(delimiters.begin(), delimiters.end(), differing[i].begin(),
                          differing[i].end())) {
            LayoutFix fix = modes(i);
            fix.delimiters.assign(differing[i].begin(), differing[i].end());
            return fix;
        }
    }
    return {};
}

} // namespace

bool LayoutPreview::Differs() const {
    return std::any_of(characters.begin(), characters.end(),
                       [](const PreviewCharacter& c) { return c.Differs(); });
}

LayoutPreview PreviewLayout(const ConfigBuffer& block, const CardTracks& card,
                            KeyboardLayout& layout) {
    LayoutPreview preview;
    preview.hid = block[TConfigBlock::InterfaceOptions] & ReaderHidBit;
    if (!preview.hid) {
        // Meant and received are the same byte, so nothing differs and the layout is never asked.
        for (const std::uint8_t b : FormatSwipe(block, card)) {
            const std::string text(1, static_cast<char>(b));
            preview.characters.push_back({text, text});
        }
        return preview;
    }
    preview.characters = Typed(block, card, layout);
    if (preview.Differs()) {
        preview.fix = FixFor(block, card, layout);
    }
    return preview;
}

} // namespace kardiv
