/*
 * Checks the lines, exit code and failure flag for pnputil's results and for a pnputil that never
 * started.
 */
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
    // Only 0 and 3010 count as success. 259 is reported like other failures, and 0xE0000203 must
    // print unsigned, as 3758096899, although its top bit is set.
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
    EXPECT_EQ(ResultWhenNotStarted(1223).exitCode, 1223u) << "elevation refused";
    // Zero is the one error that is replaced; 1223 above passes through unchanged.
    EXPECT_EQ(ResultWhenNotStarted(0).exitCode, 1u) << "never a success";
    EXPECT_TRUE(ResultWhenNotStarted(2).failed);
}

} // namespace
} // namespace kardiv
