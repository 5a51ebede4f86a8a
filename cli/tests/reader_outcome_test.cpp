// The reasons scripts and the station's record rely on: each outcome's code and status, and the
// engine's texts in English.
#include "english_texts.h"
#include "reader_commands.h"
#include "reader_outcome.h"

#include <gtest/gtest.h>

namespace kardiv {
namespace {

// Fixes the values that callers of the commands depend on: the code and exit status of each listed
// outcome, the message made from an exchange's result, and the English form of the engine's
// Portuguese texts. An outcome passes through ReaderResult, which looks up its code, status and
// message; ResultOfExchange turns a lower-level exchange result into such a ReaderResult. Several
// outcomes share a code on purpose of the table, such as ShortReply and BadCrc under bad-reply, so
// a code alone does not identify the outcome.
TEST(ReaderOutcome, CodesAndStatusesAreStable) {
    struct Case {
        ReaderOutcome outcome;
        const char* code;
        int status;
    } cases[] = {
        {ReaderOutcome::Done, "", ExitOk},
        {ReaderOutcome::NoAnswer, "no-answer", ExitNoReader},
        {ReaderOutcome::NoLockLights, "no-answer", ExitNoReader},
        {ReaderOutcome::NoAck, "no-ack", ExitNoReader},
        {ReaderOutcome::ShortReply, "bad-reply", ExitNoReader},
        {ReaderOutcome::BadCrc, "bad-reply", ExitNoReader},
        {ReaderOutcome::Unplugged, "unplugged", ExitNoReader},
        {ReaderOutcome::GateRefused, "gate-refused", ExitRefused},
        {ReaderOutcome::Mismatch, "mismatch", ExitMismatch},
        {ReaderOutcome::PortUnavailable, "port-unavailable", ExitPortUnavailable},
        {ReaderOutcome::ScriptRefused, "script-refused", ExitBadArguments},
        {ReaderOutcome::VerifiedBefore, "verified-before", ExitOk},
        {ReaderOutcome::KeyboardReader, "keyboard-reader", ExitNoReader},
    };
    for (const Case& c : cases) {
        const ReaderResult result{c.outcome, {}};
        EXPECT_EQ(result.Code(), c.code);
        EXPECT_EQ(result.ExitStatus(), c.status) << c.code;
        // The row found must carry the outcome asked for, which catches a table whose rows no
        // longer match the enumeration.
        EXPECT_EQ(OutcomeRowOf(c.outcome).outcome, c.outcome) << c.code;
        EXPECT_FALSE(result.Message().empty()) << c.code;
    }
}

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

// Variable parts such as &XYZ, the path and the system's error text must carry over unchanged,
// while the model name in the firmware text is dropped. The lone "Diretiva" begins like a known
// text but lacks the rest, so a matching start is not enough for a translation.
TEST(ReaderOutcome, EngineTextsComeOutInEnglish) {
    struct Case {
        const char* engine;
        const char* english;
    } cases[] = {
        {"VRN418 com Firmware Versão<1.4 não aceita modo MAC",
         "firmware before 1.4 does not take Mac mode"},
        {"Sem trilhas ativadas o leitor não funcionará corretamente",
         "no track is enabled: the reader will not work properly"},
        {"Diretiva &XYZ não reconhecida", "unknown directive &XYZ"},
        {"Não foi possível abrir /x.tvk: No such file or directory",
         "cannot open /x.tvk: No such file or directory"},
        // A text the table does not know passes as it is.
        {"something else", "something else"},
        {"Diretiva", "Diretiva"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EnglishText(c.engine), c.english);
    }
}

} // namespace
} // namespace kardiv
