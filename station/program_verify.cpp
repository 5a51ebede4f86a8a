#include "program_verify.h"

#include "block_fields.h"

namespace kardiv {
namespace {

// A reader pulled out mid-exchange may first show as a missing acknowledgement or a short reply;
// its port then reads as gone, where a silent reader's still reads.
ReaderResult ResultOf(const ExchangeOutcome& exchange, ReaderSession& session, bool lockLights) {
    ReaderResult result = ResultOfExchange(exchange, lockLights);
    if (result.outcome != ReaderOutcome::Interrupted && result.outcome != ReaderOutcome::Done &&
        session.PortGone()) {
        result = {ReaderOutcome::Unplugged, {}};
    }
    return result;
}

} // namespace

VerifiedProgram ProgramAndVerify(ReaderSession& session, ReaderForm& form, bool lockLights) {
    VerifiedProgram program;
    form.TakeMessages();
    const ExchangeOutcome written = session.Program([&form] { return form.BuildBlock(); });
    const std::vector<std::string> messages = form.TakeMessages();
    program.sent = written.blockSent;
    program.result = ResultOf(written, session, lockLights);
    if (written.result == ExchangeResult::GateRefused) {
        program.result.detail = messages.empty() ? "" : ": " + JoinedMessages(messages);
        return program;
    }
    program.warnings = messages;
    if (written.result != ExchangeResult::Done) {
        return program;
    }
    const ExchangeOutcome held = session.ReadBack();
    if (held.result != ExchangeResult::Done) {
        program.result = ResultOf(held, session, lockLights);
        return program;
    }
    std::string differing;
    for (const std::string& name : DifferingFields(written.blockSent, held.reply)) {
        differing += ' ' + name;
    }
    if (!differing.empty()) {
        program.result = {ReaderOutcome::Mismatch, ":" + differing};
    }
    return program;
}

} // namespace kardiv
