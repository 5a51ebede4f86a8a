/*
 * Generates the sheets for a made-up vendor id and checks that each holds its own model's facts
 * and none of the other's. Sheets and cases are matched by index, so the order of the sheets is
 * tested as well.
 */
#include "model_sheet.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kardiv {
namespace {

struct Case {
    std::string fileName;
    std::vector<std::string> present;
    // Texts that belong to the other model; finding one means the models' facts were mixed.
    std::vector<std::string> absent;
};

TEST(ModelSheetTest, EachModelsSheetCarriesItsOwnFacts) {
    const std::vector<ModelSheet> sheets = ModelSheets(0xBEEF);
    // The vendor id appears in two forms: upper case in the table, lower case in the hardware id.
    // The first model has no keyboard group, so "Interface KBD" must be absent from its sheet.
    const std::vector<Case> cases = {
        {"Especificacao_VRN418.pdf",
         {"# Especificação VRN-418", "| Produto USB (PID) | 0x0418 |", "| 0xBEEF |",
          "VID_beef&PID_0418", "| Interface | USB VCP (dados como COM Virtual); USB HID",
          "trilhas 1, 2 e 3", "60 bytes", "| 01.40 ou mais |", "| 01.50 ou mais |", "| 99.99 |"},
         {"Interface KBD", "0x0652"}},
        {"Especificacao_VRK652Kdv.pdf",
         {"# Especificação VRK-652", "| 0x0652 |", "VID_beef&PID_0652", "| Interface KDV | USB VCP",
          "| Interface KBD | USB VCP (dados como COM Virtual); USB HID "
          "(dados como Teclado HID) |"},
         {"0x0418"}},
    };
    // Stops here on a different count, because the loop indexes sheets by the number of cases.
    ASSERT_EQ(sheets.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].fileName);
        EXPECT_EQ(sheets[i].fileName, cases[i].fileName);
        for (const std::string& text : cases[i].present) {
            EXPECT_NE(sheets[i].markdown.find(text), std::string::npos) << text;
        }
        for (const std::string& text : cases[i].absent) {
            EXPECT_EQ(sheets[i].markdown.find(text), std::string::npos) << text;
        }
    }
}

} // namespace
} // namespace kardiv
