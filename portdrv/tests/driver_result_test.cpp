#include "driver_result.h"

#include <gtest/gtest.h>

namespace kardiv {
namespace {

TEST(DriverResult, OnlySuccessOfPnputilReadsDriverOk) {
    struct Case {
        unsigned long pnputil;
        std::vector<std::string> lines;
        bool failed;
    };
    const Case cases[] = {
        {0, {"Driver OK"}, false},
        {3010, {"Driver OK", "Reinicie o computador para concluir a instalação do driver"}, false},
        {1, {"Falha do pnputil, código 1"}, true},
        {259, {"Falha do pnputil, código 259"}, true},
        {0xE0000203, {"Falha do pnputil, código 3758096899"}, true},
    };
    for (const auto& c : cases) {
        auto result = ResultOfPnputil(c.pnputil);
        EXPECT_EQ(result.lines, c.lines) << c.pnputil;
        EXPECT_EQ(result.exitCode, c.pnputil) << "pnputil's code goes on to the installer";
        EXPECT_EQ(result.failed, c.failed) << c.pnputil;
    }
}

TEST(DriverResult, NotStartedSaysWhy) {
    struct Case {
        unsigned long shellError;
        std::string line;
        unsigned long exitCode;
    };
    const Case cases[] = {
        {1223, "pnputil não foi iniciado", 1223}, // elevation refused
        {0, "pnputil não foi iniciado", 1},       // never a success
        {5, "pnputil não foi iniciado", 5},
        // Windows XP and Wine have none: the installer's log must say so, not "Invalid function".
        {2, "pnputil não foi encontrado", 2},
        {3, "pnputil não foi encontrado", 2},
    };
    for (const auto& c : cases) {
        auto result = ResultWhenNotStarted(c.shellError);
        EXPECT_EQ(result.lines, std::vector<std::string>{c.line}) << c.shellError;
        EXPECT_EQ(result.exitCode, c.exitCode) << c.shellError;
        EXPECT_TRUE(result.failed) << c.shellError;
    }
}

} // namespace
} // namespace kardiv
