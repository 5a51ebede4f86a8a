// One reader on one open serial port: the lock-light knock and its probe, program, read back,
// close, the input drain and the card monitor's byte feed. It shows nothing: each exchange ends
// in an ExchangeOutcome that the caller turns into its own messages. A session on the serial
// library's port (the default) waits as the library does, and sessions on it take turns on one
// thread; sessions on kernel-wait ports that share one knock (shared_knock.h) may each run on a
// thread of their own.
#pragma once

#include "config_block_codec.h"
#include "lock_keys.h"
#include "reader_port.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kardiv {

enum class ExchangeResult {
    Done,
    NoAnswer,    // the knock's probe came back on no attempt
    NoAck,       // the block was sent and no acknowledgement followed
    ShortReply,  // fewer than the 60 bytes of a read back arrived
    BadCrc,      // 60 bytes arrived and their CRC does not match
    PortGone,    // the port reads as gone (a reader pulled out), or was never open
    Interrupted, // a request to end the program (end_request.h) came before or during the knock
    GateRefused  // build() gave no block; the reader got the command and then its close
};

struct ExchangeOutcome {
    ExchangeResult result = ExchangeResult::NoAnswer;
    // Whether the reader answered the knock: PortGone with it false came during the knock.
    bool answered = false;
    ConfigBuffer blockSent{}; // Program: the block written (when one was built)
    ConfigBuffer reply{};     // ReadBack: the 60 bytes as they arrived (0xFF beyond)
    int replyCount = 0;       // ReadBack: how many bytes arrived (-1: the port went while reading)
};

class SharedKnock;

// What an exchange is doing, for a caller that shows it as it goes. Closed: an answered reader has
// had its close command, and the exchange is about to end.
enum class SessionStep { Knocking, Programming, ReadingBack, Closed };

class ReaderSession {
public:
    // On the serial library's port, knocking with these keys itself.
    explicit ReaderSession(LockKeys keys = {});
    // On the port given, knocking with the others that share knock (which outlives the session).
    ReaderSession(std::unique_ptr<ReaderPort> port, SharedKnock& knock);
    ~ReaderSession(); // closes the port if open
    ReaderSession(const ReaderSession&) = delete;
    ReaderSession& operator=(const ReaderSession&) = delete;

    // Opens port (1 to 99) with the reader's line settings, 9600 baud, 8 data bits, no parity,
    // two stop bits, no handshake; the port the session had open before is then closed. False
    // when it cannot be opened (a port open already included); the session keeps what it had.
    bool Open(int port);
    // The same for a device by its own name (reader_port.h); Port() is then 0.
    bool OpenDevice(const std::string& device);
    void Close();
    bool IsOpen() const;
    // The port opened last; 0 before any.
    int Port() const { return port_; }
    void SetLockKeys(LockKeys keys) { keys_ = std::move(keys); }
    // Told of each step of every exchange from now on, on the session's thread.
    void SetStepListener(std::function<void(SessionStep)> listener) {
        listener_ = std::move(listener);
    }

    // Knock, program command (0x1C 0x50), then build() for the block: nothing from it (it may
    // show its own refusal) sends no block. Then the block, the acknowledgement, the close.
    // An exception from build() still sends the close, then goes on to the caller.
    ExchangeOutcome Program(const std::function<std::optional<ConfigBuffer>()>& build);
    // Knock, read-back command (0x1C 0x60), 100 ms, then the 60 bytes within 500 ms, their CRC,
    // the close. The reply is only checked: applying it is the caller's.
    ExchangeOutcome ReadBack();

    // The knock alone: the lock-light pattern (up to five attempts) with its probe, the lock
    // keys put back as they were, the input drained. True when the probe came back; with a
    // shared knock, the reader's exchange then counts as under way until the session's next
    // close command, or until Close.
    bool Knock();
    // Empties the input, waiting 10 ms at a time until nothing more arrives.
    void DrainInput();
    // The card monitor's feed: 1 with a byte, 0 when none is waiting, below 0 when the port is
    // gone.
    int ReadByte(std::uint8_t& byte);
    // Whether the port reads as gone (or is not open). Reads away one waiting byte to tell.
    bool PortGone();

private:
    template <typename Body> ExchangeOutcome Exchange(Body body);
    bool KnockAlone();
    int Probe();
    void Step(SessionStep step);
    bool WaitForByte(std::uint8_t expected);
    void SendCommand(std::uint8_t command);
    void EndExchange();
    void ReleaseSharedKnock();
    void ProgramBody(const std::function<std::optional<ConfigBuffer>()>& build,
                     ExchangeOutcome& outcome);
    void ReadBackBody(ExchangeOutcome& outcome);

    LockKeys keys_;
    std::unique_ptr<ReaderPort> link_;
    SharedKnock* sharedKnock_ = nullptr;
    bool underWay_ = false; // an answered shared knock not yet ended
    std::function<void(SessionStep)> listener_;
    int port_ = 0;
    bool open_ = false;
    bool gone_ = false; // a read in the current exchange found the port gone
    ConfigBuffer buffer_{};
};

} // namespace kardiv
