// The window's side of the exchange with a reader (its boxes, captions, buttons and cursor),
// against the reader stand-in on a pseudo-terminal.
#include "U_Kardiv.h"
#include "end_request.h"
#include "fake_keyboard.h"
#include "recording_services.h"
#include "sim_process.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace kardiv {
namespace {

using testing::FakeKeyboard;

constexpr int Port = 7;

class ExchangeTest : public ::testing::Test {
protected:
    // The fake lock keys go in before FormCreate, so that neither set-up nor a later knock works
    // on other keys.
    ExchangeTest() : window(services) {
        window.SetLockKeys(keyboard.Keys());
        window.FormCreate();
    }
    // The round-trip test has already called FormDestroy on this window when the destructor runs,
    // so the method has to bear a second call.
    ~ExchangeTest() override { window.FormDestroy(); }

    // Starts a VRK-652 stand-in with the options and attaches it as the device watch would.
    void Plug(std::vector<std::string> options, std::uint16_t revision = 0x0150) {
        // The model goes in front of the test's own options, which follow it unchanged.
        options.insert(options.begin(), {"--model", "652"});
        reader = std::make_unique<testing::SimProcess>(Port, options);
        // A fatal assertion in a helper leaves the helper, not the test that called it: the test
        // goes on without a reader and its own checks fail after this one.
        ASSERT_FALSE(reader->path.empty());
        T_Attributes attributes;
        attributes.Pid = VRK652Pid;
        attributes.Com = Port;
        attributes.Revision = revision;
        ASSERT_TRUE(window.ReaderInserted(attributes));
    }
    Control& C(std::string_view name) { return window.Controls()[name]; }

    RecordingServices services;
    FakeKeyboard keyboard;
    TF_VRN418 window;
    std::unique_ptr<testing::SimProcess> reader;
};

// The settings go out from one window and come back into another, whose set-up checks HID. Finding
// RB_KDV_VCP checked there means the value travelled through the reader and was not simply the
// default.
TEST_F(ExchangeTest, ProgramThenReadBackRoundTrips) {
    Plug({});
    window.Click("RB_KDV_VCP");
    window.Config().SB_SwapClick();
    window.Click("C_DLP");
    // The selection has to be in place first, because the change handler takes no argument and
    // works from what the list shows.
    ASSERT_TRUE(SelectText(C("CB_Deli"), "CR LF"));
    window.Config().CB_DeliChange();
    window.SB_ProgClick();
    EXPECT_EQ(window.LastExchange, TF_VRN418::ExchangeOutcome::Done);
    EXPECT_TRUE(window.Synced);
    EXPECT_EQ(C("F_VRN418").caption, "Programador VRK-652 V1.5 Sincronizado");
    EXPECT_FALSE(C("SB_Prog").enabled); // back with TimerProg's tick
    EXPECT_TRUE(C("TimerProg").enabled);
    EXPECT_FALSE(services.busy);
    EXPECT_TRUE(reader->WaitFor("programmed"));
    EXPECT_TRUE(reader->WaitFor("closed"));

    // A fresh window reads the same settings back.
    RecordingServices otherServices;
    TF_VRN418 other(otherServices);
    other.FormCreate();
    // The first window is taken down before the second one is given the same port.
    window.FormDestroy();
    T_Attributes attributes;
    attributes.Pid = VRK652Pid;
    attributes.Com = Port;
    attributes.Revision = 0x0150;
    ASSERT_TRUE(other.ReaderInserted(attributes));
    other.SB_ReadClick();
    EXPECT_EQ(other.LastExchange, TF_VRN418::ExchangeOutcome::Done);
    EXPECT_TRUE(other.Controls()["RB_KDV_VCP"].checked);
    // One SB_SwapClick in the first window stands for sequence index 1, and the click on C_DLP for
    // the question-mark sentinels checked below.
    EXPECT_EQ(other.Config().SequenceIndex, 1);
    EXPECT_EQ(SelectedText(other.Controls()["CB_Deli"]), "CR LF");
    EXPECT_EQ(other.Config().CurrentSentinelMode(), SentinelMode::QuestionMark);
    EXPECT_TRUE(other.Synced);
    EXPECT_TRUE(otherServices.messages.empty());
    other.FormDestroy();
}

// A reader pulled out during the knock gets no further attempt: the port is gone, and the lock
// keys come back after the one pattern.
TEST_F(ExchangeTest, KnockStopsWhenThePortIsGone) {
    Plug({"--hangup-after", "0"});
    window.SB_ReadClick();
    EXPECT_EQ(services.messages, (std::vector<std::string>{"VRK-652 não responde"}));
    EXPECT_EQ(window.LastExchange, TF_VRN418::ExchangeOutcome::NoAnswer);
    // Neighbouring entries differ by one letter, as one key changes at a time: "C", "CN", "CNS"
    // light up, then "NS", "S", "" go out. The last entry, "C", is Caps Lock on and Num Lock off,
    // the state the other tests expect after an exchange. A second attempt would add entries
    // behind it.
    const std::vector<std::string> expected = {"", "C", "CN", "CNS", "NS", "S",
                                               "", "N", "NS", "CNS", "CS", "C"};
    EXPECT_EQ(keyboard.shown, expected);
}

// A signal during the knock: the window ends the exchange without a message box to hold the
// program up (the session puts the keys back and closes the reader).
TEST_F(ExchangeTest, EndRequestDuringTheKnockShowsNoMessage) {
    Plug({"--no-echo"});
    int taps = 0;
    // The request is made from inside the fourth tap, so it falls in the middle of the knock
    // however fast the machine runs.
    keyboard.afterTap = [&] {
        if (++taps == 4) {
            RequestEnd(SIGTERM);
        }
    };
    window.SB_ReadClick();
    // The request is kept outside the window. Left standing, it would also stop the exchanges of
    // later tests in this process.
    ClearEndRequest();
    // The callback refers to a counter local to this test, while the keyboard lives until the
    // fixture is torn down.
    keyboard.afterTap = nullptr;
    EXPECT_EQ(window.LastExchange, TF_VRN418::ExchangeOutcome::Interrupted);
    EXPECT_EQ(keyboard.state[CapsLockVk], 1);
    EXPECT_EQ(keyboard.state[NumLockVk], 0);
    EXPECT_TRUE(reader->WaitFor("closed"));
    EXPECT_TRUE(services.messages.empty());
    EXPECT_FALSE(services.busy);
    EXPECT_TRUE(C("TimerProg").enabled);

    // A request made before the exchange starts keeps it from starting.
    RequestEnd(SIGINT);
    // Emptied so that the check below speaks of the second exchange alone: not one key may be
    // tapped.
    keyboard.shown.clear();
    window.SB_ProgClick();
    ClearEndRequest();
    EXPECT_EQ(window.LastExchange, TF_VRN418::ExchangeOutcome::Interrupted);
    EXPECT_TRUE(keyboard.shown.empty());
}

// One row of the failure table. The program flag picks programming over reading. The message is
// compared whole, so the blank at the end of "Erro de CRC " counts. The name becomes part of the
// test's name and must therefore be unique and made of letters and digits.
struct FailureCase {
    const char* name;
    std::vector<std::string> options;
    bool program;
    std::string message;
    TF_VRN418::ExchangeOutcome outcome;
};

class ExchangeFailureTest : public ExchangeTest,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ExchangeFailureTest, EndsWithItsMessageAndLeavesTheSettings) {
    const FailureCase& c = GetParam();
    Plug(c.options);
    window.Click("C_Capital");
    const auto before = window.Config().Settings().forceCapitals;
    // A failed exchange leaves the window as in sync as it was: start from in sync, which a
    // failure wrongly ending out of sync would change.
    window.SetSynced(true);
    const std::string caption = C("F_VRN418").caption;
    if (c.program) {
        window.SB_ProgClick();
    } else {
        window.SB_ReadClick();
    }
    EXPECT_EQ(services.messages, (std::vector<std::string>{c.message}));
    EXPECT_EQ(window.LastExchange, c.outcome);
    EXPECT_TRUE(window.Synced);
    EXPECT_EQ(C("F_VRN418").caption, caption);
    EXPECT_EQ(window.Config().Settings().forceCapitals, before);
    EXPECT_EQ(keyboard.state[CapsLockVk], 1);
    EXPECT_EQ(keyboard.state[NumLockVk], 0);
    EXPECT_FALSE(services.busy);
    EXPECT_TRUE(C("TimerProg").enabled);
}

using Outcome = TF_VRN418::ExchangeOutcome;
// The number in the short-reply message is what the read brought: 59 for a reply of that length,
// -1 when the port hangs up during it. Both count as ShortReply. A hang-up gives a different
// outcome depending on its moment: after 12 it spoils the read-back, after 1 the acknowledgement.
INSTANTIATE_TEST_SUITE_P(
    Rows, ExchangeFailureTest,
    ::testing::Values(
        FailureCase{"NoEcho", {"--no-echo"}, false, "VRK-652 não responde", Outcome::NoAnswer},
        FailureCase{"NoAck", {"--no-ack"}, true, "Erro na Programação", Outcome::NoAck},
        FailureCase{"ShortReply",
                    {"--short-reply", "59"},
                    false,
                    "Leitura insuficiente 59",
                    Outcome::ShortReply},
        FailureCase{"WrongCrc", {"--wrong-crc"}, false, "Erro de CRC ", Outcome::BadCrc},
        FailureCase{"HangUpDuringReadBack",
                    {"--hangup-after", "12"},
                    false,
                    "Leitura insuficiente -1",
                    Outcome::ShortReply},
        // Pulled out after the knock's echo: the acknowledgement never comes.
        FailureCase{"HangUpBeforeTheAck",
                    {"--hangup-after", "1"},
                    true,
                    "Erro na Programação",
                    Outcome::NoAck}),
    [](const auto& p) { return std::string(p.param.name); });

// The comparison reads the reader into a copy: the box names what differs from the window in the
// window's words, and the window's settings and state stay as they were.
TEST_F(ExchangeTest, CompareShowsTheDifferencesAndChangesNothing) {
    Plug({});
    window.Click("RB_KDV_VCP");
    ASSERT_TRUE(SelectText(C("CB_Deli"), "CR LF"));
    window.Config().CB_DeliChange();
    window.SB_ProgClick();
    ASSERT_EQ(window.LastExchange, TF_VRN418::ExchangeOutcome::Done);
    window.TimerProgTimer();

    ASSERT_TRUE(window.Click("MI_Comparar"));
    EXPECT_EQ(services.messages, (std::vector<std::string>{std::string(NoDifferencesText)}));
    EXPECT_TRUE(reader->WaitFor("closed"));

    services.messages.clear();
    window.TimerProgTimer();
    C("E_DfT22").caption = "";
    window.Click("C_SendError");
    window.Click("C_DLP");
    const ReaderSettings shown = window.Config().Settings();
    const SentinelMode sentinels = window.Config().CurrentSentinelMode();
    const std::string caption = C("F_VRN418").caption;
    ASSERT_TRUE(window.Click("MI_Comparar"));
    EXPECT_EQ(window.LastExchange, TF_VRN418::ExchangeOutcome::Done);
    EXPECT_EQ(services.messages, (std::vector<std::string>{
                                     "O leitor difere da janela em:\r\n"
                                     "Delimit. Padrão: não no leitor, % ; ? na janela\r\n"
                                     "Envia Erro: não no leitor, sim na janela\r\n"
                                     "Delimitador Final Trilha 2: CR LF no leitor, CR na janela"}));
    EXPECT_EQ(window.Config().Settings(), shown);
    EXPECT_EQ(window.Config().CurrentSentinelMode(), sentinels);
    EXPECT_EQ(C("F_VRN418").caption, caption);
    EXPECT_FALSE(window.Synced);
    EXPECT_FALSE(services.busy);
    EXPECT_TRUE(C("TimerProg").enabled);
    EXPECT_TRUE(reader->WaitFor("closed"));
}

// A comparison whose exchange fails shows the read's own message and no comparison; one asked
// to end before it starts does not start.
TEST_F(ExchangeTest, CompareThatCannotReadShowsOnlyTheReadsMessage) {
    const struct {
        std::vector<std::string> options;
        std::string message;
    } cases[] = {
        {{"--no-echo"}, "VRK-652 não responde"},
        {{"--short-reply", "59"}, "Leitura insuficiente 59"},
        {{"--wrong-crc"}, "Erro de CRC "},
    };
    for (const auto& c : cases) {
        reader.reset();
        window.ReaderRemoved({});
        Plug(c.options);
        window.Click("C_Capital");
        const ReaderSettings shown = window.Config().Settings();
        services.messages.clear();
        window.MI_CompararClick();
        EXPECT_EQ(services.messages, (std::vector<std::string>{c.message}));
        EXPECT_EQ(window.Config().Settings(), shown);
        EXPECT_FALSE(services.busy);
    }
    services.messages.clear();
    RequestEnd(SIGINT);
    window.MI_CompararClick();
    ClearEndRequest();
    EXPECT_EQ(window.LastExchange, TF_VRN418::ExchangeOutcome::Interrupted);
    EXPECT_TRUE(services.messages.empty());
}

// 0x013F is the last revision below 0x0140, the 1.4 named in the message, so it tests the limit
// itself.
TEST_F(ExchangeTest, RefusedBlockSendsOnlyTheCommandAndTheClose) {
    Plug({}, 0x013F);
    window.Click("MI_Ingles");
    window.SB_ProgClick();
    EXPECT_EQ(services.messages,
              (std::vector<std::string>{"VRN418 com Firmware Versão<1.4 não aceita modo inglês"}));
    EXPECT_EQ(window.LastExchange, TF_VRN418::ExchangeOutcome::Refused);
    // The refusal comes when the programming command is already out. The reader is left waiting
    // for a block, and the closing of the port is what makes it give up.
    EXPECT_TRUE(reader->WaitFor("program abandoned, closed"));
}

// No reader is plugged in here. The time limit shows that the click returns at once, without
// waiting for answers that cannot come.
TEST_F(ExchangeTest, NoPortDoesNothingVisible) {
    const auto start = std::chrono::steady_clock::now();
    window.SB_ProgClick();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_TRUE(services.messages.empty());
    EXPECT_EQ(window.LastExchange, TF_VRN418::ExchangeOutcome::NoPort);
    // The button and the timer stand as set-up leaves them, so a later tick still enables the
    // buttons.
    EXPECT_FALSE(C("SB_Prog").enabled);
    EXPECT_TRUE(C("TimerProg").enabled);
}

TEST_F(ExchangeTest, VcpMonitorShowsASwipeAndARemovalEndsIt) {
    const std::string script = ::testing::TempDir() + "vcp-two-tracks.tvk";
    std::ofstream(script, std::ios::binary)
        << "[QVKDV]\r\n&CDC\r\n&M1L\r\n&M2L\r\n&DLI\r\n[FIM]\r\n";
    Plug({"--tvk", script, "--track1", "B123", "--track2", "456"});
    window.MI_MonitorClick();
    ASSERT_TRUE(window.Monitor().VcpMonitorOn)
        << (services.messages.empty() ? "" : services.messages[0]);
    EXPECT_EQ(C("MI_Monitor").caption, "Desativa Monitor &VCP");
    EXPECT_EQ(C("L_Status").caption, "Monitor VCP Ativado");
    // The monitor area makes the window taller: 440 here, against 324 with the monitor closed.
    EXPECT_EQ(C("F_VRN418").height, 440);
    EXPECT_FALSE(C("GB_Protocol").enabled);
    for (int tick = 0; tick < 4; ++tick) {
        window.TimerTimeOutTimer(); // the reader has been quiet since the monitor opened
    }
    reader->WriteLine("swipe");
    ASSERT_TRUE(reader->WaitFor("swipe 11 bytes"));
    // The bytes cross a pseudo-terminal and may come late or in pieces. Thirty turns leave them at
    // least 300 ms and let the handler put the tracks together over several ticks.
    for (int tick = 0; tick < 30; ++tick) { // the serial timer's 10 ms ticks
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        window.TimerSerialTimer();
    }
    EXPECT_EQ(C("L_L1Read").caption, "%B123?");
    EXPECT_EQ(C("L_L2Read").caption, ";456?");

    reader.reset(); // pulled out
    // Nobody calls ReaderRemoved here: the serial tick itself has to notice that the port is gone,
    // close the monitor and unlock the settings.
    window.TimerSerialTimer();
    EXPECT_EQ(window.CurrentPort, -1);
    EXPECT_FALSE(window.Monitor().VcpMonitorOn);
    EXPECT_FALSE(C("TimerSerial").enabled);
    EXPECT_TRUE(C("GB_Protocol").enabled);
    EXPECT_EQ(C("SB_Prog").caption, "       Leitor\r\nDesconectado");
}

} // namespace
} // namespace kardiv
