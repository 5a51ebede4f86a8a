/*
 * Parses JSON text into a tree of JsonValue by recursive descent. ParseJson drops a byte-order
 * mark and hands the rest to a Parser, whose methods share one position, pos_, and move it forward
 * as they accept input. A failure returns false up through all the callers, leaving pos_ where
 * Document takes the byte for the error message.
 */
#include "json_value.h"

#include <charconv>

namespace kardiv {
namespace {

// Deep enough for any file this program writes; a hostile file cannot exhaust the stack.
constexpr int MaxDepth = 16;

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::optional<JsonValue> Document(std::string& error) {
        JsonValue value;
        // Only white space may follow the value, so "1 2" is refused. Skip runs only after a
        // successful parse, and so does not shift the position of an error. The reported byte
        // counts from 1.
        if (!Value(value, 0) || (Skip(), pos_ != text_.size())) {
            error = (duplicate_ ? "a key given twice at byte " : "not a JSON value at byte ") +
                    std::to_string(pos_ + 1);
            return std::nullopt;
        }
        return value;
    }

private:
    void Skip() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\r' || text_[pos_] == '\n')) {
            ++pos_;
        }
    }
    bool Take(char c) {
        Skip();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // The caller must have checked that pos_ lies within the text. What follows the word is not
    // looked at here: in "truex" the "x" is refused by whoever reads next.
    bool Word(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) {
            return false;
        }
        pos_ += word.size();
        return true;
    }

    bool Value(JsonValue& out, int depth) {
        Skip();
        // The outermost value has depth 0, so a value at depth 16 is still read and one at depth
        // 17 is refused. Object and Array recurse only through here, which makes this the one
        // place that bounds the recursion.
        if (pos_ >= text_.size() || depth > MaxDepth) {
            return false;
        }
        const char c = text_[pos_];
        if (c == '{') {
            return Object(out, depth);
        }
        if (c == '[') {
            return Array(out, depth);
        }
        if (c == '"') {
            std::string s;
            return String(s) && (out.value = std::move(s), true);
        }
        if (Word("true")) {
            out.value = true;
        } else if (Word("false")) {
            out.value = false;
        } else if (Word("null")) {
            out.value = nullptr;
        } else {
            double number = 0;
            const auto [end, ec] =
                std::from_chars(text_.data() + pos_, text_.data() + text_.size(), number);
            if (ec != std::errc()) {
                return false;
            }
            pos_ = static_cast<std::size_t>(end - text_.data());
            out.value = number;
        }
        return true;
    }

    bool Object(JsonValue& out, int depth) {
        ++pos_;
        JsonValue::Object members;
        if (!Take('}')) {
            // Each comma must be followed by another key, so a trailing comma as in {"a":1,} fails
            // at the closing brace.
            do {
                std::string key;
                JsonValue member;
                Skip();
                const std::size_t keyAt = pos_;
                if (!String(key) || !Take(':') || !Value(member, depth + 1)) {
                    return false;
                }
                // Which of two values would count is a guess another reader may make otherwise.
                if (!members.emplace(std::move(key), std::move(member)).second) {
                    // Steps back to the opening quote of the repeated key, so the message points
                    // at it and not past its value. In {"a":1,"a":2} that is byte 8. Keys are
                    // compared after their escapes are decoded.
                    pos_ = keyAt;
                    duplicate_ = true;
                    return false;
                }
            } while (Take(','));
            if (!Take('}')) {
                return false;
            }
        }
        out.value = std::move(members);
        return true;
    }

    bool Array(JsonValue& out, int depth) {
        ++pos_;
        JsonValue::Array items;
        if (!Take(']')) {
            do {
                JsonValue item;
                if (!Value(item, depth + 1)) {
                    return false;
                }
                items.push_back(std::move(item));
            } while (Take(','));
            if (!Take(']')) {
                return false;
            }
        }
        out.value = std::move(items);
        return true;
    }

    bool String(std::string& out) {
        if (pos_ >= text_.size() || text_[pos_] != '"') {
            return false;
        }
        for (++pos_; pos_ < text_.size(); ++pos_) {
            const char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                return true;
            }
            // Control characters must come as escapes; a raw line break inside a string is
            // refused. The cast keeps UTF-8 bytes from 0x80 up from comparing as negative where
            // char is signed.
            if (static_cast<unsigned char>(c) < 0x20) {
                return false;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            // Every escape leaves pos_ on its last character, because the loop's own increment
            // then steps past it.
            if (++pos_ >= text_.size()) {
                return false;
            }
            switch (text_[pos_]) {
            case '"':
            case '\\':
            case '/':
                out += text_[pos_];
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'u':
                if (!Unicode(out)) {
                    return false;
                }
                break;
            default:
                return false;
            }
        }
        return false;
    }

    // Four hex digits after "\u"; pos_ stays on the last of them.
    bool HexQuad(unsigned& code) {
        // On entry pos_ is on the "u", so the last digit is at pos_ + 4 and must lie inside the
        // text.
        if (pos_ + 4 >= text_.size()) {
            return false;
        }
        const char* first = text_.data() + pos_ + 1;
        const auto [end, ec] = std::from_chars(first, first + 4, code, 16);
        // from_chars stops quietly at the first character that is no hex digit, so the end is
        // compared to insist on all four.
        if (ec != std::errc() || end != first + 4) {
            return false;
        }
        pos_ += 4;
        return true;
    }

    // A code point as UTF-8; a surrogate counts only as the first half of a pair.
    bool Unicode(std::string& out) {
        unsigned code = 0;
        if (!HexQuad(code) || (code >= 0xDC00 && code <= 0xDFFF)) {
            return false;
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned low = 0;
            if (text_.substr(pos_ + 1, 2) != "\\u") {
                return false;
            }
            // Moves from the last digit of the first half to the "u" of the second, where HexQuad
            // expects to start.
            pos_ += 2;
            if (!HexQuad(low) || low < 0xDC00 || low > 0xDFFF) {
                return false;
            }
            // Each half carries ten bits. For D83D and DE00 this is 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, code);
        return true;
    }

    // The first byte tells the length and each later byte holds six bits: 0x20AC becomes E2 82 AC.
    // Unicode has already refused lone surrogates, so none is encoded here.
    static void AppendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | code >> 18);
            out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // A view, not a copy: the text must outlive the Parser. The values built from it own their
    // strings.
    std::string_view text_;
    std::size_t pos_ = 0;
    bool duplicate_ = false;
};

} // namespace

// Returns null both for a missing key and for a value that is not an object. The pointer refers
// into this value and lasts only as long as the member does.
const JsonValue* JsonValue::Member(std::string_view key) const {
    const auto* object = std::get_if<Object>(&value);
    if (object == nullptr) {
        return nullptr;
    }
    const auto it = object->find(key);
    return it == object->end() ? nullptr : &it->second;
}

std::optional<JsonValue> ParseJson(std::string_view text, std::string& error) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    return Parser(text).Document(error);
}

} // namespace kardiv
