// The texts a front end shows in the model's controls, written so that the two front ends' lists
// can be compared line by line: "name text", the text in UTF-8 with each line break written as
// "\n" (one front end breaks a caption with "\r\n", the other with "\n"). Pictures show no text.
#pragma once

#include "control.h"

#include <fstream>
#include <string>
#include <string_view>

namespace kardiv {

// Bytes a read-back can leave in delimiter fields (a raw 0xC7 is not the "Ç" that programs 0x7F,
// nor is a raw control byte a key's name), beside a cedilla that shows as itself.
inline void PutReadBackBytesIntoFields(ControlSet& controls) {
    controls["E_DiG1"].caption = "\xC7";
    controls["E_DfG1"].caption = "A\x01";
    controls["E_DiT21"].caption = "\xC3\x87";
    controls["E_DfT32"].caption = "\xFF\x80";
}

class ControlTextsFile {
public:
    // Lines end in "\n" on every system: the comparison reads both lists alike.
    explicit ControlTextsFile(const std::string& path)
        : out_(path, std::ios::binary | std::ios::trunc) {}

    void Add(const Control& control, std::string_view utf8Text) {
        if (control.kind == ControlKind::Picture) {
            return;
        }
        out_ << control.name << ' ';
        for (std::size_t i = 0; i < utf8Text.size(); ++i) {
            if (utf8Text.substr(i, 2) == "\r\n") {
                ++i;
            }
            if (utf8Text[i] == '\n' || utf8Text[i] == '\r') {
                out_ << "\\n";
            } else {
                out_ << utf8Text[i];
            }
        }
        out_ << '\n';
    }
    bool Good() const { return out_.good(); }

private:
    std::ofstream out_;
};

} // namespace kardiv
