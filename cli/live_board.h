// The station's output on a terminal: unit lines scroll up as they are printed, and the slot
// board stays below them, drawn again in place as it changes. Elsewhere (a file, a pipe) only the
// unit lines are written, so a log holds one line per unit.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kardiv {

class LiveBoard {
public:
    LiveBoard(std::ostream& out, bool terminal);

    // A line above the board.
    void Print(const std::string& line, const std::vector<std::string>& board);
    void Draw(const std::vector<std::string>& board);
    // The board's last drawing stays; the lines that follow go below it.
    void Leave();

private:
    void Erase();
    void Write(const std::vector<std::string>& board);

    std::ostream& out_;
    bool terminal_;
    std::size_t drawn_ = 0;
};

} // namespace kardiv
