// The reader's serial side: a pseudo-terminal whose slave path programs open as the port.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kardiv {

class ReaderPty {
public:
    ReaderPty() = default;
    ~ReaderPty();
    ReaderPty(const ReaderPty&) = delete;
    ReaderPty& operator=(const ReaderPty&) = delete;

    bool Open(std::string& error);
    // A symbolic link to the slave path; an existing link there is replaced, anything else
    // that stands there is left alone and refused.
    bool Link(const std::string& path, std::string& error);

    const std::string& SlavePath() const { return slavePath; }
    int MasterFd() const { return master; }
    bool IsOpen() const { return master >= 0; }

    // Bytes the port's user sent; empty when none are waiting.
    std::vector<std::uint8_t> Receive();
    bool Send(std::uint8_t byte);
    // Drops the line: the port's user sees a hang-up.
    void HangUp();

private:
    int master = -1;
    int slave = -1; // kept open so that the line stays up between the user's opens
    std::string slavePath;
    std::string linkPath;
};

} // namespace kardiv
