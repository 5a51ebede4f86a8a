/*
 * Tests the window model with neither a reader process nor a front end. The fixture builds the
 * window over recording services and runs its set-up; a test then writes reader identity, flags or
 * control state straight into the model, calls a click, pick, key or tick entry point, and reads
 * captions, enabled flags and recorded messages back. Steps within a test share one window, so a
 * later expectation often depends on what an earlier step left behind. The device watch test
 * builds its own window, because the watch has to be set before set-up runs.
 */
#include "U_Kardiv.h"
#include "recording_services.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kardiv {
namespace {

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() : window(services) { window.FormCreate(); }

    // Fills in the identity by hand and runs IdentifyModel, going round ReaderInserted, so no port
    // has to open. The default revision 0x0150 reads as firmware 01.50, the lowest one in the
    // information test that shows a track line.
    void Attach(std::uint16_t pid, std::uint16_t revision = 0x0150) {
        window.CurrentReader.Pid = pid;
        window.CurrentReader.Revision = revision;
        window.IdentifyModel();
    }
    Control& C(std::string_view name) { return window.Controls()[name]; }

    // Declared before the window that is built on it: members are constructed in this order and
    // destroyed in reverse, so the services outlive the window.
    RecordingServices services;
    TF_VRN418 window;
};

TEST_F(MainWindowTest, SetUpLeavesTheNoReaderState) {
    EXPECT_EQ(C("F_VRN418").caption, "Programador KDV V1.5");
    EXPECT_EQ(C("SB_Prog").caption, "       Leitor\r\nDesconectado");
    EXPECT_FALSE(C("SB_Prog").enabled);
    EXPECT_FALSE(C("MI_Monitor").enabled);
    EXPECT_TRUE(C("I_VRN418").visible);
    EXPECT_FALSE(C("GB_KBD").visible);
    EXPECT_TRUE(C("RB_KDV_HID").checked);
    // Set-up leaves 0 here, while a removal leaves -1 (see the watch test): the two states without
    // a reader have different port values.
    EXPECT_EQ(window.CurrentPort, 0);
    // TimerProg runs from the start; its tick enables the buttons even without a reader.
    ASSERT_TRUE(C("TimerProg").enabled);
    window.TimerProgTimer();
    EXPECT_TRUE(C("SB_Read").enabled);
    // The timer is one-shot: its handler stops it after enabling the buttons.
    EXPECT_FALSE(C("TimerProg").enabled);
}

// The three identities are applied to the same window in turn, so each step also checks that the
// previous model's layout, pictures and captions are undone and not merely that its own are set.
TEST_F(MainWindowTest, ModelsShapeTheWindow) {
    Attach(VRK652Pid);
    EXPECT_EQ(C("GB_KDV").caption, "Interface KDV");
    EXPECT_EQ(C("GB_KDV").top, 8);
    EXPECT_EQ(C("GB_KDV").height, 56);
    EXPECT_TRUE(C("GB_KBD").visible);
    EXPECT_EQ(C("SB_Prog").caption, "Programa\r\n   VRK-652");
    EXPECT_EQ(C("SB_Read").caption, "         Le\r\nProgramação");
    EXPECT_TRUE(C("I_VRK652").visible);
    EXPECT_FALSE(C("I_VRN418").visible);
    EXPECT_EQ(C("F_VRN418").caption, "Programador VRK-652 V1.5");

    Attach(VRN418Pid);
    EXPECT_EQ(C("GB_KDV").top, 16);
    EXPECT_FALSE(C("GB_KBD").visible);
    EXPECT_FALSE(C("I_VRK652").visible);

    // A product id outside the known models falls back to the name "KDV" and the disconnected
    // captions, even though an identity has been set.
    Attach(0x1234);
    EXPECT_EQ(window.ModelName, "KDV");
    EXPECT_EQ(C("SB_Read").caption, "       Leitor\r\nDesconectado");
    EXPECT_FALSE(C("MI_Espc").enabled);
}

// The window names a reader it does not know "KDV"; the command line and the stand-in print no
// name for it. The device watch is set up as the command line sets it up.
TEST_F(MainWindowTest, ReaderIdentityAsTheOtherProgramsHaveIt) {
    for (const std::uint16_t pid : ReaderPids) {
        EXPECT_EQ(ModelForPid(pid).ModelName, ReaderModelName(pid));
    }
    EXPECT_EQ(ModelForPid(0x1234).ModelName, "KDV");
    EXPECT_EQ(ReaderModelName(0x1234), "");
    // The null starter is enough here, as only the configuration is compared and set-up is not run
    // again.
    window.SetDeviceWatch(0x1209, nullptr);
    const T_Watch_Config mine = window.WatchConfig();
    const T_Watch_Config shared = ReaderWatchConfig(0x1209, nullptr, nullptr);
    EXPECT_EQ(mine.Interface_Guid, shared.Interface_Guid);
    EXPECT_EQ(mine.Device_Name, shared.Device_Name);
    EXPECT_EQ(mine.Ids, shared.Ids);
    EXPECT_EQ(mine.Names, shared.Names);
    // The handlers are not compared with the shared configuration, which is built from null
    // arguments; the window has to supply both of its own.
    ASSERT_TRUE(mine.On_Inserted && mine.On_Removed);
}

TEST_F(MainWindowTest, SyncedShowsInTheCaptionsAndCountsTracks) {
    Attach(VRN418Pid);
    window.Click("C_Tb");
    window.SetSynced(true);
    EXPECT_EQ(C("F_VRN418").caption, "Programador VRN-418 V1.5 Sincronizado");
    EXPECT_EQ(window.EnabledTrackCount, 2);
    // The monitor entry names the interface while the window is in sync. Once C_Capital ends that,
    // the suffix goes, as the last line checks.
    EXPECT_EQ(C("MI_Monitor").caption, "Ativa Monitor &HID");
    window.Click("MI_Ingles"); // English and Mac mode leave the window synchronised
    EXPECT_TRUE(window.Synced);
    window.Click("C_Capital");
    EXPECT_EQ(C("F_VRN418").caption, "Programador VRN-418 V1.5");
    EXPECT_EQ(C("MI_Monitor").caption, "Ativa Monitor");
}

// The comparison comes after the monitor in Ferramentas, the keyboard layout test after it; the
// comparison is usable while a reader is attached and the card
// monitor, which its exchange would disturb, is closed.
TEST_F(MainWindowTest, CompareEntryFollowsTheReaderAndTheMonitor) {
    // InOrder gives the model's own order, so filtering by parent yields the entries as the menu
    // lists them. Adding or moving an entry under MI_Ferramentas means changing the expected list
    // too.
    std::vector<std::string> tools;
    for (const Control* c : window.Controls().InOrder()) {
        if (c->parent == "MI_Ferramentas") {
            tools.push_back(c->name);
        }
    }
    EXPECT_EQ(tools, (std::vector<std::string>{"MI_Linha", "MI_Info", "MI_Opcoes", "MI_Monitor",
                                               "MI_Comparar", "MI_Layout"}));
    EXPECT_EQ(C("MI_Comparar").caption, "Comparar com o leitor");
    EXPECT_FALSE(window.Usable("MI_Comparar"));

    Attach(VRK652Pid);
    EXPECT_TRUE(window.Usable("MI_Comparar"));
    window.OpenMonitorLayout();
    EXPECT_FALSE(window.Usable("MI_Comparar"));
    window.CloseMonitorLayout();
    EXPECT_TRUE(window.Usable("MI_Comparar"));

    window.ReaderRemoved({});
    EXPECT_FALSE(window.Usable("MI_Comparar"));
    // Closing the monitor layout made the entry usable again a few lines above. With the reader
    // gone the same call must not, so closing has to look at the reader as well as the monitor.
    window.OpenMonitorLayout();
    window.CloseMonitorLayout();
    EXPECT_FALSE(window.Usable("MI_Comparar"));
    // Without a reader a click reaches nothing and shows nothing.
    EXPECT_FALSE(window.Click("MI_Comparar"));
    EXPECT_TRUE(services.messages.empty());
}

// While a production line has the readers the window's reader controls stay disabled, whatever
// would enable them, and its buttons say why; after the line the window is as without a reader.
TEST_F(MainWindowTest, ALineRunningHoldsTheReaderControls) {
    const std::string_view readerControls[] = {"SB_Prog", "SB_Read",    "MI_Info",
                                               "MI_Espc", "MI_Monitor", "MI_Comparar"};
    Attach(VRK652Pid);
    EXPECT_EQ(C("MI_Linha").caption, "Linha de &produção");
    EXPECT_TRUE(window.Click("MI_Linha"));
    EXPECT_EQ(services.lineShown, 1);
    window.SetLineRunning(true);
    EXPECT_TRUE(window.LineRunning());
    // Paths that otherwise change these controls: identifying a model, the TimerProg tick, closing
    // the monitor layout and a removal. They run one after another on the same window, and after
    // each one the controls must still be unusable and both buttons must still show the line's
    // caption.
    const std::function<void()> enablers[] = {
        [&] { Attach(VRK652Pid); }, [&] { window.TimerProgTimer(); },
        [&] { window.CloseMonitorLayout(); }, [&] { window.ReaderRemoved({}); }};
    for (const std::function<void()>& enable : enablers) {
        enable();
        for (const std::string_view name : readerControls) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(window.Usable(name));
        }
        EXPECT_EQ(C("SB_Prog").caption, LineRunningCaption);
        EXPECT_EQ(C("SB_Read").caption, LineRunningCaption);
    }
    EXPECT_FALSE(window.Click("SB_Prog"));
    EXPECT_TRUE(services.messages.empty());

    window.SetLineRunning(false);
    EXPECT_FALSE(window.LineRunning());
    EXPECT_EQ(C("SB_Prog").caption, DisconnectedCaption);
    // Identifying a reader after the line restores the model's caption and the comparison entry,
    // so the hold leaves nothing behind that would block them.
    Attach(VRK652Pid);
    EXPECT_EQ(C("SB_Prog").caption, "Programa\r\n   VRK-652");
    EXPECT_TRUE(window.Usable("MI_Comparar"));
}

// A control's own flags are not enough to decide a click: a hidden or disabled group blocks the
// controls inside it. C_Ta still being checked shows that the refused click did not toggle it.
TEST_F(MainWindowTest, ClicksOnHiddenOrDisabledControlsAreIgnored) {
    EXPECT_FALSE(window.Click("RB_KBD_VCP")); // GB_KBD hidden without a VRK-652
    window.OpenMonitorLayout();
    EXPECT_FALSE(window.Click("C_Ta")); // inside a locked group
    EXPECT_TRUE(C("C_Ta").checked);
    window.CloseMonitorLayout();
    EXPECT_TRUE(window.Click("C_Ta"));
}

TEST_F(MainWindowTest, DelimiterPresetPickIsGuardedLikeAClick) {
    // A reference, not a copy, so the checks below see the current selection after every attempt.
    const Control& combo = C("CB_Deli");
    // The entry is looked up by its text, which keeps the test independent of the list's order. It
    // must differ from the current selection, or a pick that got through would go unnoticed.
    const auto enter = std::find(combo.items.begin(), combo.items.end(), "Enter");
    ASSERT_NE(enter, combo.items.end());
    const int enterIndex = static_cast<int>(enter - combo.items.begin());
    const int before = combo.itemIndex;
    ASSERT_NE(before, enterIndex);
    window.SetSynced(true);
    // A pick that slipped through would show in three places: the selection, the delimiter field
    // that the preset fills, and the sync flag, which was set beforehand for this purpose.
    auto unchanged = [&](const char* why) {
        EXPECT_EQ(combo.itemIndex, before) << why;
        EXPECT_EQ(C("E_DfT11").caption, "") << why;
        EXPECT_TRUE(window.Synced) << why;
    };

    window.OpenMonitorLayout(); // GB_Protocol locked
    EXPECT_FALSE(window.Pick("CB_Deli", enterIndex));
    unchanged("locked");
    window.CloseMonitorLayout();
    C("GB_Protocol").visible = false;
    EXPECT_FALSE(window.Pick("CB_Deli", enterIndex));
    unchanged("hidden");
    C("GB_Protocol").visible = true;
    // The two nearest indexes outside the list: -1, and the item count, which is one past the last
    // entry.
    for (int outside : {-1, static_cast<int>(combo.items.size())}) {
        EXPECT_FALSE(window.Pick("CB_Deli", outside));
        unchanged("outside the list");
    }
    EXPECT_FALSE(window.Pick("C_Ta", 0)); // not a list
    unchanged("not a list");

    EXPECT_TRUE(window.Pick("CB_Deli", enterIndex));
    EXPECT_EQ(SelectedText(combo), "Enter");
    EXPECT_EQ(C("E_DfT11").caption, "ENTER");
    EXPECT_FALSE(window.Synced);
}

TEST_F(MainWindowTest, FieldClickClearsAndClosesTheMonitorArea) {
    window.Config().SetEnglishMode(true);
    C("E_DfT11").caption = "ENTER";
    window.SetSynced(true);
    // A width other than the normal 456, so that the click's resize can be seen.
    C("F_VRN418").width = 600;
    window.Click("E_DfT11");
    EXPECT_EQ(C("E_DfT11").caption, "");
    EXPECT_FALSE(window.Synced);
    EXPECT_FALSE(window.Config().EnglishMode());
    EXPECT_EQ(C("F_VRN418").width, 456);
    EXPECT_EQ(window.FocusedControl(), &C("E_DfT11"));
    // Set again because the click ended it. Key 13 then writes "ENTER" into the focused field and
    // leaves the flag alone: in this sequence it is the click that ends sync, not the key.
    window.SetSynced(true);
    window.FormKeyDown(13, 0);
    EXPECT_EQ(C("E_DfT11").caption, "ENTER");
    EXPECT_TRUE(window.Synced);
}

TEST_F(MainWindowTest, MonitorTakesKeysWhileOn) {
    window.Click("E_DfT11");
    // The flag is set directly instead of through MI_MonitorClick, so the routing of keys can be
    // tested without a reader. The key lands in L_L1Read and the field, focused by the click,
    // stays empty.
    window.Monitor().HidMonitorOn = true;
    window.FormKeyDown('A', 0);
    EXPECT_EQ(C("E_DfT11").caption, "");
    EXPECT_EQ(C("L_L1Read").caption, ".A");
    // The field loses the keys and the front end is asked, once, to move its focus off it.
    EXPECT_EQ(window.FocusedControl(), nullptr);
    // Taking the request also clears it, which is why the second call returns false.
    EXPECT_TRUE(window.TakeFocusRequest());
    EXPECT_FALSE(window.TakeFocusRequest());
}

TEST_F(MainWindowTest, FieldsAloneAskForNoFocusChange) {
    window.Click("E_DfT11");
    window.FormKeyDown(13, 0);
    EXPECT_EQ(window.FocusedControl(), &C("E_DfT11"));
    EXPECT_FALSE(window.TakeFocusRequest());
}

// A front end hands every timer's tick to the model by name; only a running timer's handler runs.
TEST_F(MainWindowTest, TicksReachTheRunningTimersHandlers) {
    // Starts the count from a known value, so that one tick must give exactly 1.
    window.IdleTicks = 0;
    EXPECT_TRUE(window.Tick("TimerTimeOut"));
    EXPECT_EQ(window.IdleTicks, 1);

    ASSERT_TRUE(C("TimerProg").enabled);
    EXPECT_TRUE(window.Tick("TimerProg"));
    EXPECT_TRUE(C("SB_Prog").enabled);
    EXPECT_FALSE(C("TimerProg").enabled);
    // A tick queued before the timer stopped does nothing.
    C("SB_Prog").enabled = false;
    EXPECT_FALSE(window.Tick("TimerProg"));
    EXPECT_FALSE(C("SB_Prog").enabled);

    ASSERT_FALSE(C("TimerSerial").enabled);
    EXPECT_FALSE(window.Tick("TimerSerial"));
    // A button, a menu entry and a name that is no control: a tick for any of them is refused.
    for (const char* notATimer : {"SB_Prog", "MI_Monitor", "NoSuchTimer"}) {
        EXPECT_FALSE(window.Tick(notATimer)) << notATimer;
    }
    // Checks the handlers themselves, since TimerSerial is stopped here and its refused tick would
    // look the same with no handler attached.
    for (const char* timer : {"TimerTimeOut", "TimerProg", "TimerSerial"}) {
        EXPECT_TRUE(C(timer).handler) << timer;
    }
}

TEST_F(MainWindowTest, ChangeWhileMonitorIsOpenClosesItForGood) {
    // Builds an open monitor by hand from its three parts: the flag, the serial timer and the
    // locked layout. Ending sync has to undo all of them; otherwise the timer would go on ticking
    // for a monitor that is off, or the groups would stay locked.
    window.Monitor().VcpMonitorOn = true;
    C("TimerSerial").enabled = true;
    window.OpenMonitorLayout();
    window.SetSynced(false);
    EXPECT_FALSE(window.Monitor().VcpMonitorOn);
    EXPECT_FALSE(C("TimerSerial").enabled);
    EXPECT_TRUE(C("GB_Seq").enabled);
    EXPECT_EQ(C("F_VRN418").height, 324);
}

TEST_F(MainWindowTest, ReaderInformation) {
    struct Case {
        std::uint16_t revision;
        bool synced;
        bool twoTracks;
        const char* fw;
        const char* track;
        const char* sn;
    };
    const Case cases[] = {
        {0x0140, true, false, "Versão Fw = 01.40", "", ""},
        {0x014F, true, false, "Versão Fw = 01.4F", "", ""},
        {0x0150, false, false, "Versão Fw = 01.50", "Leitor Trilhas ???", ""},
        {0x0150, true, true, "Versão Fw = 01.50", "Leitor Trilhas 1,2", ""},
        {0x9999, true, false, "Versão Fw = 99.99", "Leitor Trilhas 1,2,3", "SN = K123"},
    };
    for (const Case& c : cases) {
        window.CurrentReader.Revision = c.revision;
        window.CurrentReader.SerialNumber = "K123";
        window.CurrentReader.FriendlyName = "VRK-652 (COM4)";
        window.Synced = c.synced;
        window.TwoTrackHead = c.twoTracks;
        window.MI_InfoClick();
        EXPECT_EQ(window.F_Info().L_FW, c.fw);
        EXPECT_EQ(window.F_Info().L_Track, c.track) << c.fw;
        EXPECT_EQ(window.F_Info().L_SN, c.sn);
        EXPECT_EQ(window.F_Info().L_COM, "VRK-652 (COM4)");
    }
    // One showing for each row above; a new row raises this number.
    EXPECT_EQ(services.infoShown, 5);
}

TEST_F(MainWindowTest, HelpDocuments) {
    // Results 2 and 3 are reported as a file not found, 31 as an error with its number, and 33
    // shows nothing. Five calls therefore leave four messages.
    services.documentResult = 2;
    window.MI_ManualClick();
    // The specification's file name depends on the model, so a reader must be identified before
    // that entry is used.
    Attach(VRK652Pid);
    services.documentResult = 3;
    window.MI_EspcClick();
    services.documentResult = 31;
    window.MI_EspcClick();
    services.documentResult = 33;
    window.MI_EspcClick();
    // Where the opener looked elsewhere than the window's path, the box names that place.
    services.documentResult = 2;
    services.documentLookedAt = "/usr/share/doc/kardiv/Manual_Kardiv.pdf";
    window.MI_ManualClick();
    EXPECT_EQ(services.messages,
              (std::vector<std::string>{"Não localizo .\\..\\manuais\\Manual_Kardiv.pdf",
                                        "Não localizo .\\..\\manuais\\Especificacao_VRK652Kdv.pdf",
                                        "Erro pdf 31",
                                        "Não localizo /usr/share/doc/kardiv/Manual_Kardiv.pdf"}));
}

TEST_F(MainWindowTest, LoadingScripts) {
    const auto dir = std::filesystem::temp_directory_path();
    // The upper-case extension is deliberate: it must be accepted like ".tvk".
    const std::string path = (dir / "kardiv-window-test.TVK").string();
    // Binary mode keeps the "\r\n" pairs as written on every system. The unnamed stream closes at
    // the end of the statement, so the script is complete on disk before the window opens it.
    std::ofstream(path, std::ios::binary) << "[QVKDV]\r\n&CDC\r\n&M1E CR\r\n[FIM]\r\n";

    window.FormDropFiles({(dir / "notes.txt").string(), path});
    EXPECT_EQ(services.messages.back(), "Extenção do arquivo deve ser .tvk");
    window.FormDropFiles({path});
    EXPECT_TRUE(C("RB_KDV_VCP").checked);
    EXPECT_EQ(C("E_DfT11").caption, "CR");

    services.chosenFile = (dir / "kardiv-missing.tvk").string();
    window.MI_LoadClick();
    EXPECT_EQ(services.messages.back(), "Arquivo " + services.chosenFile + " não encontrado");

    services.chosenFile = (dir / "kardiv-saved.tvk").string();
    window.MI_SaveClick();
    std::ifstream saved(services.chosenFile, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The &THID line was not in the loaded script: saving writes settings the script left out as
    // well as those it gave.
    EXPECT_EQ(text.rfind("{TVK gerado por Kardiv V1.5}\r\n[QVKDV]\r\n&CDC\r\n&THID\r\n", 0), 0u);
    EXPECT_NE(text.find("&M1E CR\r\n"), std::string::npos);
    std::remove(path.c_str());
    std::remove(services.chosenFile.c_str());
}

// The dialogs open where the last script was opened or saved: a file that could not be read or
// written leaves the folder as it was.
TEST_F(MainWindowTest, ScriptFolderIsTheLastScriptsOne) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "kardiv-window-folders";
    // The "missing" folder used further down is not created, which is what makes that save fail.
    fs::create_directories(dir / "opened");
    fs::create_directories(dir / "saved");
    const std::string script = (dir / "opened" / "a.tvk").string();
    std::ofstream(script, std::ios::binary) << "[QVKDV]\r\n&CDC\r\n[FIM]\r\n";
    EXPECT_EQ(window.ScriptFolder(), "");
    // The steps build on each other: after each failed one the expected folder is that of the last
    // success, so changing their order changes the expected values.
    const struct {
        std::function<void()> act;
        // Joining with an empty last part leaves a trailing separator, the form in which
        // ScriptFolder returns the folder.
        fs::path folder;
    } steps[] = {
        {[&] { window.FormDropFiles({script}); }, dir / "opened" / ""},
        {[&] { window.LoadScript((dir / "none.tvk").string()); }, dir / "opened" / ""},
        {[&] {
             services.chosenFile = (dir / "saved" / "b.tvk").string();
             window.MI_SaveClick();
         },
         dir / "saved" / ""},
        {[&] {
             services.chosenFile = (dir / "missing" / "c.tvk").string();
             window.MI_SaveClick();
         },
         dir / "saved" / ""},
        {[&] {
             services.chosenFile = script;
             window.MI_LoadClick();
         },
         dir / "opened" / ""},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(window.ScriptFolder(), step.folder.string());
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace kardiv

namespace kardiv {
namespace {

// Stands outside the fixture, whose constructor already runs FormCreate; here SetDeviceWatch has
// to come first, so that set-up calls the starter.
TEST(MainWindowWatchTest, SetUpStartsTheWatchForBothModelsOfTheVendor) {
    RecordingServices services;
    TF_VRN418 window(services);
    T_Watch_Config seen;
    bool hidAtStart = false;
    window.SetDeviceWatch(0xF0CA, [&](const T_Watch_Config& config) {
        seen = config;
        // Read inside the starter because the order matters: checking after FormCreate would not
        // show whether the box was already set when the watch began.
        hidAtStart = window.Controls()["RB_KDV_HID"].checked;
    });
    window.FormCreate();

    EXPECT_TRUE(hidAtStart); // the interface rule has run before a reader can be offered
    EXPECT_EQ(seen.Interface_Guid, "{A5DCBF10-6530-11D2-901F-00C04FB951ED}");
    EXPECT_EQ(seen.Device_Name, "VRN418");
    // The vendor id appears as lower-case hex and the product id as four digits. The two models
    // take the first two slots and the third stays empty.
    EXPECT_EQ(seen.Ids[0], "VID_f0ca&PID_0418");
    EXPECT_EQ(seen.Ids[1], "VID_f0ca&PID_0652");
    EXPECT_EQ(seen.Ids[2], "");
    for (const std::string& name : seen.Names) {
        EXPECT_EQ(name, "");
    }

    // The handlers reach the reader session: a port that does not open refuses the reader.
    T_Attributes reader;
    reader.Pid = VRK652Pid;
    // A port number taken not to exist, so opening it fails. The refusal must also leave the model
    // name at its fallback.
    reader.Com = 99;
    EXPECT_FALSE(seen.On_Inserted(reader));
    EXPECT_EQ(window.ModelName, "KDV");
    // A removal is accepted even though no reader was taken on, and still sets the port to -1.
    seen.On_Removed({});
    EXPECT_EQ(window.CurrentPort, -1);
}

} // namespace
} // namespace kardiv
