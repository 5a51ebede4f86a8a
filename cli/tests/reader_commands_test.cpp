// kardiv-cli's reader commands against the reader stand-in on a pseudo-terminal.
#include "cli_invoke.h"
#include "edit_command.h"
#include "lock_lights.h"
#include "reader_commands.h"
#include "sim_process.h"
#include "temp_file.h"

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kardiv {
namespace {

// Runs the read, program, check and monitor commands inside the test process and compares their
// exit status, output and error text word for word. The other end is a SimProcess, whose options
// make it silent, old or faulty, and whose log shows what it heard. Because the commands share
// this process, a test can change their environment, hold a port against them or signal them with
// kill on its own pid. Most tests depend on order: a reader keeps what an earlier command
// programmed, and its log must be read past one exchange before the next is judged.
const std::string Samples = KARDIV_SAMPLES_DIR;

TEST(ReaderCommands, ProgramVerifiesAndReadPrintsWhatTheReaderHolds) {
    testing::SimProcess reader(3, {"--model", "652"});
    CliRun r = Invoke(RunProgramCommand, {"--port", reader.path, Samples + "/hid-enter.tvk"});
    ASSERT_EQ(r.status, ExitOk) << r.err;
    // rfind from position 0 can match only at the start, so this tests the beginning of the output
    // and leaves the rest open.
    EXPECT_EQ(r.out.rfind("Programmed and verified: F1071225", 0), 0u) << r.out;

    r = Invoke(RunReadCommand, {"--port", reader.path, "--print", "tvk"});
    ASSERT_EQ(r.status, ExitOk) << r.err;
    EXPECT_NE(r.out.find("&SEQ 231\r\n"), std::string::npos);
    EXPECT_NE(r.out.find("&M2E ^B ENTER\r\n"), std::string::npos);

    r = Invoke(RunReadCommand, {"--port", reader.path, "--print", "settings"});
    ASSERT_EQ(r.status, ExitOk) << r.err;
    EXPECT_EQ(r.out.rfind("{\"model\":\"VRK-652\",\"firmware\":\"01.50\",\"interface\":\"HID\"", 0),
              0u)
        << r.out;
    // The same end delimiter as the &M2E line above, here as a list with one entry per key.
    EXPECT_NE(r.out.find("\"track2End\":[\"^B\",\"ENTER\"]"), std::string::npos) << r.out;
}

// What read prints of a reader's settings is what the window shows once it read them back, for
// every interface and delimiter set.
TEST(ReaderCommands, ReadShowsTheSettingsAsTheWindowDoes) {
    for (const char* script : {"hid-enter.tvk", "hid-english.tvk", "vcp-crlf.tvk"}) {
        testing::SimProcess reader(3, {"--model", "652", "--tvk", Samples + "/" + script});
        const CliRun block = Invoke(RunReadCommand, {"--port", reader.path, "--print", "block"});
        ASSERT_EQ(block.status, ExitOk) << block.err;
        const CliRun read = Invoke(RunReadCommand, {"--port", reader.path, "--print", "json"});
        // The window's side starts from the raw block alone: its first 120 characters are applied
        // to an edit command that never opens the port. Anything printed after them, such as a
        // line end, is cut off.
        const CliRun window =
            Invoke(RunEditCommand,
                   {"--model", "VRK-652", "apply=" + block.out.substr(0, 120), "--print", "json"});
        EXPECT_EQ(read.out, window.out) << script;
    }
}

// The tests decide whether the knock has lock lights to flash: none without a display.
class NoDisplay {
public:
    NoDisplay() {
        if (const char* display = std::getenv("DISPLAY")) {
            // Copied into a string, because the pointer from getenv need not stay valid after
            // unsetenv.
            saved_ = display;
        }
        unsetenv("DISPLAY");
    }
    // Puts DISPLAY back only if it was set, so a run that began without a display ends without
    // one.
    ~NoDisplay() {
        if (saved_) {
            setenv("DISPLAY", saved_->c_str(), 1);
        }
    }
    // A copy would restore the variable a second time, possibly while another guard still needs it
    // unset.
    NoDisplay(const NoDisplay&) = delete;
    NoDisplay& operator=(const NoDisplay&) = delete;

private:
    // Empty when DISPLAY was not set, which differs from a DISPLAY set to an empty string.
    std::optional<std::string> saved_;
};

TEST(ReaderCommands, ReaderFailuresNameThePortAndTheModel) {
    NoDisplay noDisplay;
    testing::SimProcess silent(3, {"--model", "652", "--no-echo"});
    CliRun r = Invoke(RunReadCommand, {"--port", silent.path, "--model", "VRN-418"});
    EXPECT_EQ(r.status, ExitNoReader);
    EXPECT_EQ(r.err, "kardiv-cli: " + silent.path +
                         " VRN-418: the reader does not answer; a reader in keyboard mode "
                         "answers only after the keyboard lights of a display have flashed: set "
                         "DISPLAY\n");

    testing::SimProcess old(4, {"--model", "652", "--revision", "0130"});
    r = Invoke(RunProgramCommand,
               {"--port", old.path, "--firmware", "0130", Samples + "/hid-enter.tvk"});
    EXPECT_EQ(r.status, ExitOk) << r.err;
    r = Invoke(RunProgramCommand,
               {"--port", old.path, "--firmware", "0130", Samples + "/hid-english.tvk"});
    EXPECT_EQ(r.status, ExitRefused);
    EXPECT_EQ(r.err, "kardiv-cli: " + old.path +
                         " VRK-652: the reader's firmware refuses the settings: firmware before "
                         "1.4 does not take English mode\n");

    testing::SimProcess noAck(5, {"--model", "652", "--no-ack"});
    r = Invoke(RunProgramCommand, {"--port", noAck.path, Samples + "/vcp-crlf.tvk"});
    EXPECT_EQ(r.status, ExitNoReader);
    EXPECT_EQ(r.err,
              "kardiv-cli: " + noAck.path + " VRK-652: the reader did not acknowledge the block\n");

    EXPECT_EQ(Invoke(RunReadCommand, {"--print", "json"}).status, ExitBadArguments);
    EXPECT_EQ(Invoke(RunProgramCommand, {"--port", old.path}).status, ExitBadArguments);
}

// A port that does not open has its own status and says why, in one line.
TEST(ReaderCommands, PortThatDoesNotOpenSaysWhy) {
    testing::SimProcess held(3, {"--model", "652"});
    // Another holder of the port, as a second kardiv-cli would hold it.
    const int holder = open(held.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    // A flock lock belongs to the open file description, not to the process. The command's own
    // open of the same path therefore meets this lock even though both run in one process, and the
    // pid it reports is this test's own.
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    TempFile plainFile("not a terminal", ".txt");
    const struct {
        std::string port;
        std::string reason;
    } cases[] = {
        {"/nonexistent/tty", "not found: /nonexistent/tty"},
        {"COM42", "not found: no reader is on COM42 (kardiv-cli list shows the readers present)"},
        {plainFile.path(), "not a terminal: " + plainFile.path()},
        {held.path,
         "in use by another program (pid " + std::to_string(getpid()) + "): " + held.path},
    };
    for (const auto& c : cases) {
        const CliRun r = Invoke(RunReadCommand, {"--port", c.port});
        EXPECT_EQ(r.status, ExitPortUnavailable) << c.port;
        // No reader was reached and no --model given, so VRK-652 here is the command's default.
        EXPECT_EQ(r.err,
                  "kardiv-cli: " + c.port + " VRK-652: cannot open the port: " + c.reason + "\n");
        EXPECT_EQ(r.out, "");
    }
    // Closing the only descriptor also releases the lock.
    close(holder);
}

// With every port number taken, a reader the watch lists past COM99 is not taken for the one a
// path names: the command says that the numbers are taken, of the model it was told.
TEST(ReaderCommands, PastTheLastPortNumberNoListedReaderIsTakenForThePathGiven) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(::testing::TempDir()) / "full-port-table";
    fs::remove_all(folder);
    fs::create_directories(folder / "run");
    fs::permissions(folder / "run", fs::perms::owner_all, fs::perm_options::replace);
    // The stand-in announces itself to this test's watch only.
    setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
    for (int n = FirstPort; n <= LastPort; ++n) {
        SetPortPath(n, "/dev/taken" + std::to_string(n));
    }
    testing::SimProcess listed(0, {"--announce", "--model", "418", "--serial", "FULL1"});
    const fs::path readers = folder / "run" / "kardiv" / "readers";
    for (int i = 0; i < 50 && (!fs::exists(readers) || fs::is_empty(readers)); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    testing::SimProcess asked(0, {"--model", "652"});
    const CliRun r = Invoke(RunReadCommand, {"--port", asked.path});
    EXPECT_EQ(r.status, ExitPortUnavailable);
    EXPECT_EQ(r.err, "kardiv-cli: " + asked.path +
                         " VRK-652: cannot open the port: every port number from COM1 to COM99 "
                         "is taken\n");
    for (int n = FirstPort; n <= LastPort; ++n) {
        ClearPortPath(n);
    }
    fs::remove_all(folder);
}

// SIGTERM while the knock waits for a silent reader: the command ends at once with 128 + 15, and
// the reader hears the close command first.
TEST(ReaderCommands, SignalDuringTheKnockClosesTheReaderAndEnds) {
    testing::SimProcess silent(3, {"--model", "652", "--no-echo"});
    // The expected statuses are 143, 130 and 129, from signal numbers 15, 2 and 1.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // Invoke blocks this thread, so another one has to send the signal. It goes to the whole
        // test process, which survives only because the running command catches it.
        std::thread killer([signal] {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            kill(getpid(), signal);
        });
        const auto start = std::chrono::steady_clock::now();
        const CliRun r = Invoke(RunReadCommand, {"--port", silent.path});
        // Joined before any check, since destroying a thread that is still joinable ends the
        // program.
        killer.join();
        EXPECT_EQ(r.status, 128 + signal) << r.err;
        EXPECT_NE(r.err.find("stopped by signal " + std::to_string(signal)), std::string::npos)
            << r.err;
        // The limit includes the 700 ms before the signal, which leaves the command about 1.3 s to
        // close the reader and return.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
        EXPECT_TRUE(silent.WaitFor("closed")) << signal;
    }
}

// On a real display: a signal at several points of the knock leaves Caps, Num and Scroll Lock as
// they were before the command (skipped without a display).
TEST(ReaderCommands, SignalDuringTheKnockPutsTheDisplaysLockKeysBack) {
    if (!std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no X display";
    }
    const std::unique_ptr<LockLights> lights = CreateLockLights();
    if (!lights->HasLockKeys()) {
        GTEST_SKIP() << "the display has no XKB or XTest";
    }
    const LockKey keys[] = {CapsLockKey, NumLockKey, ScrollLockKey};
    auto read = [&] {
        std::array<int, 3> states{};
        for (int i = 0; i < 3; ++i) {
            states[i] = lights->KeyState(keys[i].virtualKey);
        }
        return states;
    };
    const std::array<int, 3> start = read();
    testing::SimProcess silent(3, {"--model", "652", "--no-echo"});
    // The second state is the reverse of the first, so each key is tried both on and off. A
    // command that merely left all the lights off would fail.
    for (const std::array<int, 3> wanted : {std::array{1, 0, 0}, std::array{0, 1, 1}}) {
        for (const int afterMs : {50, 250, 650, 1100}) {
            for (int i = 0; i < 3; ++i) {
                // A tap toggles the key, so it is sent only where the state differs from the
                // wanted one.
                if (read()[i] != wanted[i]) {
                    lights->TapLockKey(keys[i].virtualKey, keys[i].scanCode);
                }
            }
            // Confirms that the taps took effect. It stands before the thread starts, because an
            // early return past a joinable thread would end the program.
            ASSERT_EQ(read(), wanted);
            std::thread killer([afterMs] {
                std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
                kill(getpid(), SIGINT);
            });
            const CliRun r = Invoke(RunReadCommand, {"--port", silent.path});
            killer.join();
            EXPECT_EQ(r.status, 128 + SIGINT) << r.err;
            EXPECT_EQ(read(), wanted) << "interrupted after " << afterMs << " ms";
        }
    }
    // The user's own lock states come back last, after both rounds have changed them.
    for (int i = 0; i < 3; ++i) {
        if (read()[i] != start[i]) {
            lights->TapLockKey(keys[i].virtualKey, keys[i].scanCode);
        }
    }
}

TEST(ReaderCommands, ProgramWithAScriptThatFailsItsCheckLeavesTheReaderAlone) {
    testing::SimProcess reader(3, {"--model", "652"});
    for (const auto command : {RunProgramCommand, RunCheckCommand}) {
        // An empty file, a text without the script's frame, and a framed script with the unknown
        // directive &XYZ.
        for (const std::string content :
             {"", "plain text\n", "[QVKDV]\r\n&HID\r\n&XYZ\r\n[FIM]\r\n"}) {
            TempFile bad(content);
            const CliRun r = Invoke(command, {"--port", reader.path, bad.path()});
            EXPECT_EQ(r.status, ExitBadArguments) << content;
            EXPECT_EQ(r.out, "") << content;
            EXPECT_NE(r.err, "") << content;
            // The stand-in logs every knock it hears; it heard none.
            EXPECT_EQ(reader.ReadLine(300), "") << content;
        }
    }
}

// check reads the reader and names what differs from the script, and programs nothing.
TEST(ReaderCommands, CheckComparesTheReaderWithTheScript) {
    testing::SimProcess reader(3, {"--model", "652"});
    const std::string script = Samples + "/hid-enter.tvk";
    ASSERT_EQ(Invoke(RunProgramCommand, {"--port", reader.path, script}).status, ExitOk);
    // Reads the log past the programming exchange. Its "programmed" line would otherwise be met by
    // the first heardOnlyReads and fail the check.
    ASSERT_TRUE(reader.WaitFor("closed"));
    // Every log line of a check's exchange until its close: no program among them.
    auto heardOnlyReads = [&reader] {
        // An empty line means that nothing came for 3 seconds. The loop then ends and the result
        // is false, so a check that never closes the reader fails as well.
        for (std::string line = reader.ReadLine(3000); !line.empty();
             line = reader.ReadLine(3000)) {
            if (line.find("programmed") != std::string::npos) {
                return false;
            }
            if (line == "closed") {
                return true;
            }
        }
        return false;
    };

    CliRun r = Invoke(RunCheckCommand, {"--port", reader.path, script});
    EXPECT_EQ(r.status, ExitOk) << r.err;
    EXPECT_EQ(r.out, "The reader holds the settings of " + script + "\n");
    EXPECT_TRUE(heardOnlyReads());

    // Binary mode keeps the CRLF line ends as they are in the sample.
    std::ifstream in(script, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    // 13 is the length of the text searched for, "&M2E ^B ENTER". If the sample lost that line,
    // find would give npos and replace would throw, so the test cannot pass with an unchanged
    // script.
    text.replace(text.find("&M2E ^B ENTER"), 13, "&M2E ^B");
    text.replace(text.find("&DLI"), 4, "&DLI\r\n&SER");
    TempFile differing(text);
    r = Invoke(RunCheckCommand, {"--port", reader.path, differing.path()});
    EXPECT_EQ(r.status, ExitMismatch) << r.err;
    // Exactly the two edits appear, each with the reader's value first and the file's second.
    EXPECT_EQ(r.out, "send error: off in the reader, on in the file\n"
                     "track 2 end delimiter: ^B ENTER in the reader, ^B in the file\n");
    // A display whose layout is not the reader's adds its warning after the summary.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "kardiv-cli: " + reader.path +
                                                         " VRK-652: the reader differs from " +
                                                         differing.path() + " in 2 settings\n");
    EXPECT_TRUE(heardOnlyReads());

    // The reader still holds what was programmed.
    EXPECT_EQ(Invoke(RunCheckCommand, {"--port", reader.path, script}).status, ExitOk);
}

// check's failures keep the reader commands' statuses.
TEST(ReaderCommands, CheckFailuresKeepTheirStatus) {
    NoDisplay noDisplay;
    const std::string script = Samples + "/vcp-crlf.tvk";
    testing::SimProcess wrongCrc(3, {"--model", "652", "--wrong-crc"});
    CliRun r = Invoke(RunCheckCommand, {"--port", wrongCrc.path, script});
    // A reply that arrives damaged gets the same status as no reply; only the message tells them
    // apart. Nothing is printed as a comparison, since no settings were accepted.
    EXPECT_EQ(r.status, ExitNoReader);
    EXPECT_EQ(r.err, "kardiv-cli: " + wrongCrc.path +
                         " VRK-652: the reader's reply fails its CRC check\n");
    EXPECT_EQ(r.out, "");
    r = Invoke(RunCheckCommand, {"--port", "/nonexistent/tty", script});
    EXPECT_EQ(r.status, ExitPortUnavailable);
    EXPECT_EQ(Invoke(RunCheckCommand, {"--port", wrongCrc.path}).status, ExitBadArguments);
}

// Two swipes half a second apart both come out whole, one line per track and an empty line after
// each card, with no terminal codes in a file or a pipe, asked for or not.
TEST(ReaderCommands, MonitorPrintsEveryCardWhole) {
    testing::SimProcess reader(3, {"--model", "652", "--tvk", Samples + "/vcp-crlf.tvk", "--track1",
                                   "B41^TESTE^25", "--track2", "41=25"});
    // The track data is given without its sentinels, and the expected text has them: % or ; in
    // front and ? behind. The script's CR and LF show as names, and the real line breaks are the
    // monitor's own.
    const std::string card = "%B41^TESTE^25?<CR><LF>\n;41=25?<CR><LF>\n\n";
    for (const bool plain : {true, false}) {
        std::thread swiper([&reader] {
            // The wait gives the monitor time to open the port and start listening. The second
            // swipe comes at 2.0 s, which leaves a second of the 3 for it to arrive whole.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            reader.WriteLine("swipe");
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            reader.WriteLine("swipe");
        });
        std::vector<std::string> words = {"--port", reader.path, "--seconds", "3"};
        if (plain) {
            words.push_back("--plain");
        }
        const CliRun r = Invoke(RunMonitorCommand, words);
        // The thread uses the reader by reference and must have ended before the ASSERT can leave
        // the test.
        swiper.join();
        ASSERT_EQ(r.status, ExitOk) << r.err;
        EXPECT_EQ(r.out, card + card) << plain;
    }
}

} // namespace
} // namespace kardiv
