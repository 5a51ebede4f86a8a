#include "script_text.h"

#include "script_escape.h"
#include "text_chars.h"

#include <algorithm>

namespace kardiv {

const std::array<std::string_view, 22> DirectiveTable = {
    "&THID", "&TCDC", "&HID", "&CDC", "&SEQ", "&M1L", "&M2L", "&M3L", "&DLI", "&SER",  "&CAP",
    "&BCC",  "&M1S",  "&M1E", "&M2S", "&M2E", "&M3S", "&M3E", "&MGS", "&MGE", "&INGL", "&MAC",
};

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view OpeningLabel = "[QVKDV]";
constexpr std::string_view ClosingLabel = "[FIM]";
// The longest table entries have five characters, so "&INGLES" is cut to "&INGL" before it is
// looked up.
constexpr std::size_t DirectiveChars = 5;
constexpr std::size_t ValueChars = 20;
constexpr std::size_t FieldChars = 10;

// The line, upper-cased (ASCII letters), contains text; without copying the line, which may be
// huge.
bool UpperContains(std::string_view line, std::string_view text) {
    // Only the line's character is raised to a capital. The text searched for must already be in
    // capitals, or its letters can never match.
    auto upperEquals = [](char a, char b) {
        return (a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a) == b;
    };
    return text.empty() || std::search(line.begin(), line.end(), text.begin(), text.end(),
                                       upperEquals) != line.end();
}

bool InRange(const ScriptLines& lines, const ScriptRange& range, std::size_t index) {
    // The signed comparison matters for an empty range: with LastDirectiveLine at -1, index 0 is
    // rejected, while an unsigned comparison would turn -1 into a huge bound. The last test keeps
    // a range that does not fit these lines from indexing past them.
    return range.FirstDirectiveLine >= 0 &&
           index >= static_cast<std::size_t>(range.FirstDirectiveLine) &&
           static_cast<long long>(index) <= range.LastDirectiveLine && index < lines.size();
}

// Index of the first line of the range for which match holds, or lines.size().
template <typename Match>
std::size_t FindInRange(const ScriptLines& lines, const ScriptRange& range, Match match) {
    std::size_t first = static_cast<std::size_t>(std::max(range.FirstDirectiveLine, 0));
    for (std::size_t i = first; InRange(lines, range, i); ++i) {
        if (match(lines[i])) {
            return i;
        }
    }
    return lines.size();
}

bool FindOpeningLabel(const ScriptLines& lines, ScriptRange& range) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The first line that starts with "&" ends the search, so the label has to stand above all
        // directives. Other text before it, such as the writer's title in braces, is passed over.
        if (TrimControls(lines[i]).starts_with('&')) {
            return false;
        }
        if (UpperContains(lines[i], OpeningLabel)) {
            range.FirstDirectiveLine = static_cast<int>(i + 1);
            return true;
        }
    }
    return false;
}

// Needs the start that FindOpeningLabel stored. With the opening label at index 1 and the closing
// one at index 4, the range is 2 to 3; with the closing one at index 2 it is 2 to 1, which is
// empty.
bool FindClosingLabel(const ScriptLines& lines, ScriptRange& range) {
    for (std::size_t i = static_cast<std::size_t>(range.FirstDirectiveLine); i < lines.size();
         ++i) {
        if (UpperContains(lines[i], ClosingLabel)) {
            range.LastDirectiveLine = static_cast<int>(i) - 1;
            return true;
        }
    }
    return false;
}

// The directive word of a line as the validation compares it: empty for a blank line.
std::string DirectiveWord(std::string_view line) {
    // The inner trim brings the directive to column 0 and the outer one drops the blank that a
    // shorter directive lets in: "  &seq 123" gives "&seq ", then "&SEQ".
    return UpperAscii(TrimControls(CharSlice(TrimControls(line), 0, DirectiveChars)));
}

bool IsKnownDirective(std::string_view word) {
    return std::find(DirectiveTable.begin(), DirectiveTable.end(), word) != DirectiveTable.end();
}

// Without a first text the second is written as the first, where the loader will put it.
std::string DelimiterValueText(const DelimiterPair& pair) {
    if (pair.first.empty()) {
        return EscapeScriptText(pair.second, true);
    }
    // Every blank of the first text is named, so the plain blank added here is the first one a
    // reader meets. "A B" and "C D" become "A<20>B C D", which splits back into the same two
    // texts. With an empty second text the trim removes the joining blank.
    std::string both =
        EscapeScriptText(pair.first, true) + " " + EscapeScriptText(pair.second, false);
    return std::string(TrimControls(both));
}

} // namespace

ScriptLines SplitScriptLines(std::string_view content) {
    if (content.starts_with(ByteOrderMark)) {
        content.remove_prefix(ByteOrderMark.size());
    }
    ScriptLines lines;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(content.substr(start));
            break;
        }
        lines.emplace_back(content.substr(start, end - start));
        // CR LF must be consumed as one end, or each such line would be followed by an empty one.
        // LF followed by CR still counts as two ends.
        bool crLf = content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n';
        start = end + (crLf ? 2 : 1);
    }
    return lines;
}

std::string JoinScriptLines(const ScriptLines& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

ScriptValidation ValidateScript(const ScriptLines& lines) {
    ScriptValidation result;
    if (!FindOpeningLabel(lines, result.range)) {
        result.notice = {NoticeCode::MissingStartLabel, {}};
        return result;
    }
    if (!FindClosingLabel(lines, result.range)) {
        result.notice = {NoticeCode::MissingEndLabel, {}};
        return result;
    }
    for (int i = result.range.FirstDirectiveLine; i <= result.range.LastDirectiveLine; ++i) {
        std::string word = DirectiveWord(lines[static_cast<std::size_t>(i)]);
        if (!word.empty() && !IsKnownDirective(word)) {
            result.notice = {NoticeCode::UnknownDirective, {word}};
            return result;
        }
    }
    result.ok = true;
    return result;
}

bool HasDirective(const ScriptLines& lines, const ScriptRange& range, std::string_view name) {
    auto contains = [name](const std::string& line) { return UpperContains(line, name); };
    return FindInRange(lines, range, contains) < lines.size();
}

std::string DirectiveValue(const ScriptLines& lines, const ScriptRange& range,
                           std::string_view name) {
    auto contains = [name](const std::string& line) {
        // Case counts here, unlike in HasDirective: "&seq 123" is found there but gives an empty
        // value here.
        return line.find(name) != std::string::npos;
    };
    std::size_t index = FindInRange(lines, range, contains);
    if (index == lines.size()) {
        return "";
    }
    // The value is taken by column, as if the directive began the line.
    std::size_t nameChars = name.size();
    // For "&M1S AB" the slice starts at column 4 and takes " AB", trimmed to "AB". The blank after
    // the name uses up one of the twenty characters.
    return std::string(
        TrimControls(CharSlice(lines[index], nameChars, ValueChars, ScriptCharLength)));
}

DelimiterPair SplitDelimiterValue(std::string_view value) {
    DelimiterPair pair;
    std::string_view v = TrimControls(value);
    if (v.empty()) {
        return pair;
    }
    std::size_t blank = v.find(' ');
    if (blank == std::string_view::npos) {
        // A value without a blank is all first text, and the second field stays empty.
        pair.first =
            UnescapeScriptText(TrimControls(CharSlice(v, 0, FieldChars, ScriptCharLength)));
        return pair;
    }
    std::string_view head = v.substr(0, blank + 1);
    // Trimming goes before unescaping, so that a blank or line feed written as a byte name
    // survives at the ends of the text. In the other order the trim would strip it.
    pair.first = UnescapeScriptText(TrimControls(head));
    // The slice begins at the blank itself, so that blank counts among the ten characters.
    pair.second = UnescapeScriptText(
        TrimControls(CharSlice(v.substr(blank), 0, FieldChars, ScriptCharLength)));
    return pair;
}

ScriptLines WriteScriptLines(const ReaderSettings& settings) {
    ScriptLines lines = {"{TVK gerado por Kardiv V1.5}", "[QVKDV]"};
    lines.emplace_back(settings.readerHid ? "&HID" : "&CDC");
    lines.emplace_back(settings.keyboardHid ? "&THID" : "&TCDC");
    lines.emplace_back(settings.english ? "&INGLES" : "");
    lines.emplace_back(settings.mac ? "&MAC" : "");
    std::string sequence = "&SEQ ";
    for (std::uint8_t track : settings.Sequence()) {
        sequence += static_cast<char>('0' + track);
    }
    lines.push_back(sequence);
    const std::array<std::string_view, 3> trackDirectives = {"&M1L", "&M2L", "&M3L"};
    for (std::size_t t = 0; t < trackDirectives.size(); ++t) {
        if (settings.trackEnabled[t]) {
            lines.emplace_back(trackDirectives[t]);
        }
    }
    const std::array<std::pair<bool, std::string_view>, 4> options = {{
        {settings.standardDelimiters, "&DLI"},
        {settings.sendError, "&SER"},
        {settings.forceCapitals, "&CAP"},
        {settings.sendBcc, "&BCC"},
    }};
    for (const auto& [on, directive] : options) {
        if (on) {
            lines.emplace_back(directive);
        }
    }
    for (std::size_t d = 0; d < DelimiterGroups.size(); ++d) {
        lines.push_back(std::string(DelimiterGroups[d].directive) + " " +
                        DelimiterValueText(settings.delimiters[d]));
    }
    lines.emplace_back("[FIM]");
    return lines;
}

} // namespace kardiv
