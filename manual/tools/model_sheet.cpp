#include "model_sheet.h"

#include "U_Kardiv.h"
#include "config_block_codec.h"
#include "main_window_layout.h"
#include "reader_ids.h"
#include "reader_revisions.h"
#include "reader_settings.h"

#include <cstdio>

namespace kardiv {
namespace {

// "01.40": the revision as the reader information window shows it.
std::string RevisionText(std::uint16_t revision) {
    // Each byte is printed in hexadecimal because its digits are the revision's digits: 0x0140
    // gives "01.40", where decimal would give 1 and 64. Five characters and the terminator fit.
    char text[8];
    std::snprintf(text, sizeof text, "%02X.%02X", revision >> 8, revision & 0xFF);
    return text;
}

// Padded to four digits, so 0x0418 keeps its leading zero.
std::string HexId(std::uint16_t id) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", id);
    return text;
}

// "Teclado HID" from "Dados são enviados como Teclado HID": what a radio button's hint says
// the data become.
std::string ChoiceText(const InterfaceChoice& choice) {
    constexpr std::string_view sent = "enviados como ";
    const std::size_t at = choice.hint.find(sent);
    const std::string_view what =
        at == std::string_view::npos ? choice.hint : choice.hint.substr(at + sent.size());
    return std::string(choice.caption) + " (dados como " + std::string(what) + ")";
}

std::string InterfaceRow(std::string_view caption) {
    return "| " + std::string(caption) + " | " + ChoiceText(VcpChoice) + "; " +
           ChoiceText(HidChoice) + " |\n";
}

std::string FileName(std::string_view windowPath) {
    // The model's document path uses backslashes, which std::filesystem does not treat as
    // separators on Linux. A path without one is already a file name.
    const std::size_t slash = windowPath.find_last_of('\\');
    return std::string(slash == std::string_view::npos ? windowPath : windowPath.substr(slash + 1));
}

std::string Sheet(std::uint16_t vid, std::uint16_t pid) {
    const ReaderModel& model = ModelForPid(pid);
    const std::string name(model.ModelName);
    std::string text = "# Especificação " + name + "\n\n";
    text += "Leitor USB de cartões de tarja magnética, configurado pelo Kardiv "
            "(janela e kardiv-cli).\n\n";
    text += "## Identificação\n\n| | |\n|---|---|\n";
    text += "| Modelo | " + name + " |\n";
    text += "| Fabricante USB (VID) | " + HexId(vid) + " |\n";
    text += "| Produto USB (PID) | " + HexId(pid) + " |\n";
    text += "| Identificação de hardware | " + FormatHardwareId(vid, pid) + " |\n";
    text += "| Porta | COM virtual (USB VCP), também no modo teclado, para a programação |\n\n";

    text += "## Interfaces\n\n| Grupo na janela | Escolhas |\n|---|---|\n";
    text += InterfaceRow(model.KdvCaption);
    if (model.KeyboardGroup) {
        text += InterfaceRow(KeyboardGroupCaption);
    }
    text += "\n";

    text += "## Trilhas\n\n";
    text += "Lê as trilhas 1, 2 e 3 do cartão; cada uma pode ser enviada ou não, na ordem "
            "escolhida. Um leitor com "
            "cabeça de duas trilhas informa isso na leitura da programação e envia só as "
            "trilhas 1 e 2.\n\n";
    text += "A configuração inteira é um bloco de " + std::to_string(ConfigBlockSize) +
            " bytes com CRC-16, gravado com \"Programa\" e lido de volta com \"Le\".\n\n";

    text += "## Firmware\n\n| Revisão | O que muda |\n|---|---|\n";
    text += "| abaixo de " + RevisionText(EnglishMacColonRevision) +
            " | o modo inglês, o modo MAC e as sentinelas com Ç são recusados na programação |\n";
    text += "| " + RevisionText(EnglishMacColonRevision) +
            " ou mais | modo inglês, modo MAC e sentinelas %, Ç e : aceitos |\n";
    text += "| " + RevisionText(TrackLineRevision) +
            " ou mais | as trilhas do leitor aparecem em \"Informações do leitor\" |\n";
    text += "| " + RevisionText(SerialNumberRevision) +
            " | o número de série aparece em \"Informações do leitor\" |\n";
    return text;
}

} // namespace

std::vector<ModelSheet> ModelSheets(std::uint16_t vid) {
    std::vector<ModelSheet> sheets;
    for (const std::uint16_t pid : ReaderPids) {
        const ReaderModel& model = ModelForPid(pid);
        sheets.push_back({FileName(model.SpecificationDocument),
                          "Especificação " + std::string(model.ModelName), Sheet(vid, pid)});
    }
    return sheets;
}

} // namespace kardiv
