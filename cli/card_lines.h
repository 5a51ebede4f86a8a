// A VCP reader's card bytes as text lines for a terminal or a file: one line per track, each card
// whole, control bytes named as the monitor names them ("<CR>"). Unlike the window's five-line
// monitor nothing is ever cleared, so cards that follow each other closely all come out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kardiv {

class CardLines {
public:
    // A byte from the reader. A track ends after ETX or LF, and after CR or "?" unless the next
    // byte is ETX, CR or LF (they belong to the same track).
    void Add(std::uint8_t byte);
    // The reader went quiet: the card is whole, and an empty line follows it.
    void EndCard();
    // The lines completed since the last call.
    std::vector<std::string> TakeLines();
    bool InCard() const { return inCard_; }

private:
    void EndLine();

    std::string line_;
    bool breakPending_ = false;
    bool inCard_ = false;
    std::vector<std::string> done_;
};

} // namespace kardiv
