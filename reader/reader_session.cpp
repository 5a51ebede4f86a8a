// The reader's timings are short and fixed, so each exchange blocks its caller for its length.
#include "reader_session.h"

#include "end_request.h"
#include "knock_lights.h"
#include "library_port.h"
#include "shared_knock.h"

#include <algorithm>
#include <utility>

namespace kardiv {
namespace {

constexpr std::uint8_t KnockProbe = 0x45;
constexpr std::uint8_t Ack = 0x06;
constexpr std::uint8_t CommandPrefix = 0x1C;
constexpr std::uint8_t ProgramCommand = 0x50;
constexpr std::uint8_t ReadBackCommand = 0x60;
constexpr std::uint8_t CloseCommand = 0x77;
constexpr int KnockAttempts = 5;
constexpr int ByteLimitMs = 100;
constexpr int ReplyLimitMs = 500;
constexpr int DrainLimitMs = 10;

} // namespace

// sharedKnock_ stays null here, and that is what makes Knock play the pattern itself.
ReaderSession::ReaderSession(LockKeys keys)
    : keys_(std::move(keys)), link_(std::make_unique<LibraryPort>()) {}

// keys_ keeps its default here and plays no part: with sharedKnock_ set, Knock never reaches
// KnockAlone.
ReaderSession::ReaderSession(std::unique_ptr<ReaderPort> port, SharedKnock& knock)
    : link_(std::move(port)), sharedKnock_(&knock) {}

ReaderSession::~ReaderSession() {
    Close();
}

bool ReaderSession::Open(int port) {
    if (!link_->Open(port)) {
        return false;
    }
    port_ = port;
    open_ = true;
    return true;
}

bool ReaderSession::OpenDevice(const std::string& device) {
    if (!link_->OpenDevice(device)) {
        return false;
    }
    port_ = 0;
    open_ = true;
    return true;
}

void ReaderSession::Close() {
    // Comes first and does not depend on open_: an answered shared knock that had no close command
    // must still be reported as ended, or it would go on counting as under way.
    ReleaseSharedKnock();
    if (open_) {
        link_->Close();
        open_ = false;
    }
}

bool ReaderSession::IsOpen() const {
    return open_ && link_->IsOpen();
}

bool ReaderSession::PortGone() {
    std::uint8_t byte = 0;
    return !IsOpen() || link_->ReadNow(&byte, 1) < 0;
}

int ReaderSession::ReadByte(std::uint8_t& byte) {
    return open_ ? link_->ReadNow(&byte, 1) : -1;
}

void ReaderSession::Step(SessionStep step) {
    // Calling an empty std::function throws, so a session without a listener skips it.
    if (listener_) {
        listener_(step);
    }
}

ExchangeOutcome ReaderSession::Program(const std::function<std::optional<ConfigBuffer>()>& build) {
    return Exchange([&](ExchangeOutcome& outcome) {
        Step(SessionStep::Programming);
        ProgramBody(build, outcome);
    });
}

ExchangeOutcome ReaderSession::ReadBack() {
    return Exchange([this](ExchangeOutcome& outcome) {
        Step(SessionStep::ReadingBack);
        ReadBackBody(outcome);
    });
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
    Step(SessionStep::Knocking);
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
            // Besides closing the reader, this gives back the shared knock, which the exception
            // would otherwise leave counted as under way.
            EndExchange();
            throw;
        }
        EndExchange();
    }
    // These are the failures a vanished port can explain. Done and GateRefused stand even if the
    // port has gone since. gone_ is tested before PortGone, which has to read from the port to
    // find out.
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
    bool answered = false;
    if (sharedKnock_) {
        answered = sharedKnock_->Knock([this] { return Probe(); });
        // Records that ExchangeEnded is owed. A knock without an answer owes nothing.
        underWay_ = answered;
    } else {
        answered = KnockAlone();
    }
    // After a request to end, Exchange goes on to EndExchange, which drains the input itself once
    // the close command is out.
    if (!EndRequested()) {
        DrainInput();
    }
    return answered;
}

// The probe after a pattern: 1 when it came back, 0 when not, -1 when the port is gone.
int ReaderSession::Probe() {
    link_->SendByte(KnockProbe);
    const int got = link_->Wait(buffer_.data(), 1, ByteLimitMs);
    if (got < 0) {
        // The reader was pulled out: no later attempt can be answered, and a station would
        // wait out every pattern before it hears of the removal.
        gone_ = true;
        return -1;
    }
    return got >= 1 && buffer_[0] == KnockProbe ? 1 : 0;
}

bool ReaderSession::KnockAlone() {
    // A request to end is looked at after every pause: the pattern stops where it is.
    KnockLights lights(keys_, [this] {
        link_->Pause(KnockStepMs);
        return !EndRequested();
    });
    const LockStates before = lights.Read();
    bool answered = false;
    bool gone = false;
    // An unanswered attempt takes about 500 ms: four steps of 100 ms in Play and up to 100 ms for
    // the probe. Five of them take about 2.5 s, which is why a port found gone ends the loop
    // early.
    for (int attempt = 0; attempt < KnockAttempts && !answered && !gone && !EndRequested();
         ++attempt) {
        if (!lights.Play()) {
            break;
        }
        const int probe = Probe();
        answered = probe == 1;
        gone = probe < 0;
    }
    // The request may have come in mid-pattern or during the probe after a whole one.
    // RestoreCutShort compares each key with what it shows now, so it fits both;
    // RestoreAfterPattern is right only after a whole pattern.
    if (EndRequested()) {
        lights.RestoreCutShort(before);
        return answered;
    }
    lights.RestoreAfterPattern(before);
    link_->Pause(KnockStepMs);
    return answered;
}

void ReaderSession::ReleaseSharedKnock() {
    // The flag is cleared as it is read, so Close after EndExchange does not report the same
    // exchange twice. It is set only where sharedKnock_ is not null, so the pointer needs no test.
    if (std::exchange(underWay_, false)) {
        sharedKnock_->ExchangeEnded();
    }
}

// A wrong byte and silence both give false; only gone_ tells a lost port from them, and it stays
// set for the rest of the exchange.
bool ReaderSession::WaitForByte(std::uint8_t expected) {
    const int got = link_->Wait(buffer_.data(), 1, ByteLimitMs);
    gone_ = gone_ || got < 0;
    return got >= 1 && buffer_[0] == expected;
}

// Ends on 0 (nothing within the limit) and on -1 (port gone) alike. What arrives overwrites
// buffer_, so anything still needed must have been copied out before.
void ReaderSession::DrainInput() {
    int n = 0;
    do {
        link_->FlushOutput();
        n = link_->Wait(buffer_.data(), static_cast<int>(ConfigBlockSize), DrainLimitMs);
    } while (n > 0);
}

// Uses the first two bytes of buffer_, so a block to be sent may be put there only after the
// command has gone out.
void ReaderSession::SendCommand(std::uint8_t command) {
    buffer_[0] = CommandPrefix;
    buffer_[1] = command;
    link_->Send(buffer_.data(), 2);
}

void ReaderSession::EndExchange() {
    buffer_[0] = CommandPrefix;
    buffer_[1] = CloseCommand;
    link_->FlushOutput();
    link_->Send(buffer_.data(), 2);
    DrainInput();
    link_->Pause(KnockStepMs);
    Step(SessionStep::Closed);
    // Last, so that the shared knock hears of the end only after the close command, the drain and
    // the pause are over.
    ReleaseSharedKnock();
}

void ReaderSession::ProgramBody(const std::function<std::optional<ConfigBuffer>()>& build,
                                ExchangeOutcome& outcome) {
    buffer_.fill(0xFF);
    SendCommand(ProgramCommand);
    // Runs with the command already sent, so the reader waits for its block as long as build
    // takes.
    const auto block = build();
    if (!block) {
        outcome.result = ExchangeResult::GateRefused;
        return; // the reader got the command without a block; the close command follows
    }
    buffer_ = *block;
    // Kept before the send, so the caller has the block even when no acknowledgement comes.
    outcome.blockSent = *block;
    link_->Send(buffer_.data(), static_cast<int>(ConfigBlockSize));
    outcome.result = WaitForByte(Ack) ? ExchangeResult::Done : ExchangeResult::NoAck;
}

void ReaderSession::ReadBackBody(ExchangeOutcome& outcome) {
    SendCommand(ReadBackCommand);
    link_->Pause(KnockStepMs);
    const int n = link_->Wait(buffer_.data(), static_cast<int>(ConfigBlockSize), ReplyLimitMs);
    gone_ = gone_ || n < 0;
    // A lost port leaves -1 here and ShortReply below, which Exchange turns into PortGone through
    // gone_.
    outcome.replyCount = n;
    outcome.reply.fill(0xFF);
    // max keeps a count of -1 from reaching copy_n. With 40 bytes arrived, reply holds them in 0
    // to 39 and 0xFF in 40 to 59, and the CRC is not looked at.
    std::copy_n(buffer_.begin(), std::max(n, 0), outcome.reply.begin());
    if (n < static_cast<int>(ConfigBlockSize)) {
        outcome.result = ExchangeResult::ShortReply;
    } else {
        outcome.result =
            BlockCrcMatches(outcome.reply) ? ExchangeResult::Done : ExchangeResult::BadCrc;
    }
}

} // namespace kardiv
