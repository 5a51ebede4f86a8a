/*
 * Converts the model's byte strings to Qt text; the label and multi-line forms first adapt or
 * afterwards tidy what ToQt converts.
 */
#include "qt_text.h"

#include "text_chars.h"

namespace kardiv {

QString ToQt(std::string_view text) {
    QString shown;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = CharLength(text, pos);
        const auto first = static_cast<unsigned char>(text[pos]);
        // A length of 1 on a byte from 0x80 up marks a broken sequence: a lone 0xE9 shows as
        // U+00E9.
        if (length == 1 && first >= 0x80) {
            // A raw byte from a reader, not UTF-8: shown as its Latin-1 character.
            shown += QChar(first);
        } else {
            shown += QString::fromUtf8(text.data() + pos, static_cast<qsizetype>(length));
        }
        pos += length;
    }
    return shown;
}

QString LabelText(std::string_view caption) {
    std::string shown;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            // Skips the second ampersand of a pair, so "&Save && Exit" becomes "Save & Exit".
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                shown += '&';
                ++i;
            }
            continue;
        }
        shown += caption[i];
    }
    return ToQt(shown);
}

QString MultiLineText(std::string_view text) {
    QString shown = ToQt(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

} // namespace kardiv
