#include "driver_result.h"

#include <gtest/gtest.h>

namespace kardiv {
namespace {

TEST(DriverResult, OnlySuccessOfPnputilReadsDriverOk) {
    struct Case {
        unsigned long pnputil;
        std::vector<std::string> lines;
        int exitCode;
    };
    const Case cases[] = {
        {0, {"Driver OK"}, 0},
        {3010, {"Driver OK", "Reinicie o computador para concluir a instalação do driver"}, 0},
        {1, {"Falha do pnputil, código 1"}, 1},
        {259, {"Falha do pnputil, código 259"}, 1},
        {0xE0000203, {"Falha do pnputil, código 3758096899"}, 1},
    };
    for (const auto& c : cases) {
        auto result = ResultOfPnputil(c.pnputil);
        EXPECT_EQ(result.lines, c.lines) << c.pnputil;
        EXPECT_EQ(result.exitCode, c.exitCode) << c.pnputil;
    }
    EXPECT_NE(ResultWhenNotStarted().exitCode, 0);
}

} // namespace
} // namespace kardiv
