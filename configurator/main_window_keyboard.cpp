// "Testar layout do teclado": what a swipe of the sample card will type on this computer, from
// the window's settings as a reader would hold them, shown in a box.
#include "U_Kardiv.h"
#include "layout_preview.h"
#include "preview_lines.h"
#include "reader_keys.h"
#include "settings_block.h"

#include <set>
#include <utility>

namespace kardiv {
namespace {

// ShownText makes the text printable before the quotes go round it, so the same form appears in
// the differences and in the suggested fixes.
std::string Quoted(const std::string& text) {
    return "\"" + ShownText(text) + "\"";
}

// The layout and Mac mode come from the block itself, not from the window's controls, so the text
// describes the keys a reader holding this block would send.
std::string ReaderKeysText(const ConfigBuffer& block) {
    const ReaderKeyboard keyboard = ReaderKeyboardOf(block);
    std::string keys =
        keyboard.layout == ReaderLayout::Us ? "teclas US, Modo Inglês" : "teclas ABNT2";
    return keyboard.mac ? keys + ", Modo MAC" : keys;
}

// Lists each pair of meant and received text once, in order of first appearance, however often the
// card repeats it. A character that never arrives has an empty received text and gets its own
// wording.
std::string DifferencesText(const LayoutPreview& preview) {
    std::set<std::pair<std::string, std::string>> seen;
    std::string text;
    for (const PreviewCharacter& c : preview.characters) {
        // The order matters: matching characters are skipped before the insert, so the set holds
        // differing pairs only. The insert's second value is false for a pair already listed.
        if (!c.Differs() || !seen.insert({c.meant, c.received}).second) {
            continue;
        }
        text += text.empty() ? "Diferenças: " : ", ";
        text += Quoted(c.meant) +
                (c.received.empty() ? " não chega" : " chega como " + Quoted(c.received));
    }
    return text;
}

// Turns the fix into instructions joined by semicolons. Without a fix among the reader's settings,
// it advises changing the computer's layout instead.
std::string FixText(const LayoutFix& fix) {
    if (!fix.Found()) {
        return "Nenhuma configuração do leitor resolve: use neste computador o layout br (ABNT2) "
               "ou us.";
    }
    std::string text;
    const auto add = [&](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
    // An unset mode needs no change and is left out. A set one is tested twice: for presence here,
    // then for its value, which chooses between turning on and turning off.
    if (fix.englishMode) {
        add(*fix.englishMode ? "ligar o Modo Inglês" : "desligar o Modo Inglês");
    }
    if (fix.macMode) {
        add(*fix.macMode ? "ligar o Modo MAC" : "desligar o Modo MAC");
    }
    for (const std::string& delimiter : fix.delimiters) {
        add("trocar o delimitador " + Quoted(delimiter) + " por outro");
    }
    return "Correção: " + text + ".";
}

std::string LayoutCheckText(const ConfigBuffer& block, const LayoutPreview& preview,
                            const std::string& layout) {
    const PreviewLines lines = LinesOf(preview);
    // In serial mode no keys are typed, so only the meant lines are shown and the comparison is
    // skipped.
    if (!preview.hid) {
        return "O leitor envia os cartões como bytes seriais (USB VCP): o layout do teclado não "
               "interfere.\r\n\r\n" +
               lines.meant;
    }
    std::string text = "O leitor envia (" + ReaderKeysText(block) + "):\r\n" + lines.meant +
                       "\r\n\r\nEste computador recebe (layout " + layout + "):\r\n" +
                       lines.received + "\r\n\r\n";
    if (!preview.Differs()) {
        return text + "Todos os caracteres chegam como o leitor os envia.";
    }
    return text + DifferencesText(preview) + "\r\n\r\n" + FixText(preview.fix);
}

} // namespace

void TF_VRN418::MI_LayoutClick() {
    // A layout that cannot be read ends the test with the error text, before any block is built.
    const OpenedLayout opened = services_.ThisComputersLayout();
    if (!opened.layout) {
        services_.ShowMessage("Não foi possível ler o layout do teclado: " + opened.error);
        return;
    }
    // The check is of the settings as the window shows them, whatever a reader's firmware takes.
    const ConfigBuffer block =
        BuildConfigBlock(config_.Settings(), 0xFFFF).image.value_or(ConfigBuffer{});
    services_.ShowMessage(LayoutCheckText(block, PreviewLayout(block, SampleCard(), *opened.layout),
                                          opened.layout->Name()));
}

} // namespace kardiv
