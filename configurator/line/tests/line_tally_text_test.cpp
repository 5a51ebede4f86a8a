// The tally line: every count in its place and the units per hour rounded, not cut.
#include "line_tally_text.h"

#include <gtest/gtest.h>

namespace kardiv {
namespace {

TEST(LineTallyText, CountsAndRoundedUnitsPerHour) {
    const struct {
        LineTally tally;
        const char* text;
    } cases[] = {
        {{}, "Feitos: 0   Falhas: 0   Interrompidos: 0   Pulados: 0   Unidades/h: 0"},
        {{6, 1, 2, 3, 8575.6},
         "Feitos: 6   Falhas: 1   Interrompidos: 2   Pulados: 3   Unidades/h: 8576"},
        {{1, 0, 0, 0, 41.4},
         "Feitos: 1   Falhas: 0   Interrompidos: 0   Pulados: 0   Unidades/h: 41"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TallyText(c.tally), c.text);
    }
}

} // namespace
} // namespace kardiv
