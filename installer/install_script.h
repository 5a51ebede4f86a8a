#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kardiv {

// "install.ini" as the installer reads it: one text of CR LF-ended lines and a cursor.
// Sections are header texts found anywhere in the text; entries are blank-separated words
// read from the end of the header on. Words and lines are returned whole, however long.
class InstallScript {
public:
    InstallScript() = default;
    // Takes the file's bytes; line ends (CR LF, LF, CR) become CR LF after every line.
    explicit InstallScript(std::string_view fileBytes);

    const std::string& Text() const { return text_; }
    std::size_t Cursor() const { return cursor_; }
    bool AtEnd() const { return cursor_ >= text_.size(); }

    bool FindSection(std::string_view header);
    std::string NextWord();
    std::string NextLine();
    // The words of a section up to the first word that holds "[" or is empty;
    // nullopt when the section is absent.
    std::optional<std::vector<std::string>> EntryList(std::string_view header);
    // The lines of a section read with NextLine, up to the first that holds "[" or is empty;
    // nullopt when the section is absent.
    std::optional<std::vector<std::string>> LineList(std::string_view header);
    // Keeps the text up to "[InstDir]" and its line end (or appends the header) and adds dir.
    void RecordInstallDir(std::string_view dir);

private:
    std::string Collect(bool spaceEnds);
    std::optional<std::vector<std::string>> ListAfter(std::string_view header, bool spaceEnds);

    std::string text_;
    std::size_t cursor_ = 0;
};

} // namespace kardiv
