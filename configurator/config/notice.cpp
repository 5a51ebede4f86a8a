#include "notice.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace kardiv {
namespace {

// "{}" stands for the next argument.
struct NoticeRow {
    NoticeCode code;
    std::string_view portuguese; // the window's, as its message boxes have always said it
    std::string_view english;    // kardiv-cli's
};

constexpr NoticeRow Rows[] = {
    {NoticeCode::NoTrackEnabled, "Sem trilhas ativadas o leitor não funcionará corretamente",
     "no track is enabled: the reader will not work properly"},
    {NoticeCode::OldFirmwareEnglishMode, "VRN418 com Firmware Versão<1.4 não aceita modo inglês",
     "firmware before 1.4 does not take English mode"},
    {NoticeCode::OldFirmwareMacMode, "VRN418 com Firmware Versão<1.4 não aceita modo MAC",
     "firmware before 1.4 does not take Mac mode"},
    {NoticeCode::OldFirmwareCedilla, "VRN418 com Firmware Versão<1.4 não aceita Ç",
     "firmware before 1.4 does not take Ç"},
    {NoticeCode::MissingStartLabel, "Falta rótulo [QVKDV]", "the label [QVKDV] is missing"},
    {NoticeCode::MissingEndLabel, "Falta rótulo [FIM]", "the label [FIM] is missing"},
    {NoticeCode::UnknownDirective, "Diretiva {} não reconhecida", "unknown directive {}"},
    {NoticeCode::NotAScript, "Arquivo não identificado", "not a script file"},
    {NoticeCode::CannotOpen, "Não foi possível abrir {}: {}", "cannot open {}: {}"},
    {NoticeCode::CannotRead, "Não foi possível ler {}: {}", "cannot read {}: {}"},
    {NoticeCode::CannotWrite, "Não foi possível gravar {}: {}", "cannot write {}: {}"},
    {NoticeCode::ShortReadBack, "Leitura insuficiente {}",
     "the reader's reply is short: {} of 60 bytes"},
    {NoticeCode::ReadBackCrc, "Erro de CRC ", "the reader's reply fails its CRC check"},
};

} // namespace

std::string NoticeText(const Notice& notice, Language language) {
    const NoticeRow& row = *std::find_if(std::begin(Rows), std::end(Rows),
                                         [&](const NoticeRow& r) { return r.code == notice.code; });
    const std::string_view pattern =
        language == Language::Portuguese ? row.portuguese : row.english;
    std::string text;
    std::size_t from = 0;
    for (const std::string& arg : notice.args) {
        const std::size_t hole = pattern.find("{}", from);
        if (hole == std::string_view::npos) {
            break;
        }
        text.append(pattern.substr(from, hole - from)).append(arg);
        from = hole + 2;
    }
    return text.append(pattern.substr(from));
}

} // namespace kardiv
