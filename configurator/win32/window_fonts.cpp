#include "window_fonts.h"

#include <cmath>
#include <map>

namespace kardiv {
namespace {

// Narrower first: both draw the design's captions within its rectangles at the share below.
const wchar_t* const StandInFaces[] = {L"Tahoma", L"DejaVu Sans Condensed"};
// The design's bold labels (16 and 19 px) are as wide at this share of their height in a stand-in.
constexpr double StandInScale = 0.8;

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

const wchar_t* PresentStandIn() {
    for (const wchar_t* face : StandInFaces) {
        if (FacePresent(face)) {
            return face;
        }
    }
    return nullptr;
}

} // namespace

bool FacePresent(std::wstring_view face) {
    // The fonts a program sees do not change while it runs.
    static std::map<std::wstring, bool, std::less<>> known;
    auto found = known.find(face);
    if (found == known.end()) {
        found = known.emplace(std::wstring(face), AskGdi(face)).first;
    }
    return found->second;
}

LOGFONTW ControlsFace(const LOGFONTW& systemFace) {
    LOGFONTW face = systemFace;
    const wchar_t* standIn = FacePresent(face.lfFaceName) ? nullptr : PresentStandIn();
    if (standIn != nullptr) {
        std::wstring_view(standIn).copy(face.lfFaceName, LF_FACESIZE - 1);
        face.lfFaceName[std::wstring_view(standIn).size()] = L'\0';
    }
    return face;
}

ChosenFace ChooseFace(std::wstring_view designFace, int designHeightPx) {
    if (designFace.empty() || FacePresent(designFace)) {
        return {std::wstring(designFace), designHeightPx};
    }
    if (const wchar_t* standIn = PresentStandIn()) {
        return {standIn, static_cast<int>(std::lround(designHeightPx * StandInScale))};
    }
    // Whatever GDI substitutes, at the design's height.
    return {std::wstring(designFace), designHeightPx};
}

} // namespace kardiv
