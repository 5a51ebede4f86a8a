// The reader's timings are short and fixed, so each exchange blocks its caller for its length.
#include "reader_session.h"

#include "end_request.h"
#include "u_serialst.h"

#include <algorithm>

namespace kardiv {
namespace {

constexpr std::uint8_t KnockProbe = 0x45;
constexpr std::uint8_t Ack = 0x06;
constexpr std::uint8_t CommandPrefix = 0x1C;
constexpr std::uint8_t ProgramCommand = 0x50;
constexpr std::uint8_t ReadBackCommand = 0x60;
constexpr std::uint8_t CloseCommand = 0x77;
constexpr int KnockAttempts = 5;
constexpr int KnockStepMs = 100;
constexpr int ByteTries = 100;
constexpr int ReplyTries = 500;
constexpr int DrainTries = 10;

struct LockStates {
    int caps;
    int num;
    int scroll;
};

// One tap when a key that was on or off shows the other state; a key whose state cannot be read
// is left alone.
template <typename Tap> void RestoreLockKeys(int before, int now, Tap tap) {
    if ((before == 0 || before == 1) && (now == 0 || now == 1) && before != now) {
        tap();
    }
}

} // namespace

ReaderSession::ReaderSession(LockKeys keys) : keys_(std::move(keys)) {}

ReaderSession::~ReaderSession() {
    Close();
}

bool ReaderSession::Open(int port) {
    // A failed second open would mark the port closed in the serial library while its handle
    // stays open: the port this session holds is refused here instead.
    if (open_ && port == port_) {
        return false;
    }
    if (!Open_Comm(port, 9600, 8, 0, 2, 0, 5, 25)) {
        return false;
    }
    Close();
    port_ = port;
    open_ = true;
    return true;
}

void ReaderSession::Close() {
    if (open_) {
        Close_Comm(port_);
        open_ = false;
    }
}

bool ReaderSession::IsOpen() const {
    return open_ && Is_Comm_Open(port_);
}

bool ReaderSession::PortGone() {
    std::uint8_t byte = 0;
    return !IsOpen() || Get_Data_Rs(port_, &byte, 1) < 0;
}

int ReaderSession::ReadByte(std::uint8_t& byte) {
    return open_ ? Get_Data_Rs(port_, &byte, 1) : -1;
}

ExchangeOutcome ReaderSession::Program(const std::function<std::optional<ConfigBuffer>()>& build) {
    return Exchange([&](ExchangeOutcome& outcome) { ProgramBody(build, outcome); });
}

ExchangeOutcome ReaderSession::ReadBack() {
    return Exchange([this](ExchangeOutcome& outcome) { ReadBackBody(outcome); });
}

template <typename Body> ExchangeOutcome ReaderSession::Exchange(Body body) {
    ExchangeOutcome outcome;
    gone_ = false;
    if (EndRequested()) {
        outcome.result = ExchangeResult::Interrupted;
        return outcome;
    }
    if (!IsOpen()) {
        outcome.result = ExchangeResult::PortGone;
        return outcome;
    }
    outcome.answered = Knock();
    if (EndRequested()) {
        // The knock may have woken the reader before it was cut short: it gets its close command
        // all the same.
        EndExchange();
        outcome.result = ExchangeResult::Interrupted;
        return outcome;
    }
    if (!outcome.answered) {
        outcome.result = ExchangeResult::NoAnswer;
    } else {
        try {
            body(outcome);
        } catch (...) {
            EndExchange();
            throw;
        }
        EndExchange();
    }
    const bool failed =
        outcome.result == ExchangeResult::NoAnswer || outcome.result == ExchangeResult::NoAck ||
        outcome.result == ExchangeResult::ShortReply || outcome.result == ExchangeResult::BadCrc;
    // A silent reader's port still reads; a pulled-out one's does not.
    if (failed && (gone_ || PortGone())) {
        outcome.result = ExchangeResult::PortGone;
    }
    return outcome;
}

bool ReaderSession::Knock() {
    auto state = [this] {
        return LockStates{keys_.GetKeyState(CapsLockVk), keys_.GetKeyState(NumLockVk),
                          keys_.GetKeyState(ScrollLockVk)};
    };
    auto tapCaps = [this] { keys_.TapLockKey(CapsLockVk, CapsLockScan); };
    auto tapNum = [this] { keys_.TapLockKey(NumLockVk, NumLockScan); };
    auto tapScroll = [this] { keys_.TapLockKey(ScrollLockVk, ScrollLockScan); };
    auto tapAll = [&] {
        tapCaps();
        tapNum();
        tapScroll();
    };
    // A request to end is looked at after every pause: the pattern stops where it is.
    auto pause = [] {
        Wait_ms(KnockStepMs);
        return !EndRequested();
    };

    const LockStates before = state();
    bool answered = false;
    for (int attempt = 0; attempt < KnockAttempts && !answered && !EndRequested(); ++attempt) {
        const LockStates now = state();
        if (now.scroll == 1) {
            tapScroll();
        }
        if (now.caps == 1 && now.num == 1 && now.scroll == 1 && !pause()) {
            break;
        }
        if (now.num == 1) {
            tapNum();
        }
        if (now.caps == 1) {
            tapCaps();
        }
        // All off, all on, all off, then Num and Scroll on: the pattern a HID reader waits for.
        if (!pause()) {
            break;
        }
        tapAll();
        if (!pause()) {
            break;
        }
        tapAll();
        if (!pause()) {
            break;
        }
        tapNum();
        tapScroll();
        if (!pause()) {
            break;
        }
        send_data_rs(port_, KnockProbe);
        const int got = Wait_Data_Rs(port_, buffer_.data(), 1, ByteTries);
        answered = got >= 1 && buffer_[0] == KnockProbe;
        if (got < 0) {
            // The reader was pulled out: no later attempt can be answered, and a station would
            // wait out every pattern before it hears of the removal.
            gone_ = true;
            break;
        }
    }
    if (EndRequested()) {
        // Cut short anywhere in the pattern: each key is put back by what it shows now.
        RestoreLockKeys(before.caps, state().caps, tapCaps);
        RestoreLockKeys(before.num, state().num, tapNum);
        RestoreLockKeys(before.scroll, state().scroll, tapScroll);
        return answered;
    }
    // The pattern ends with Caps off and the other two on; these taps bring back what was there.
    if (before.caps == 1) {
        tapCaps();
    }
    if (before.num == 0) {
        tapNum();
    }
    if (before.scroll == 0) {
        tapScroll();
    }
    Wait_ms(KnockStepMs);
    DrainInput();
    return answered;
}

bool ReaderSession::WaitForByte(std::uint8_t expected) {
    const int got = Wait_Data_Rs(port_, buffer_.data(), 1, ByteTries);
    gone_ = gone_ || got < 0;
    return got >= 1 && buffer_[0] == expected;
}

void ReaderSession::DrainInput() {
    int n = 0;
    do {
        Flush(port_);
        n = Wait_Data_Rs(port_, buffer_.data(), static_cast<int>(ConfigBlockSize), DrainTries);
    } while (n > 0);
}

void ReaderSession::SendCommand(std::uint8_t command) {
    buffer_[0] = CommandPrefix;
    buffer_[1] = command;
    send_buffer_rs(port_, buffer_.data(), 2);
}

void ReaderSession::EndExchange() {
    buffer_[0] = CommandPrefix;
    buffer_[1] = CloseCommand;
    Flush(port_);
    send_buffer_rs(port_, buffer_.data(), 2);
    DrainInput();
    Wait_ms(KnockStepMs);
}

void ReaderSession::ProgramBody(const std::function<std::optional<ConfigBuffer>()>& build,
                                ExchangeOutcome& outcome) {
    buffer_.fill(0xFF);
    SendCommand(ProgramCommand);
    const auto block = build();
    if (!block) {
        outcome.result = ExchangeResult::GateRefused;
        return; // the reader got the command without a block; the close command follows
    }
    buffer_ = *block;
    outcome.blockSent = *block;
    send_buffer_rs(port_, buffer_.data(), static_cast<int>(ConfigBlockSize));
    outcome.result = WaitForByte(Ack) ? ExchangeResult::Done : ExchangeResult::NoAck;
}

void ReaderSession::ReadBackBody(ExchangeOutcome& outcome) {
    SendCommand(ReadBackCommand);
    Wait_ms(KnockStepMs);
    const int n =
        Wait_Data_Rs(port_, buffer_.data(), static_cast<int>(ConfigBlockSize), ReplyTries);
    gone_ = gone_ || n < 0;
    outcome.replyCount = n;
    outcome.reply.fill(0xFF);
    std::copy_n(buffer_.begin(), std::max(n, 0), outcome.reply.begin());
    if (n < static_cast<int>(ConfigBlockSize)) {
        outcome.result = ExchangeResult::ShortReply;
    } else {
        outcome.result =
            BlockCrcMatches(outcome.reply) ? ExchangeResult::Done : ExchangeResult::BadCrc;
    }
}

} // namespace kardiv
