#include "window_fonts.h"

#include "wide_text.h"
#include "window_dpi.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace kardiv {
namespace {

// Narrower first: both draw the design's captions within its rectangles at the share below.
const wchar_t* const StandInFaces[] = {L"Tahoma", L"DejaVu Sans Condensed"};
// The design's bold labels (16 and 19 px) are as wide at this share of their height in a stand-in.
constexpr double StandInScale = 0.8;
// The controls' rooms were made for the dialog face of Windows XP, Tahoma at 8 points: 11 px at
// 96 dpi. The labels' rooms hold their captions in Tahoma at the share above of their height.
constexpr int ControlsRoomHeight = 11;

struct Sample {
    const char* text;
    int tahomaWidth; // at the sample height below, in Wine's Tahoma, which has Windows' widths
};
// The window's tightest captions, regular and bold, and their widths in Tahoma at the rooms'
// height at 96 dpi (the controls' 11 px, the 16 px labels' 13), which their rooms hold. A face
// that draws one of them wider than that, in proportion to the room's height, is drawn smaller.
const Sample RegularSamples[] = {
    {"ENTER", 34}, {"Desconectado", 75}, {"Força Maiúsculo", 85}, {"^A..^B Enter", 67}};
const Sample BoldSamples[] = {{"%[trilha 1]?", 82}, {"Monitor VCP Ativado", 137}};
constexpr int SampleHeights[] = {ControlsRoomHeight, 13};

bool AskGdi(std::wstring_view face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&wanted);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t drawn[LF_FACESIZE] = L"";
    GetTextFaceW(dc, LF_FACESIZE, drawn);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    return lstrcmpiW(drawn, wanted.lfFaceName) == 0;
}

// True when GDI draws the face itself rather than a substitute.
bool FacePresent(std::wstring_view face) {
    // The fonts a program sees do not change while it runs.
    static std::map<std::wstring, bool, std::less<>> known;
    auto found = known.find(face);
    if (found == known.end()) {
        found = known.emplace(std::wstring(face), AskGdi(face)).first;
    }
    return found->second;
}

const wchar_t* PresentStandIn() {
    for (const wchar_t* face : StandInFaces) {
        if (FacePresent(face)) {
            return face;
        }
    }
    return nullptr;
}

void Name(LOGFONTW& face, std::wstring_view name) {
    name.copy(face.lfFaceName, LF_FACESIZE - 1);
    face.lfFaceName[std::min<std::size_t>(name.size(), LF_FACESIZE - 1)] = L'\0';
}

// A stand-in that GDI has: the window tests measure every caption in each at the scales they run
// at, so they are drawn as they are.
bool IsPresentStandIn(const wchar_t* face) {
    for (const wchar_t* standIn : StandInFaces) {
        if (lstrcmpiW(face, standIn) == 0) {
            return FacePresent(face);
        }
    }
    return false;
}

// Whether face draws every sample within its room at roomHeightPx.
bool FitsRooms(const LOGFONTW& face, int roomHeightPx) {
    const bool bold = face.lfWeight >= FW_BOLD;
    HFONT font = CreateFontIndirectW(&face);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    bool fits = true;
    for (const Sample& sample :
         bold ? std::span<const Sample>(BoldSamples) : std::span<const Sample>(RegularSamples)) {
        const std::wstring text = Wide(sample.text);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        fits = fits && size.cx * SampleHeights[bold ? 1 : 0] <= sample.tahomaWidth * roomHeightPx;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    return fits;
}

// face at the largest height, up to its own, at which it draws the samples within their rooms at
// roomHeightPx.
LOGFONTW FittedToRooms(LOGFONTW face, int roomHeightPx) {
    if (IsPresentStandIn(face.lfFaceName)) {
        return face;
    }
    // A negative height is the characters', a positive one the cell's: both shrink towards zero.
    const LONG step = face.lfHeight < 0 ? 1 : -1;
    while (std::abs(face.lfHeight) > 1 && !FitsRooms(face, roomHeightPx)) {
        face.lfHeight += step;
    }
    return face;
}

// The height, at the design's scale, of the Tahoma whose widths the control's rooms were made for.
int RoomHeight(const Font& font) {
    if (font.heightPx <= 0) {
        return ControlsRoomHeight;
    }
    return font.family.empty() ? font.heightPx
                               : static_cast<int>(std::lround(font.heightPx * StandInScale));
}

} // namespace

LOGFONTW ControlsFace(const LOGFONTW& systemFace, int dpi) {
    LOGFONTW face = systemFace;
    // Where GDI only substitutes another face for the system's (Wine's dialog face, drawn in a
    // wide one), the first stand-in.
    if (const wchar_t* standIn = FacePresent(face.lfFaceName) ? nullptr : PresentStandIn()) {
        Name(face, standIn);
    }
    return FittedToRooms(face, ScaleToDpi(ControlsRoomHeight, dpi));
}

LOGFONTW ControlFace(const LOGFONTW& controlsFace, const Font& font, int dpi) {
    LOGFONTW face = controlsFace;
    face.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    face.lfStrikeOut = font.strikeOut ? TRUE : FALSE;
    int heightPx = font.heightPx;
    const std::wstring family = Wide(font.family);
    if (!family.empty()) {
        const wchar_t* standIn = FacePresent(family) ? nullptr : PresentStandIn();
        // Without a stand-in, whatever GDI substitutes for the design's face.
        Name(face, standIn != nullptr ? std::wstring_view(standIn) : family);
        if (standIn != nullptr) {
            heightPx = static_cast<int>(std::lround(heightPx * StandInScale));
        }
    }
    if (heightPx > 0) {
        face.lfHeight = -ScaleToDpi(heightPx, dpi);
    }
    return FittedToRooms(face, ScaleToDpi(RoomHeight(font), dpi));
}

} // namespace kardiv
