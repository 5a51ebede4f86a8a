// The reasons scripts and the station's record rely on: each outcome's code and text.
#include "notice.h"
#include "reader_outcome.h"

#include <gtest/gtest.h>

namespace kardiv {
namespace {

// An outcome gives one code, but a code does not give back its outcome: NoAnswer and NoLockLights
// share "no-answer", ShortReply and BadCrc share "bad-reply". Done alone has the empty code.
TEST(ReaderOutcome, CodesAreStable) {
    struct Case {
        ReaderOutcome outcome;
        const char* code;
    } cases[] = {
        {ReaderOutcome::Done, ""},
        {ReaderOutcome::NoAnswer, "no-answer"},
        {ReaderOutcome::NoLockLights, "no-answer"},
        {ReaderOutcome::NoAck, "no-ack"},
        {ReaderOutcome::ShortReply, "bad-reply"},
        {ReaderOutcome::BadCrc, "bad-reply"},
        {ReaderOutcome::Unplugged, "unplugged"},
        {ReaderOutcome::GateRefused, "gate-refused"},
        {ReaderOutcome::Mismatch, "mismatch"},
        {ReaderOutcome::PortUnavailable, "port-unavailable"},
        {ReaderOutcome::ScriptRefused, "script-refused"},
        {ReaderOutcome::VerifiedBefore, "verified-before"},
        {ReaderOutcome::KeyboardReader, "keyboard-reader"},
    };
    for (const Case& c : cases) {
        const ReaderResult result{c.outcome, {}};
        EXPECT_EQ(result.Code(), c.code);
        // The row found must carry the outcome asked for, so a table out of step with the enum
        // fails here even where two neighbours share a code.
        EXPECT_EQ(OutcomeRowOf(c.outcome).outcome, c.outcome) << c.code;
        // The message is never empty, not even for Done, whose code is, nor when the result
        // carries no detail.
        EXPECT_FALSE(result.Message().empty()) << c.code;
    }
}

// The lock lights change the text of NoAnswer only in the pair tried both ways: without them the
// hint to set DISPLAY is added. The count of bytes shows in the short reply's text alone, as "12
// of 60".
TEST(ReaderOutcome, ExchangeResultsMapWithTheirDetail) {
    struct Case {
        ExchangeResult result;
        bool lockLights;
        int replyCount;
        const char* message;
    } cases[] = {
        {ExchangeResult::NoAnswer, true, 0, "the reader does not answer"},
        {ExchangeResult::NoAnswer, false, 0,
         "the reader does not answer; a reader in keyboard mode answers only after the keyboard "
         "lights of a display have flashed: set DISPLAY"},
        {ExchangeResult::ShortReply, true, 12, "the reader's reply is short: 12 of 60 bytes"},
        {ExchangeResult::BadCrc, true, 60, "the reader's reply fails its CRC check"},
        {ExchangeResult::PortGone, true, -1, "the reader was unplugged"},
        {ExchangeResult::NoAck, true, 0, "the reader did not acknowledge the block"},
    };
    for (const Case& c : cases) {
        ExchangeOutcome exchange;
        exchange.result = c.result;
        exchange.replyCount = c.replyCount;
        EXPECT_EQ(ResultOfExchange(exchange, c.lockLights).Message(), c.message);
    }
}

// The command line words a failed read-back as the engine's notice of the same reply does.
TEST(ReaderOutcome, ReadBackFailuresSayWhatTheirNoticesSay) {
    // The notice takes the count as the text "12", the exchange as the number 12 set below; both
    // must end in the same sentence.
    const struct {
        ExchangeResult result;
        Notice notice;
    } cases[] = {
        {ExchangeResult::ShortReply, {NoticeCode::ShortReadBack, {"12"}}},
        {ExchangeResult::BadCrc, {NoticeCode::ReadBackCrc, {}}},
    };
    for (const auto& c : cases) {
        ExchangeOutcome exchange;
        exchange.result = c.result;
        exchange.replyCount = 12;
        EXPECT_EQ(ResultOfExchange(exchange, true).Message(),
                  NoticeText(c.notice, Language::English));
    }
}

} // namespace
} // namespace kardiv
