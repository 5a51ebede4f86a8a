/*
 * Supplies the words and colours of a tile. LookOf indexes a table by socket state, while AdviceOf
 * searches another by the unit's reason code and falls back to the record's own text. The tables
 * hold views of string literals; AdviceOf copies what it finds into strings its caller owns.
 */
#include "line_tile.h"

#include <array>
#include <utility>

namespace kardiv {
namespace {

// Large white words on strong colours, told apart at two metres.
constexpr std::array<TileLook, 8> Looks{{
    {"aguardando", 0x607D8B},
    {"acordando", 0x0277BD},
    {"programando", 0x1565C0},
    {"verificando", 0x6A1B9A},
    {"feito", 0x2E7D32},
    {"falhou", 0xC62828},
    {"interrompido", 0xEF6C00},
    {"pulado", 0x546E7A},
}};

struct ReasonWords {
    std::string_view code;
    std::string_view reason;
    std::string_view action;
};

constexpr std::string_view PlugAgain = "Desconecte o leitor e conecte-o de novo.";

// The size must follow the rows: too small does not compile, and too large leaves blank rows whose
// empty code would match a unit without a code.
constexpr std::array<ReasonWords, 12> Reasons{{
    {"no-answer", "O leitor não responde.", PlugAgain},
    {"no-ack", "O leitor não confirmou a gravação.",
     "Desconecte o leitor e conecte-o de novo; se falhar outra vez, separe-o."},
    {"bad-reply", "A resposta do leitor chegou incompleta ou corrompida.", PlugAgain},
    {"unplugged", "O leitor foi desconectado durante a gravação.",
     "Conecte-o de novo para gravá-lo outra vez."},
    {"interrupted", "A linha foi parada durante a gravação.",
     "Conecte o leitor de novo com a linha em andamento."},
    {"gate-refused", "O firmware do leitor não aceita as configurações do script.",
     "Separe o leitor para atualizar o firmware."},
    {"mismatch", "O leitor guardou valores diferentes dos gravados.",
     "Desconecte o leitor e conecte-o de novo; se falhar outra vez, separe-o."},
    {"port-unavailable", "A porta do leitor não abriu.", PlugAgain},
    {"script-refused", "O script não serve para este leitor.", "Confira o script da linha."},
    {"verified-before", "Já gravado antes com estas configurações.",
     "Retire o leitor: está pronto."},
    {"claimed-elsewhere", "Outra estação está gravando um leitor com este número de série.",
     "Retire o leitor sem gravá-lo e confira o número de série."},
    {"no-claim", "O registro compartilhado não responde; o leitor não foi tocado.",
     "Confira a conexão com o servidor e conecte o leitor de novo."},
}};

} // namespace

TileLook LookOf(SocketState state) {
    // The rows of Looks must stand in the order of SocketState, as the index is not checked: row
    // 4, counted from 0, is "feito". A new state needs its row at the same position.
    return Looks[static_cast<std::size_t>(state)];
}

TileAdvice AdviceOf(const UnitRecord& unit) {
    // Empty texts, so that a finished unit's tile shows neither a reason nor an action.
    if (unit.result == UnitResult::Done) {
        return {};
    }
    for (const ReasonWords& words : Reasons) {
        if (words.code == unit.reasonCode) {
            return {std::string(words.reason), std::string(words.action)};
        }
    }
    // A reason no table row words yet keeps the record's own text.
    return {unit.reason, std::string(PlugAgain)};
}

} // namespace kardiv
