/*
 * Pins JSON text in both directions: strings and whole values written out, and text parsed with an
 * error that carries a position. Each table row holds one input and its exact outcome, and a
 * failed row prints its text while the loop goes on. A parse gives either a value and an empty
 * error, or no value and an error text.
 */
#include "json_text.h"

#include <gtest/gtest.h>
#include <string>

namespace kardiv {
namespace {

// Lines other programs read keep the bytes this program always wrote.
TEST(JsonText, WritesTextsAsThisProgramAlwaysHas) {
    // Bytes that are not UTF-8 put the whole string in ASCII, with one escape for each high byte:
    // C3 A9 C3 gives three escapes, though C3 A9 alone stays é.
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"Ç \"a\\b\" é€", "\"Ç \\\"a\\\\b\\\" é€\""},
        {"\n\r\t\b\f\x1B\x7F", "\"\\n\\r\\t\\u0008\\u000C\\u001B\x7F\""},
        {"\xC3", "\"\\u00C3\""},
        {"é\xC3", "\"\\u00C3\\u00A9\\u00C3\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonString(c.text), c.json) << c.text;
    }
    // One text that is not UTF-8 puts the whole line in ASCII, still the same values.
    const JsonValue line = {{"a", "é"}, {"b", "\xE9"}, {"n", 12.5}};
    EXPECT_EQ(JsonText(line), "{\"a\":\"\\u00E9\",\"b\":\"\\u00E9\",\"n\":12.5}");
}

TEST(JsonText, ReadsStandardJsonAndSaysWhereItStopped) {
    // Positions count bytes from 1: in {"a":1, "a":2} the second key's opening quote is byte 9.
    // Sixteen nested arrays are read, a seventeenth is refused.
    const struct {
        std::string text;
        std::string error; // empty: read
    } cases[] = {
        {"\xEF\xBB\xBF {\"a\": [1, \"\\u00e9\\ud83d\\ude00\"]}", ""},
        {"{\"a\":1,\"b\":{\"a\":2}}", ""},
        {"{\"a\":1, \"a\":2}", "a key given twice at byte 9"},
        {"[{\"k\":\"x\",\n\"k\":null}]", "a key given twice at byte 12"},
        {"[1 ,2]x", "not a JSON value at byte 7"},
        {"\"\\ud800\"", "not a JSON value at byte 8"},
        {"[1, -1e999]", "not a JSON value at byte 5"},
        {"[\"a\xC7"
         "b\"]",
         "not UTF-8 text at byte 4 (save the file as UTF-8, or write a byte such "
         "as C7 as \"<C7>\")"},
        {std::string(16, '[') + "1" + std::string(16, ']'), ""},
        {std::string(17, '[') + "1" + std::string(17, ']'), "not a JSON value at byte 18"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto json = ParseJson(c.text, error);
        EXPECT_EQ(json.has_value(), c.error.empty()) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    std::string error;
    EXPECT_EQ(ParseJson("{\"a\": [1, \"\\u00e9\\ud83d\\ude00\"]}", error)->at("a")[1],
              "é\xF0\x9F\x98\x80");
}

} // namespace
} // namespace kardiv
