// "Testar layout do teclado" on the window's model, against the system's layout data.
#include "U_Kardiv.h"
#include "recording_services.h"

#include <gtest/gtest.h>

namespace kardiv {
namespace {

// The services stand in for the system's choice of layout, so a test names the layout it wants
// whatever the desktop uses.
class KeyboardLayoutCheck : public ::testing::Test {
protected:
    KeyboardLayoutCheck() : window(services) { window.FormCreate(); }

    // Runs the menu entry under the given layout and returns its box. The messages are emptied
    // first, so the count of one holds for this call. Without a box the result is an empty string,
    // which the text checks then fail on instead of reading past an empty list.
    std::string Box(const std::string& layout) {
        services.layoutName = layout;
        services.messages.clear();
        window.Controls()["MI_Layout"].handler();
        EXPECT_EQ(services.messages.size(), 1u);
        return services.messages.empty() ? std::string() : services.messages.back();
    }

    RecordingServices services;
    TF_VRN418 window;
};

TEST_F(KeyboardLayoutCheck, BoxShowsBothLinesTheDifferencesAndTheFix) {
    EXPECT_EQ(window.Controls()["MI_Layout"].caption, "Testar layout do teclado");
    EXPECT_NE(Box("br").find("Todos os caracteres chegam como o leitor os envia."),
              std::string::npos);

    const std::string us = Box("us");
    EXPECT_EQ(us.rfind("O leitor envia (teclas ABNT2):\r\nB4000123456789010^ KARDIV/TESTE", 0), 0u)
        << us;
    // Two characters differ from the line sent: "^" has become a double quote, and the place of
    // "/" is blank because nothing arrives for it.
    EXPECT_NE(us.find("Este computador recebe (layout us):\r\nB4000123456789010\" KARDIV TESTE"),
              std::string::npos)
        << us;
    EXPECT_NE(us.find("Diferenças: \"^\" chega como \"\" \", \"/\" não chega"), std::string::npos)
        << us;
    EXPECT_NE(us.find("Correção: ligar o Modo Inglês."), std::string::npos) << us;
}

TEST_F(KeyboardLayoutCheck, EnglishModeWithoutAReaderAndTheVcpInterface) {
    // No reader is attached: the firmware gates of programming do not hide what would be typed.
    window.Controls()["MI_Ingles"].handler();
    ASSERT_TRUE(window.Config().EnglishMode());
    EXPECT_NE(Box("us").find("Todos os caracteres chegam"), std::string::npos);
    // The opposite case: US keys suit the us layout, but on br they arrive wrong, and the advice
    // turns round.
    const std::string br = Box("br");
    EXPECT_NE(br.find("(teclas US, Modo Inglês)"), std::string::npos) << br;
    EXPECT_NE(br.find("Correção: desligar o Modo Inglês."), std::string::npos) << br;
    EXPECT_TRUE(window.Config().EnglishMode()); // the check changes no setting

    // Over the serial interface no keys are typed, so the box opens with that statement instead of
    // comparing lines.
    window.Controls().SetChecked(window.Controls()["RB_KDV_VCP"], true);
    EXPECT_EQ(Box("fr").rfind("O leitor envia os cartões como bytes seriais", 0), 0u);
}

TEST_F(KeyboardLayoutCheck, ALayoutThatCannotBeReadIsSaid) {
    // Just the beginning is compared; the reason after the colon is left open.
    EXPECT_EQ(Box("no-such-layout").rfind("Não foi possível ler o layout do teclado: ", 0), 0u);
}

} // namespace
} // namespace kardiv
