// kardiv-cli preview from a script and from a reader stand-in, against the system's layout data.
#include "cli_invoke.h"
#include "preview_command.h"
#include "reader_commands.h"
#include "sim_process.h"
#include "station_commands.h"
#include "temp_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace kardiv {
namespace {

const std::string Samples = KARDIV_SAMPLES_DIR;

TEST(PreviewCommand, ScriptUnderALayoutWithItsFix) {
    struct Case {
        std::string script;
        std::string layout;
        int status;
        std::string says;
    };
    // The two keyboard scripts mirror each other: hid-english suits us and fails under br,
    // hid-enter the reverse, so the fix must point in opposite directions. The line breaks around
    // "fix:" demand that it is a whole line. The vcp-crlf script takes no part in keyboard
    // layouts, so any mismatch there would be wrong.
    for (const Case& c : {
             Case{"hid-english.tvk", "us", ExitOk, "types every character as the reader means"},
             Case{"hid-english.tvk", "br", ExitMismatch, "\nfix: turn English mode off\n"},
             Case{"hid-enter.tvk", "br", ExitOk, "types every character as the reader means"},
             Case{"hid-enter.tvk", "us", ExitMismatch, "\nfix: turn English mode on\n"},
             Case{"vcp-crlf.tvk", "fr", ExitOk, "no keyboard layout takes part"},
         }) {
        const CliRun r =
            Invoke(RunPreviewCommand, {"--layout", c.layout, Samples + "/" + c.script});
        EXPECT_EQ(r.status, c.status) << c.script << ' ' << c.layout << r.err;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

TEST(PreviewCommand, LinesMarksAndTheGivenCard) {
    const CliRun r = Invoke(RunPreviewCommand,
                            {"--layout=us", "--card", "%B1^A/?;2=3?", Samples + "/hid-enter.tvk"});
    ASSERT_EQ(r.status, ExitMismatch) << r.err;
    // Six marks stand for five characters. Under us the key pair for '^' gives a quote and a
    // space, so that character is two columns wide and gets two marks; ';', '/' and both '?' get
    // one each. The padding space after '^' is not counted: eight characters up to the first
    // <ENTER> and eight after it make the 16. The script, not the card, decides the order, so the
    // card's second track comes first.
    EXPECT_NE(r.out.find("reader means (ABNT2 keys): <SOH>;2=3?<STX><ENTER>%B1^ A/?<ENTER>\n"
                         "layout us gives:           <SOH>/2=3 <STX><ENTER>%B1\" A  <ENTER>\n"
                         "                                ^   ^               ^^ ^^\n"
                         "5 of 16 characters arrive differently under the layout us.\n"),
              std::string::npos)
        << r.out;
}

TEST(PreviewCommand, BadArgumentsAndUnknownLayouts) {
    // In order: nothing at all, no source to preview, a port and a script together, an empty
    // layout, an unknown layout, and two scripts.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {},
             {"--layout", "br"},
             {"--port", "/dev/null", Samples + "/hid-enter.tvk"},
             {"--layout=", Samples + "/hid-enter.tvk"},
             {"--layout", "no-such-layout", Samples + "/hid-enter.tvk"},
             {"--layout", "br", "a.tvk", "b.tvk"},
         }) {
        const CliRun r = Invoke(RunPreviewCommand, args);
        EXPECT_EQ(r.status, ExitBadArguments) << r.err;
        // Output must stay empty on a refusal, so a script reading it cannot take a partial
        // preview for a result.
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

// What the engine says of a script that does not load or that the firmware refuses, in the
// command line's English.
TEST(PreviewCommand, ScriptsThatDoNotLoadOrAreRefusedAreSaidInEnglish) {
    // Enables no track and asks for English mode, so firmware 0130 has two complaints, which
    // arrive in one message joined by "; ". The Mac script below adds &M1L, and the complaint
    // about tracks is gone.
    const std::string english = "[QVKDV]\r\n&HID\r\n&INGLES\r\n[FIM]\r\n";
    struct Case {
        std::string content; // empty: no file
        std::string firmware;
        int status;
        std::string says; // after "kardiv-cli preview: "; "FILE" stands for the file's path
    };
    for (const Case& c : {
             // The first three scripts fail while loading, so their messages start with the path;
             // a firmware refusal carries no path. The unknown directive is reported in capitals
             // and cut to four letters: "&bogus" is said as "&BOGU".
             Case{"hello\n", "0150", ExitBadArguments, "FILE: the label [QVKDV] is missing"},
             Case{"[QVKDV]\r\n&CDC\r\n", "0150", ExitBadArguments,
                  "FILE: the label [FIM] is missing"},
             Case{"[QVKDV]\r\n&bogus\r\n[FIM]\r\n", "0150", ExitBadArguments,
                  "FILE: unknown directive &BOGU"},
             Case{"", "0150", ExitBadArguments,
                  "FILE: cannot open FILE: " + std::string(std::strerror(ENOENT))},
             Case{english, "0130", ExitRefused,
                  "no track is enabled: the reader will not work properly; firmware before 1.4 "
                  "does not take English mode"},
             Case{"[QVKDV]\r\n&HID\r\n&MAC\r\n&M1L\r\n[FIM]\r\n", "0130", ExitRefused,
                  "firmware before 1.4 does not take Mac mode"},
         }) {
        TempFile file(c.content);
        // The temporary file exists even with empty content, so the missing-file case uses a
        // neighbouring name that was not created.
        const std::string path = c.content.empty() ? file.path() + ".missing" : file.path();
        const CliRun r =
            Invoke(RunPreviewCommand, {"--layout", "us", "--firmware", c.firmware, path});
        std::string says = c.says;
        // A loop, because the message for a file that cannot be opened names the path twice.
        for (auto at = says.find("FILE"); at != std::string::npos; at = says.find("FILE")) {
            says.replace(at, 4, path);
        }
        EXPECT_EQ(r.status, c.status) << path;
        // The whole of the error output is compared, so an extra line or a second message fails as
        // well.
        EXPECT_EQ(r.err, "kardiv-cli preview: " + says + "\n");
        EXPECT_EQ(r.out, "");
    }
}

TEST(PreviewCommand, ReadsTheReadersOwnSettings) {
    testing::SimProcess reader(4, {"--model", "652", "--tvk", Samples + "/hid-english.tvk"});
    CliRun r = Invoke(RunPreviewCommand, {"--port", reader.path, "--layout", "br"});
    EXPECT_EQ(r.status, ExitMismatch) << r.err;
    EXPECT_NE(r.out.find("reader means (US keys, English mode)"), std::string::npos) << r.out;

    // A reader that does not answer must end as ExitNoReader with nothing printed, not as a
    // preview of default settings.
    testing::SimProcess silent(5, {"--no-echo"});
    r = Invoke(RunPreviewCommand, {"--port", silent.path, "--layout", "br"});
    EXPECT_EQ(r.status, ExitNoReader) << r.err;
    EXPECT_TRUE(r.out.empty());
}

// check warns when the reader's keyboard mode does not suit the X server's layout.
TEST(PreviewCommand, CheckWarnsOfThisComputersLayout) {
    // The layout under test belongs to an X server, so without a display there is nothing to set
    // and the test is skipped, not failed.
    if (!std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no X display";
    }
    testing::SimProcess reader(6, {"--model", "652", "--tvk", Samples + "/hid-enter.tvk"});
    struct Case {
        std::string layout;
        bool warned;
    };
    // Reader and script stay the same and the layout alone changes. hid-enter suits br, as the
    // first test shows, so the warning must come under us and vanish under br.
    for (const Case& c : {Case{"us", true}, Case{"br", false}}) {
        // Fatal, since the expectations below mean nothing if the layout is not the one named.
        ASSERT_EQ(std::system(("setxkbmap -rules evdev -model pc105 -layout " + c.layout).c_str()),
                  0);
        const CliRun r =
            Invoke(RunCheckCommand, {"--port", reader.path, Samples + "/hid-enter.tvk"});
        // The warning does not change the status: check succeeds under both layouts.
        EXPECT_EQ(r.status, ExitOk) << r.err;
        const std::string warning = "kardiv-cli: " + reader.path +
                                    " VRK-652: warning: a swipe types other characters under "
                                    "this computer's layout us (fix: turn English mode on); "
                                    "kardiv-cli preview shows them\n";
        EXPECT_EQ(r.err, c.warned ? warning : "") << c.layout;
    }
    // The layout is the X server's and outlives this process; without this line the loop would
    // leave br set for whatever runs next.
    std::system("setxkbmap -rules evdev -model pc105 -layout us");
}

// The station names a block that types other characters under this computer's layout once, with
// the first unit done with it, however many readers it programs.
TEST(PreviewCommand, StationWarnsOnceOfThisComputersLayout) {
    if (!std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no X display";
    }
    namespace fs = std::filesystem;
    // Of this process: the same test in another checkout may run beside it.
    const fs::path folder =
        fs::path(::testing::TempDir()) / ("station-layout-" + std::to_string(getpid()));
    // Process numbers are reused, so a folder left by an earlier run could hold an old
    // units.sqlite with the same serials.
    fs::remove_all(folder);
    fs::create_directories(folder / "run");
    // Replace sets exactly the owner's bits, mode 0700, which is what the XDG rules ask of a
    // runtime directory.
    fs::permissions(folder / "run", fs::perms::owner_all, fs::perm_options::replace);
    // The stand-ins announce themselves to this test's watch only.
    setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
    ASSERT_EQ(std::system("setxkbmap -rules evdev -model pc105 -layout us"), 0);
    // Started after the environment is set, so that the children inherit the private runtime
    // directory. The differing serials make them two units, which is what --count 2 waits for.
    testing::SimProcess first(60, {"--announce", "--model", "652", "--serial", "LW1"});
    testing::SimProcess second(61, {"--announce", "--model", "652", "--serial", "LW2"});
    const CliRun r =
        Invoke(RunProvisionCommand, {Samples + "/hid-enter.tvk", "--db",
                                     (folder / "units.sqlite").string(), "--count", "2"});
    EXPECT_EQ(r.status, ExitOk) << r.out << r.err;
    const std::string warning = "warning: a swipe types other characters under this computer's "
                                "layout us (fix: turn English mode on)";
    // The second search starts one past the first hit, so finding nothing proves the warning came
    // once. If it never came, at + 1 wraps to 0 and that search finds nothing either, leaving the
    // first expectation alone to report it.
    const std::size_t at = r.err.find(warning);
    EXPECT_NE(at, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(warning, at + 1), std::string::npos) << r.err;
    fs::remove_all(folder);
}

} // namespace
} // namespace kardiv
