/*
 * Carries one unit through a script-driven write. Build turns the script's lines into a block for
 * the reader's Pid and Revision and puts its hex and checksum bytes in the unit's record; Write
 * programs the reader from the same lines and records how that ended; Explain words a refusal. The
 * object holds nothing but the script and its methods are const, so what is learned about a unit
 * goes into its UnitRecord.
 */
#include "script_program.h"

#include "attributes.h"
#include "hex_text.h"
#include "program_verify.h"
#include "reader_form.h"
#include "reader_outcome.h"

namespace kardiv {
namespace {

void SetOutcome(UnitRecord& unit, UnitResult result, const ReaderResult& why) {
    unit.result = result;
    unit.reasonCode = std::string(why.Code());
    unit.reason = why.Message();
}

ReaderOutcome OutcomeOf(UnitRefusal why) {
    switch (why) {
    case UnitRefusal::PortUnavailable:
        return ReaderOutcome::PortUnavailable;
    case UnitRefusal::VerifiedBefore:
        return ReaderOutcome::VerifiedBefore;
    case UnitRefusal::ClaimedElsewhere:
        return ReaderOutcome::ClaimedElsewhere;
    case UnitRefusal::NoClaim:
        break;
    }
    return ReaderOutcome::NoClaim;
}

} // namespace

bool ScriptProgram::Build(const T_Attributes& reader, UnitRecord& unit) const {
    ReaderForm form(reader.Pid, reader.Revision);
    // A refused script and a refused block both end in Failed with the form's messages as the
    // detail, and blockHex and blockCrc stay untouched.
    if (!form.LoadScript(script_)) {
        SetOutcome(unit, UnitResult::Failed,
                   {ReaderOutcome::ScriptRefused, ": " + JoinedMessages(form.TakeMessages())});
        return false;
    }
    const auto block = form.BuildBlock();
    if (!block) {
        SetOutcome(unit, UnitResult::Failed,
                   {ReaderOutcome::GateRefused, ": " + JoinedMessages(form.TakeMessages())});
        return false;
    }
    unit.blockHex = HexBytes(std::span(block->data(), ConfigBlockSize));
    unit.blockCrc = HexBytes(std::span(block->data() + TConfigBlock::Crc, 2));
    return true;
}

// The form is loaded again for the write: a unit's block is built on its own thread from the
// script's lines alone, as Build built it.
void ScriptProgram::Write(ReaderSession& session, const T_Attributes& reader,
                          UnitRecord& unit) const {
    ReaderForm form(reader.Pid, reader.Revision);
    form.LoadScript(script_);
    const VerifiedProgram program = ProgramAndVerify(session, form, true);
    switch (program.result.outcome) {
    case ReaderOutcome::Done:
        unit.result = UnitResult::Done;
        // A done unit keeps what the engine warned of (no track enabled).
        unit.warning = JoinedMessages(program.warnings);
        break;
    case ReaderOutcome::Interrupted:
        SetOutcome(unit, UnitResult::Interrupted, program.result);
        // SetOutcome has just assigned the reason, so the prefix must come after it; added earlier
        // it would be overwritten.
        unit.reason = "the station was " + unit.reason;
        break;
    case ReaderOutcome::Unplugged:
        // Never done: whether the reader holds the block cannot be known.
        SetOutcome(unit, UnitResult::Interrupted,
                   {ReaderOutcome::Unplugged, " during the exchange"});
        break;
    default:
        SetOutcome(unit, UnitResult::Failed, program.result);
    }
}

// Unlike SetOutcome this leaves unit.result as it was: a refusal supplies the code and the message
// here, not the result.
void ScriptProgram::Explain(UnitRefusal why, const std::string& detail, UnitRecord& unit) const {
    const ReaderResult result{OutcomeOf(why), detail};
    unit.reasonCode = std::string(result.Code());
    unit.reason = result.Message();
}

} // namespace kardiv
