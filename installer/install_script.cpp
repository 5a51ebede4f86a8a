/*
 * Turns the bytes of an ini text into one normalised string and reads it by moving a single
 * cursor. FindSection sets that cursor behind a header, and Collect then takes words or lines from
 * there; the list readers are the two chained together. Since the cursor is shared, each read
 * starts where the last one stopped, and a header has to be found before its entries are read.
 */
#include "install_script.h"

#include <algorithm>

namespace kardiv {

namespace {
bool IsBlank(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

// A CR LF pair counts as one line end, while LF followed by CR counts as two. Empty input stays
// empty; other text gets a final CR LF if it lacks one, which RecordInstallDir needs before it
// appends a header.
std::string JoinLines(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16 + 2);
    std::size_t i = 0;
    while (i < bytes.size()) {
        char c = bytes[i++];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i < bytes.size() && bytes[i] == '\n') {
                ++i;
            }
            out += "\r\n";
        } else {
            out += c;
        }
    }
    if (!out.empty() && !out.ends_with("\r\n")) {
        out += "\r\n";
    }
    return out;
}
} // namespace

InstallScript::InstallScript(std::string_view fileBytes) : text_(JoinLines(fileBytes)) {}

bool InstallScript::FindSection(std::string_view header) {
    auto pos = text_.find(header);
    if (pos == std::string::npos || header.empty()) {
        // With the cursor at the end, a read after a failed search returns an empty text instead
        // of words from another section.
        cursor_ = text_.size();
        return false;
    }
    cursor_ = pos + header.size();
    return true;
}

// Leading blanks include line ends, so empty lines are skipped. From "a b" followed by CR LF,
// spaceEnds gives "a" and then "b"; without it the result is "a b", and the LF left behind is
// skipped by the next call. A tab ends a line too. A NUL is not skipped, so it yields an empty
// item and ends a list.
std::string InstallScript::Collect(bool spaceEnds) {
    while (cursor_ < text_.size() && IsBlank(text_[cursor_])) {
        ++cursor_;
    }
    auto start = cursor_;
    while (cursor_ < text_.size()) {
        char c = text_[cursor_];
        if (c == '\0' || (IsBlank(c) && (spaceEnds || c != ' '))) {
            break;
        }
        ++cursor_;
    }
    std::string word = text_.substr(start, cursor_ - start);
    if (cursor_ < text_.size()) {
        ++cursor_; // the character that ended the word is consumed with it
    }
    return word;
}

std::string InstallScript::NextWord() {
    return Collect(true);
}

std::string InstallScript::NextLine() {
    return Collect(false);
}

std::optional<std::vector<std::string>> InstallScript::ListAfter(std::string_view header,
                                                                 bool spaceEnds) {
    if (!FindSection(header)) {
        return std::nullopt;
    }
    std::vector<std::string> items;
    for (auto item = Collect(spaceEnds); !item.empty() && item.find('[') == std::string::npos;
         item = Collect(spaceEnds)) {
        items.push_back(std::move(item));
    }
    return items;
}

std::optional<std::vector<std::string>> InstallScript::EntryList(std::string_view header) {
    return ListAfter(header, true);
}

std::optional<std::vector<std::string>> InstallScript::LineList(std::string_view header) {
    return ListAfter(header, false);
}

void InstallScript::RecordInstallDir(std::string_view dir) {
    std::string text = text_;
    if (FindSection("[InstDir]")) {
        // The cursor is just behind the header, so 2 more characters keep its CR LF: with the
        // header at the start, 9 + 2 = 11 characters stay and all later text is dropped.
        text.resize(std::min(text.size(), cursor_ + 2));
    } else {
        text += "[InstDir]\r\n";
    }
    text += dir;
    text += "\r\n";
    text_ = JoinLines(text);
    cursor_ = 0;
}

} // namespace kardiv
