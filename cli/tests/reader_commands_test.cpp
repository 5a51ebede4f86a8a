// kardiv-cli's reader commands against the reader stand-in on a pseudo-terminal.
#include "cli_invoke.h"
#include "reader_commands.h"
#include "sim_process.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kardiv {
namespace {

const std::string Samples = KARDIV_SAMPLES_DIR;

TEST(ReaderCommands, ProgramVerifiesAndReadPrintsWhatTheReaderHolds) {
    testing::SimProcess reader(3, {"--model", "652"});
    CliRun r = Invoke(RunProgramCommand, {"--port", reader.path, Samples + "/hid-enter.tvk"});
    ASSERT_EQ(r.status, ExitOk) << r.err;
    EXPECT_EQ(r.out.rfind("Programado e verificado: F1071225", 0), 0u) << r.out;

    r = Invoke(RunReadCommand, {"--port", reader.path, "--print", "tvk"});
    ASSERT_EQ(r.status, ExitOk) << r.err;
    EXPECT_NE(r.out.find("&SEQ 231\r\n"), std::string::npos);
    EXPECT_NE(r.out.find("&M2E ^B ENTER\r\n"), std::string::npos);
}

TEST(ReaderCommands, FailuresHaveTheirMessagesAndExitStatus) {
    testing::SimProcess silent(3, {"--model", "652", "--no-echo"});
    CliRun r = Invoke(RunReadCommand, {"--port", silent.path, "--model", "VRN-418"});
    EXPECT_EQ(r.status, ExitNoReader);
    EXPECT_EQ(r.err, "VRN-418 não responde\n");

    r = Invoke(RunReadCommand, {"--port", "/nonexistent/tty"});
    EXPECT_EQ(r.status, ExitNoReader);
    EXPECT_EQ(r.err, "kardiv-cli: cannot open the port /nonexistent/tty\n");

    testing::SimProcess old(4, {"--model", "652", "--revision", "0130"});
    r = Invoke(RunProgramCommand,
               {"--port", old.path, "--firmware", "0130", Samples + "/hid-enter.tvk"});
    EXPECT_EQ(r.status, ExitOk) << r.err;
    r = Invoke(RunProgramCommand,
               {"--port", old.path, "--firmware", "0130", Samples + "/hid-english.tvk"});
    EXPECT_EQ(r.status, ExitRefused);
    EXPECT_EQ(r.err, "VRN418 com Firmware Versão<1.4 não aceita modo inglês\n");

    EXPECT_EQ(Invoke(RunReadCommand, {"--print", "json"}).status, ExitBadArguments);
    EXPECT_EQ(Invoke(RunProgramCommand, {"--port", old.path}).status, ExitBadArguments);
}

TEST(ReaderCommands, MonitorShowsEachCard) {
    testing::SimProcess reader(3, {"--model", "652", "--tvk", Samples + "/vcp-crlf.tvk", "--track1",
                                   "B41^TESTE^25", "--track2", "41=25", "--swipe", "2000"});
    const CliRun r =
        Invoke(RunMonitorCommand, {"--port", reader.path, "--plain", "--seconds", "4"});
    ASSERT_EQ(r.status, ExitOk) << r.err;
    EXPECT_EQ(r.out, "%B41^TESTE^25?<CR><LF>\n;41=25?<CR><LF>\n\n\n\n\n");
}

} // namespace
} // namespace kardiv
