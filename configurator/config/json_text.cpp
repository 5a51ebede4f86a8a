#include "json_text.h"

#include "text_chars.h"

#include <cctype>
#include <set>
#include <sstream>
#include <vector>

namespace kardiv {
namespace {

// Deep enough for any file this program writes; a deeper one is broken or hostile.
constexpr int MaxDepth = 16;

struct Refused {
    std::string what;
    std::size_t at;
};

// The first byte of the token read after byte `from`: the library reports events, not where
// their tokens began, and only blanks and separators lie between one event's token and the next.
std::size_t TokenStart(std::string_view text, std::size_t from) {
    const std::size_t at = text.find_first_not_of(" \t\r\n,:", from);
    return at == std::string_view::npos ? text.size() : at;
}

JsonValue Parse(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::vector<std::set<std::string, std::less<>>> keys;
    std::size_t lastEvent = 0;
    const JsonValue::parser_callback_t check = [&](int depth, JsonValue::parse_event_t event,
                                                   JsonValue& parsed) {
        using Event = JsonValue::parse_event_t;
        if ((event == Event::object_start || event == Event::array_start ||
             event == Event::value) &&
            depth > MaxDepth) {
            throw Refused{"not a JSON value", TokenStart(text, lastEvent)};
        }
        if (event == Event::object_start) {
            keys.emplace_back();
        } else if (event == Event::object_end) {
            keys.pop_back();
        } else if (event == Event::key &&
                   !keys.back().insert(parsed.get_ref<const std::string&>()).second) {
            throw Refused{"a key given twice", TokenStart(text, lastEvent)};
        }
        lastEvent = static_cast<std::size_t>(in.tellg());
        return true;
    };
    try {
        return JsonValue::parse(in, check);
    } catch (const JsonValue::parse_error&) {
        throw;
    } catch (const JsonValue::exception&) {
        // A number beyond a double's range, the one fault the library names without a place.
        throw Refused{"not a JSON value", TokenStart(text, lastEvent)};
    }
}

// Each byte above 0x7F of a text that is not valid UTF-8 as the Latin-1 character of that byte.
JsonValue Latin1Texts(const JsonValue& value) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        try {
            (void)value.dump();
            return value;
        } catch (const JsonValue::type_error&) {
            std::string latin1;
            for (const char c : text) {
                const auto byte = static_cast<unsigned char>(c);
                latin1 += byte < 0x80 ? std::string(1, c)
                                      : std::string{static_cast<char>(0xC0 | byte >> 6),
                                                    static_cast<char>(0x80 | (byte & 0x3F))};
            }
            return latin1;
        }
    }
    if (value.is_array()) {
        JsonValue copy = JsonValue::array();
        for (const JsonValue& item : value) {
            copy.push_back(Latin1Texts(item));
        }
        return copy;
    }
    if (value.is_object()) {
        JsonValue copy = JsonValue::object();
        for (const auto& [key, item] : value.items()) {
            copy[Latin1Texts(key).get<std::string>()] = Latin1Texts(item);
        }
        return copy;
    }
    return value;
}

// The library writes \b, \f and lower-case hex digits; this program's lines have always had
// \u0008, \u000C and upper-case ones, and scripts may compare them byte for byte.
std::string OwnEscapes(std::string text) {
    if (text.find('\\') == std::string::npos) {
        return text;
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] != '\\') {
            continue;
        }
        const char next = text[++i];
        if (next == 'b' || next == 'f') {
            out += next == 'b' ? "u0008" : "u000C";
        } else if (next == 'u') {
            out += 'u';
            for (const std::size_t end = i + 4; i < end;) {
                out += static_cast<char>(std::toupper(static_cast<unsigned char>(text[++i])));
            }
        } else {
            out += next;
        }
    }
    return out;
}

// The byte (from 1) where the text stops being UTF-8, 0 when it is UTF-8 throughout: the parser
// notices a few bytes on.
std::size_t IllFormedByte(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size(); pos += CharLength(text, pos)) {
        if (CharLength(text, pos) == 1 && static_cast<unsigned char>(text[pos]) >= 0x80) {
            return pos + 1;
        }
    }
    return 0;
}

} // namespace

std::optional<JsonValue> ParseJson(std::string_view text, std::string& error) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    try {
        return Parse(text);
    } catch (const Refused& refused) {
        error = refused.what + " at byte " + std::to_string(refused.at + 1);
    } catch (const JsonValue::parse_error& bad) {
        // A text saved in a Windows code page rather than UTF-8 is the likely case: the way to
        // write such a byte is named.
        const std::size_t illFormed = IllFormedByte(text);
        error = illFormed > 0 && illFormed <= bad.byte
                    ? "not UTF-8 text at byte " + std::to_string(illFormed) +
                          " (save the file as UTF-8, or write a byte such as C7 as \"<C7>\")"
                    : "not a JSON value at byte " + std::to_string(bad.byte);
    }
    return std::nullopt;
}

std::string JsonText(const JsonValue& value) {
    try {
        return OwnEscapes(value.dump());
    } catch (const JsonValue::type_error&) {
        return OwnEscapes(Latin1Texts(value).dump(-1, ' ', true));
    }
}

std::string JsonString(std::string_view text) {
    return JsonText(std::string(text));
}

} // namespace kardiv
