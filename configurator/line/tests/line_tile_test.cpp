// The tiles' words, colours and advice, and the order of the sockets they stand in.
#include "line_board.h"
#include "line_tile.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace kardiv {
namespace {

TEST(LineTile, EachStateHasItsPortugueseWordAndAColourOfItsOwn) {
    const struct {
        SocketState state;
        const char* word;
        std::uint32_t colour;
    } cases[] = {
        {SocketState::Waiting, "aguardando", 0x607D8B},
        {SocketState::Knocking, "acordando", 0x0277BD},
        {SocketState::Programming, "programando", 0x1565C0},
        {SocketState::Verifying, "verificando", 0x6A1B9A},
        {SocketState::Done, "feito", 0x2E7D32},
        {SocketState::Failed, "falhou", 0xC62828},
        {SocketState::Interrupted, "interrompido", 0xEF6C00},
        {SocketState::Skipped, "pulado", 0x546E7A},
    };
    std::set<std::uint32_t> colours;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(LookOf(c.state).word, c.word);
        EXPECT_EQ(LookOf(c.state).colour, c.colour);
        colours.insert(c.colour);
    }
    EXPECT_EQ(colours.size(), std::size(cases));
}

TEST(LineTile, AFailureIsWordedForTheTechnicianWithWhatToDo) {
    const struct {
        const char* code;
        const char* reason;
        const char* action;
    } cases[] = {
        {"no-answer", "O leitor não responde.", "Desconecte o leitor e conecte-o de novo."},
        {"unplugged", "O leitor foi desconectado durante a gravação.",
         "Conecte-o de novo para gravá-lo outra vez."},
        {"gate-refused", "O firmware do leitor não aceita as configurações do script.",
         "Separe o leitor para atualizar o firmware."},
        {"claimed-elsewhere", "Outra estação está gravando um leitor com este número de série.",
         "Retire o leitor sem gravá-lo e confira o número de série."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        UnitRecord unit;
        unit.result = UnitResult::Failed;
        unit.reasonCode = c.code;
        unit.reason = "english text";
        const TileAdvice advice = AdviceOf(unit);
        EXPECT_EQ(advice.reason, c.reason);
        EXPECT_EQ(advice.action, c.action);
    }
    UnitRecord odd;
    odd.result = UnitResult::Failed;
    odd.reasonCode = "new-code";
    odd.reason = "a reason of its own";
    EXPECT_EQ(AdviceOf(odd).reason, "a reason of its own");
    UnitRecord done;
    done.result = UnitResult::Done;
    EXPECT_EQ(AdviceOf(done).reason, "");
    EXPECT_EQ(AdviceOf(done).action, "");
}

TEST(LineTile, SocketsAreInTheHubsOrderWithNumbersAsNumbers) {
    std::vector<std::string> sockets{"slot 10", "slot 2", "B1", "slot 1", "A3", "A10", "slot 2b"};
    std::sort(sockets.begin(), sockets.end(), SlotBefore);
    EXPECT_EQ(sockets, (std::vector<std::string>{"A3", "A10", "B1", "slot 1", "slot 2", "slot 2b",
                                                 "slot 10"}));
    EXPECT_FALSE(SlotBefore("slot 2", "slot 2"));
}

} // namespace
} // namespace kardiv
