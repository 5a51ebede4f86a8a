// The rectangles a front end gives the model's controls, written so that the two front ends'
// lists can be compared line by line: "name parent left top width height", the place relative to
// the parent's top-left corner (the client area for the window's own controls). A size that the
// caption's font decides (labels, controls the model leaves unsized, a drop-down list's closed
// height) is written as "-".
#pragma once

#include "control.h"

#include <fstream>
#include <string>

namespace kardiv {

class ControlRectsFile {
public:
    // Lines end in "\n" on every system: the comparison reads both lists alike.
    explicit ControlRectsFile(const std::string& path)
        : out_(path, std::ios::binary | std::ios::trunc) {}

    void Add(const Control& control, int left, int top, int width, int height) {
        const bool captionWide = control.kind == ControlKind::Label || control.width <= 0;
        const bool captionHigh = control.kind == ControlKind::Label || control.height <= 0 ||
                                 control.kind == ControlKind::ComboBox;
        out_ << control.name << ' ' << control.parent << ' ' << left << ' ' << top << ' '
             << (captionWide ? std::string("-") : std::to_string(width)) << ' '
             << (captionHigh ? std::string("-") : std::to_string(height)) << '\n';
    }
    bool Good() const { return out_.good(); }

private:
    std::ofstream out_;
};

} // namespace kardiv
