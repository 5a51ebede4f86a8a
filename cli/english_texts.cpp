/*
 * Turns a Portuguese message into its English counterpart by trying a table of patterns from the
 * top; the first match wins. A pattern is either compared whole or split at its "{}", and the text
 * found there is carried unchanged into the English sentence.
 */
#include "english_texts.h"

namespace kardiv {
namespace {

// "{}" stands for the part of the text that varies (a directive, a path and its error), which
// goes over as it is.
struct Translation {
    // If one side of a row has a "{}", the other needs one too, or the varying part is lost or the
    // braces are shown.
    std::string_view engine;
    std::string_view english;
};

constexpr Translation Translations[] = {
    {"VRN418 com Firmware Versão<1.4 não aceita modo inglês",
     "firmware before 1.4 does not take English mode"},
    {"VRN418 com Firmware Versão<1.4 não aceita modo MAC",
     "firmware before 1.4 does not take Mac mode"},
    {"VRN418 com Firmware Versão<1.4 não aceita Ç", "firmware before 1.4 does not take Ç"},
    {"Sem trilhas ativadas o leitor não funcionará corretamente",
     "no track is enabled: the reader will not work properly"},
    {"Falta rótulo [QVKDV]", "the label [QVKDV] is missing"},
    {"Falta rótulo [FIM]", "the label [FIM] is missing"},
    {"Diretiva {} não reconhecida", "unknown directive {}"},
    {"Arquivo não identificado", "not a script file"},
    {"Não foi possível abrir {}", "cannot open {}"},
    {"Não foi possível ler {}", "cannot read {}"},
};

// The varying part when text has the pattern's fixed parts around it.
bool Matches(std::string_view pattern, std::string_view text, std::string_view& middle) {
    const auto hole = pattern.find("{}");
    if (hole == std::string_view::npos) {
        middle = {};
        return text == pattern;
    }
    const std::string_view head = pattern.substr(0, hole);
    const std::string_view tail = pattern.substr(hole + 2);
    // The length test keeps head and tail from sharing characters. "Diretiva não reconhecida"
    // starts with "Diretiva " and ends with " não reconhecida", but the two would use the same
    // space: 24 characters against 25 needed. Without the test the subtraction below would wrap.
    if (text.size() < head.size() + tail.size() || !text.starts_with(head) ||
        !text.ends_with(tail)) {
        return false;
    }
    middle = text.substr(head.size(), text.size() - head.size() - tail.size());
    return true;
}

} // namespace

std::string EnglishText(std::string_view engineText) {
    for (const Translation& t : Translations) {
        std::string_view middle;
        if (Matches(t.engine, engineText, middle)) {
            std::string text(t.english);
            if (const auto hole = text.find("{}"); hole != std::string::npos) {
                // Replaced once, with no second search, so braces inside a path stay as they are.
                text.replace(hole, 2, middle);
            }
            return text;
        }
    }
    return std::string(engineText);
}

} // namespace kardiv
