/*
 * Keeps a block of status lines at the bottom of a terminal while ordinary lines scroll above it.
 * Each redraw erases the previous block using the line count in drawn_; without a terminal only
 * the ordinary lines are written.
 */
#include "live_board.h"

#include <ostream>

namespace kardiv {

LiveBoard::LiveBoard(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {}

void LiveBoard::Print(const std::string& line, const std::vector<std::string>& board) {
    Erase();
    out_ << line << '\n';
    Write(board);
}

void LiveBoard::Draw(const std::vector<std::string>& board) {
    Erase();
    Write(board);
}

void LiveBoard::Leave() {
    // With the count at zero the next Erase does nothing, so the present board stays on screen.
    drawn_ = 0;
}

// Up to the board's first line and everything from there cleared.
void LiveBoard::Erase() {
    if (drawn_ > 0) {
        out_ << "\x1b[" << drawn_ << "F\x1b[J";
        drawn_ = 0;
    }
}

void LiveBoard::Write(const std::vector<std::string>& board) {
    if (terminal_) {
        for (const std::string& line : board) {
            out_ << line << '\n';
        }
        drawn_ = board.size();
    }
    out_.flush();
}

} // namespace kardiv
