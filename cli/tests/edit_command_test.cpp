/*
 * Runs the edit command in-process as a user would type it and checks its status, output and error
 * text. The words act in order on one form: clicks, keys, presets and loads change it, and --print
 * then shows it as window JSON, settings JSON, script or block. Many tests run the command twice,
 * saving what one run printed and loading it in the next, or reach the same settings by two routes
 * and compare the results. Helpers build reader blocks by hand for states that clicks cannot
 * easily reach. The last test covers the small encode and CRC commands.
 */
#include "cli_invoke.h"
#include "config_block_codec.h"
#include "delimiter_notation.h"
#include "edit_command.h"
#include "hex_text.h"
#include "temp_file.h"
#include "tool_commands.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace kardiv {
namespace {

CliRun Edit(std::vector<std::string> words) {
    return Invoke(RunEditCommand, std::move(words));
}

// The value of a key in the printed JSON (the text between its colon and the next comma).
std::string JsonValue(const std::string& json, const std::string& key) {
    const auto at = json.find("\"" + key + "\":");
    if (at == std::string::npos) {
        return "<missing>";
    }
    // The three characters added are the key's two quotes and the colon.
    const auto start = at + key.size() + 3;
    std::size_t end = start;
    // Commas and brackets inside a quoted text don't count, and a quote after a backslash doesn't
    // end the text. A value that begins with "[" runs through its commas to the closing bracket,
    // so CB_Deli_Items comes back as the whole list. This is enough for flat values and lists of
    // texts, not for nested objects.
    for (bool quoted = false; end < json.size(); ++end) {
        const char c = json[end];
        if (c == '"' && json[end - 1] != '\\') {
            quoted = !quoted;
        } else if (!quoted && (c == ',' || c == '}') && json[start] != '[') {
            break;
        } else if (!quoted && c == ']') {
            ++end;
            break;
        }
    }
    return json.substr(start, end - start);
}

std::string BlockHex(const ConfigBuffer& b) {
    // 60 bytes give 120 hexadecimal digits, the form that apply= is given below.
    return HexBytes(std::span(b.data(), 60));
}

TEST(EditCommand, StartStateAsJson) {
    const CliRun r = Edit({"--print", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"RB_KDV_HID", "true"},
        {"RB_KBD_HID", "true"},
        {"English", "false"},
        {"SequenceIndex", "0"},
        {"C_Tb", "true"},
        {"C_DLP", "false"},
        {"C_SendBCC_Enabled", "false"},
        {"MI_Ingles_Enabled", "true"},
        {"SentinelMode", "\"Off\""},
        {"CB_Deli", "\"Usuário\""},
        {"CB_Deli_Items", "[\"Usuário\",\"Enter\",\"^A..^B Enter\"]"},
        {"UserDelimiterMode", "true"},
        {"Synced", "false"},
        {"L_Tc", "\"T3\""},
        {"L_DT1", "\"[trilha 1]\""},
        {"E_DfT32", "\"\""},
        {"Hidden", "[]"}};
    // Texts are compared with their quotes and the other values without, just as they stand in the
    // JSON.
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(JsonValue(r.out, key), value) << key;
    }
    EXPECT_EQ(r.out.front(), '{');
    // The output is one object followed by a single line end.
    EXPECT_EQ(r.out.substr(r.out.size() - 2), "}\n");
}

TEST(EditCommand, WorkedScriptLoadsAndSavesToTheSameLines) {
    // The comparison is byte for byte, so the CR LF ends, the empty line before &SEQ and the blank
    // after a directive without a delimiter must all come through loading and saving.
    const std::string script =
        "{TVK gerado por Kardiv V1.5}\r\n[QVKDV]\r\n&HID\r\n&THID\r\n&INGLES\r\n"
        "\r\n&SEQ 231\r\n&M1L\r\n&M2L\r\n&M3L\r\n&DLI\r\n&M1S \r\n&M1E ENTER\r\n"
        "&M2S \r\n&M2E ENTER\r\n&M3S \r\n&M3E ENTER\r\n&MGS \r\n&MGE \r\n[FIM]\r\n";
    TempFile file(script);
    const CliRun r = Edit({"load=" + file.path(), "--print", "tvk"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, script);
}

TEST(EditCommand, ReadBackReplies) {
    ConfigBuffer b;
    b.fill(0xFF);
    b[0] = 0x80 | 0x70;
    b[1] = 0x00;
    const std::uint8_t end[] = {0x3F, 0x0D, 0x0A, 0x00};
    // Bytes 2 to 57 are eight delimiter fields of seven bytes, starting at 2, 9, 16 and so on up
    // to 51. A zero in the first byte makes a field empty; the 0xFF filling after it is not read
    // as text.
    for (std::size_t g = 2; g < 58; g += 7) {
        b[g] = 0x00;
    }
    // The field holds "?", CR, LF and the closing zero. The "?" comes back as the sentinel mode
    // QuestionMark and not as a delimiter, so CR and LF fill the two boxes of track 1's end.
    std::copy(std::begin(end), std::end(end), b.begin() + TConfigBlock::Track1End);
    // The CRC goes in last, since any byte changed after it would make the block fail its check.
    StoreBlockCrc(b);
    const std::string hex = BlockHex(b);

    CliRun r = Edit({"apply=" + hex, "--print", "json"});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(JsonValue(r.out, "E_DfT11"), "\"CR\"");
    EXPECT_EQ(JsonValue(r.out, "E_DfT12"), "\"LF\"");
    EXPECT_EQ(JsonValue(r.out, "SentinelMode"), "\"QuestionMark\"");
    EXPECT_EQ(JsonValue(r.out, "Synced"), "true");
    EXPECT_EQ(JsonValue(r.out, "Hidden"),
              "[\"E_DfG1\",\"E_DfG2\",\"E_DiG1\",\"E_DiG2\",\"E_DiT12\",\"E_DiT22\",\"E_DiT32\"]");

    // 118 digits are 59 bytes, one short of a block. The command reports that count and still ends
    // with 0, but the form does not become synced.
    r = Edit({"apply=" + hex.substr(0, 118), "--print", "json"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "Leitura insuficiente 59\n");
    EXPECT_EQ(JsonValue(r.out, "Synced"), "false");

    std::string corrupt = hex;
    // The last digit is replaced by one that is sure to differ: "0" becomes "1" and anything else
    // becomes "0".
    corrupt[119] = corrupt[119] == '0' ? '1' : '0';
    r = Edit({"apply=" + corrupt, "--print", "json"});
    EXPECT_EQ(r.err, "Erro de CRC \n");
    // A block that fails its CRC is not applied, so the HID interface of the start state is still
    // selected.
    EXPECT_EQ(JsonValue(r.out, "RB_KDV_HID"), "true");
}

// A read-back of a VCP reader with STX before track 1 and a raw byte before the card.
ConfigBuffer RawByteBlock(std::uint8_t raw, std::uint8_t sendOrderIndex = 0) {
    ConfigBuffer b;
    b.fill(0xFF);
    // The send order sits in the low bits of the first byte: index 6 gives 0x76.
    b[0] = static_cast<std::uint8_t>(0x70 | sendOrderIndex);
    b[1] = 0x00;
    for (std::size_t g = 2; g < 58; g += 7) {
        b[g] = 0x00;
    }
    b[TConfigBlock::GlobalStart] = raw;
    // The zero ends the field after its one byte; without it the 0xFF filling would follow as part
    // of the delimiter.
    b[TConfigBlock::GlobalStart + 1] = 0x00;
    b[TConfigBlock::Track1Start] = 0x02;
    b[TConfigBlock::Track1Start + 1] = 0x00;
    StoreBlockCrc(b);
    return b;
}

// The same with the Ctrl prefix before the byte, which takes any byte after it.
ConfigBuffer PrefixedByteBlock(std::uint8_t raw) {
    // The block is built with the prefix as its single byte. The raw byte then overwrites the
    // closing zero, a new zero goes one place further on, and the CRC is computed again because
    // the first no longer fits.
    ConfigBuffer b = RawByteBlock(CtrlPrefix);
    b[TConfigBlock::GlobalStart + 1] = raw;
    b[TConfigBlock::GlobalStart + 2] = 0x00;
    StoreBlockCrc(b);
    return b;
}

TEST(EditCommand, RawBytesThatAreNotUtf8AreEscapedByteByByte) {
    const CliRun r = Edit({"apply=" + BlockHex(RawByteBlock(0xC3)), "--print", "json"});
    EXPECT_EQ(JsonValue(r.out, "E_DiG1"), "\"\\u00C3\"");
    EXPECT_EQ(JsonValue(r.out, "E_DiT11"), "\"STX\"");
}

TEST(EditCommand, ClicksKeysAndPresetsActAsInTheWindow) {
    // Keys are virtual key codes and go to the field clicked last: 66 is B, which with Ctrl gives
    // ^B, and 13 is Enter.
    CliRun r = Edit({"--model", "VRN-418", "click=E_DfT11", "key=66+ctrl", "click=E_DfT12",
                     "key=13", "--print", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(JsonValue(r.out, "RB_KBD_HID"), "true");
    EXPECT_EQ(JsonValue(r.out, "E_DfT11"), "\"^B\"");
    EXPECT_EQ(JsonValue(r.out, "E_DfT12"), "\"ENTER\"");

    // The preset fills the delimiter fields by itself, so track 2's second end box reads LF though
    // no key was sent. C_Capital is disabled under the VCP interface.
    r = Edit({"click=RB_KDV_VCP", "preset=CR LF", "click=C_DLP", "click=C_DLP", "--print", "json"});
    EXPECT_EQ(JsonValue(r.out, "CB_Deli"), "\"CR LF\"");
    EXPECT_EQ(JsonValue(r.out, "SentinelMode"), "\"Off\"");
    EXPECT_EQ(JsonValue(r.out, "E_DfT22"), "\"LF\"");
    EXPECT_EQ(JsonValue(r.out, "C_Capital_Enabled"), "false");
}

// What the window would quietly ignore ends the command with the names that work there.
TEST(EditCommand, ActionsTheWindowWouldIgnoreStopTheCommand) {
    // The key cases each fail for a different cause: no field has the focus, the preset Enter is
    // selected instead of Usuário, or the key (91, the left Windows key) has no delimiter.
    const struct {
        std::vector<std::string> words;
        std::string error;
    } cases[] = {
        {{"--model", "VRN-418", "click=RB_KBD_VCP"},
         "click=RB_KBD_VCP: the control is hidden or disabled now; these take a click: C_Ta, "
         "C_Tb, C_Tc, C_DLP, C_SendError, C_Capital, RB_KDV_VCP, RB_KDV_HID, SB_Swap, "
         "MI_Ingles, MI_MAC, E_DiG1, E_DiG2, E_DfG1, E_DfG2, E_DiT11, E_DiT12, E_DfT11, E_DfT12, "
         "E_DiT21, E_DiT22, E_DfT21, "
         "E_DfT22, E_DiT31, E_DiT32, E_DfT31, E_DfT32"},
        {{"preset=Nada"},
         "preset=Nada: the presets of this interface are Usuário, Enter, ^A..^B Enter"},
        {{"click=RB_KDV_VCP", "preset=Enter"}, "preset=Enter: the presets of this interface are "},
        {{"key=13"},
         "key=13: the window ignores it: no delimiter field has the focus; give it one "
         "first (click=E_DiT11 ...)"},
        {{"click=E_DiT11", "preset=Enter", "key=13"},
         "key=13: the window ignores it: keys fill delimiter fields only with the HID interface "
         "and the preset Usuário"},
        {{"click=E_DiT11", "key=91"},
         "key=91: the window ignores it: the window has no delimiter for this key"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = c.words;
        words.insert(words.end(), {"--print", "json"});
        const CliRun r = Edit(words);
        EXPECT_EQ(r.status, 2) << c.error;
        // Nothing is printed, although --print comes last: the first action that fails ends the
        // command.
        EXPECT_EQ(r.out, "");
        // Only the beginning is compared, because some messages go on after the expected text; the
        // one for preset=Enter under VCP stops right before the list of presets.
        EXPECT_EQ(r.err.rfind("kardiv-cli edit: " + c.error, 0), 0u) << r.err;
    }
}

// The settings object names every setting in plain words and loads back to the same settings.
TEST(EditCommand, SettingsJsonLoadsBackToTheSameSettings) {
    CliRun r = Edit({"--print", "settings"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The whole text is compared, so the order of the keys is part of the expectation as well as
    // their values.
    EXPECT_EQ(r.out,
              "{\"model\":\"VRK-652\",\"firmware\":\"01.50\",\"interface\":\"HID\","
              "\"keyboard\":\"HID\",\"english\":false,\"mac\":false,\"sendOrder\":[1,2,3],"
              "\"tracks\":[true,true,true],\"sentinels\":\"Off\",\"options\":{\"sendError\":false,"
              "\"forceCapitals\":false,\"sendBcc\":false},\"delimiters\":{\"track1Start\":[\"\","
              "\"\"],\"track1End\":[\"\",\"\"],\"track2Start\":[\"\",\"\"],\"track2End\":[\"\","
              "\"\"],\"track3Start\":[\"\",\"\"],\"track3End\":[\"\",\"\"],\"cardStart\":[\"\","
              "\"\"],\"cardEnd\":[\"\",\"\"]}}\n");
    // Each setup puts the form in a state that is easy to lose on the way through the file:
    // changed switches and order, text outside ASCII, raw bytes, or no track sent.
    const std::vector<std::vector<std::string>> setups = {
        {"load=" + std::string(KARDIV_SAMPLES_DIR) + "/hid-enter.tvk"},
        {"load=" + std::string(KARDIV_SAMPLES_DIR) + "/hid-english.tvk", "click=MI_MAC"},
        {"click=RB_KDV_VCP", "preset=CR LF", "click=C_DLP", "click=C_DLP", "click=SB_Swap",
         "click=C_SendBCC", "click=C_Tc"},
        {"click=E_DiT11", "key=66+ctrl", "click=E_DfG1", "key=13", "click=C_Capital"},
        // The key capture's diaeresis (VK 54 with Shift) is a character of two UTF-8 bytes.
        {"click=E_DiT11", "key=54+shift", "click=E_DfT11", "key=54+shift+ctrl"},
        // A raw byte read back from a reader (0xC7 is not UTF-8 on its own), and raw control
        // bytes after a prefix.
        {"apply=" + BlockHex(RawByteBlock(0xC7))},
        {"apply=" + BlockHex(PrefixedByteBlock(0x0A))},
        // A reader may report the send order of index 6 or 7, under which no track is sent.
        {"apply=" + BlockHex(RawByteBlock('A', 6))},
        {"apply=" + BlockHex(RawByteBlock('A', 7))},
    };
    for (const auto& setup : setups) {
        std::vector<std::string> words = setup;
        words.insert(words.end(), {"--print", "settings"});
        const CliRun first = Edit(words);
        ASSERT_EQ(first.status, 0) << first.err;
        TempFile saved(first.out, ".json");
        const CliRun again = Edit({"load=" + saved.path(), "--print", "settings"});
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(again.out, first.out) << setup[0];
        // The last word was "settings"; changing it to "tvk" repeats the same actions with a
        // different output.
        words.back() = "tvk";
        const std::string tvk = Edit(words).out;
        // Two equal settings texts could both lack the same setting. Comparing the scripts as well
        // shows whether the loaded form really matches the one that was saved.
        EXPECT_EQ(Edit({"load=" + saved.path(), "--print", "tvk"}).out, tvk) << setup[0];
    }
}

const std::string NotADelimiter =
    "which is not a delimiter: a name (STX, ENTER), a caret form (^A), Ç or one character";

TEST(EditCommand, SettingsJsonThatIsWrongIsNamedAndAppliesNothing) {
    const std::string good = Edit({"--print", "settings"}).out;
    // Replaces the first match of a piece of the good settings. If the piece is not there, find
    // gives npos and replace throws, so a case cannot pass with its text unchanged.
    auto with = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Byte positions in the messages count from 1. A text cut after 40 bytes is reported at byte
    // 41, and the key given twice at its second opening quote, hence the 1 added to find's result.
    // The 40 nested lists are balanced but refused at byte 18, so the depth is limited.
    const struct {
        std::string content;
        std::string error;
    } cases[] = {
        {"", "not a JSON value at byte 1"},
        {"[1,2]", "not a settings object"},
        {good.substr(0, 40), "not a JSON value at byte 41"},
        {with("\"interface\":\"HID\"", "\"interface\":\"USB\""),
         "\"interface\" is one of \"HID\", \"VCP\""},
        {with("\"mac\":false,", ""), "\"mac\" is missing"},
        {with("[1,2,3]", "[1,1,3]"),
         "\"sendOrder\" holds the tracks 1, 2 and 3, each once, or 0, 0, 0 (no track sent)"},
        {with("[1,2,3]", "[0,2,3]"),
         "\"sendOrder\" holds the tracks 1, 2 and 3, each once, or 0, 0, 0 (no track sent)"},
        // A text the notation would cut to what it knows is refused, not programmed as its
        // first letter.
        {with("\"track1End\":[\"\"", "\"track1End\":[\"ENTRE\""),
         "\"track1End\" holds \"ENTRE\", " + NotADelimiter},
        {with("\"track2Start\":[\"\",\"\"", "\"track2Start\":[\"\",\"CRLF\""),
         "\"track2Start\" holds \"CRLF\", " + NotADelimiter},
        {with("\"cardEnd\":[\"\"", "\"cardEnd\":[\"ABCDEFGHIJKLMNOPQRSTUVWXYZ\""),
         "\"cardEnd\" holds \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\", " + NotADelimiter},
        {with("\"cardEnd\":[\"\"", "\"cardEnd\":[\"\\u00e9t\\u00e9\""),
         "\"cardEnd\" holds \"été\", " + NotADelimiter},
        {with("\"cardEnd\":[\"\"", "\"cardEnd\":[\"^AB\""),
         "\"cardEnd\" holds \"^AB\", " + NotADelimiter},
        {with("\"mac\":false", "\"mac\":false,\"mac\":true"),
         "a key given twice at byte " +
             std::to_string(
                 with("\"mac\":false", "\"mac\":false,\"mac\":true").find("\"mac\":true") + 1)},
        {with("\"cardEnd\":[\"\",\"\"]", "\"cardEnd\":[\"\"]"), "\"cardEnd\" is a list of 2"},
        {std::string(40, '[') + std::string(40, ']'), "not a JSON value at byte 18"},
    };
    for (const auto& c : cases) {
        // The ending .json selects the settings reader: an empty file is reported here as bad
        // JSON, while an empty file without that ending is reported further down as a script with
        // no label.
        TempFile file(c.content, ".json");
        const CliRun r = Edit({"click=RB_KDV_VCP", "load=" + file.path(), "--print", "settings"});
        EXPECT_EQ(r.status, 2) << c.error;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "kardiv-cli edit: load=" + file.path() + ": " + c.error + "\n");
    }
}

// What the window shows after a settings file is what it shows after the file's script and the
// user's click for the colon: a switch a preset holds locked takes no click, and under an order
// that sends no track the boxes show the file's tracks as the order before placed them.
TEST(EditCommand, SettingsJsonShowsInTheWindowAsItsScriptAndClickWould) {
    const std::string good = Edit({"--print", "settings"}).out;
    auto with = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    TempFile colon(with("\"sentinels\":\"Off\"", "\"sentinels\":\"Colon\""), ".json");
    // Three zeros stand for an order that sends no track. They come back as index 6, while the
    // three track switches still follow the file's true, false, true.
    TempFile noOrder(with("\"sendOrder\":[1,2,3],\"tracks\":[true,true,true]",
                          "\"sendOrder\":[0,0,0],\"tracks\":[true,false,true]"),
                     ".json");
    // The same file gives two results. On the start state Colon is taken over, but after the
    // preset Enter the switch is locked, so the mode stays QuestionMark.
    const struct {
        std::vector<std::string> words;
        std::vector<std::pair<std::string, std::string>> shown;
    } cases[] = {
        {{"load=" + colon.path()}, {{"SentinelMode", "\"Colon\""}, {"C_DLP", "true"}}},
        {{"preset=Enter", "load=" + colon.path()},
         {{"SentinelMode", "\"QuestionMark\""}, {"C_DLP_Enabled", "false"}}},
        {{"load=" + noOrder.path()},
         {{"SequenceIndex", "6"}, {"C_Ta", "true"}, {"C_Tb", "false"}, {"C_Tc", "true"}}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = c.words;
        words.insert(words.end(), {"--print", "json"});
        const CliRun r = Edit(words);
        ASSERT_EQ(r.status, 0) << r.err;
        for (const auto& [key, value] : c.shown) {
            EXPECT_EQ(JsonValue(r.out, key), value) << c.words[0] << " " << key;
        }
    }
}

// Text another JSON tool wrote: "Ç" as \u00c7 (the reader's own byte for it, not the byte C7),
// a byte-order mark in front, blanks and line ends between the values.
TEST(EditCommand, SettingsJsonRewrittenByAnotherToolProgramsTheSame) {
    const std::string written = Edit({"click=RB_KDV_VCP", "--print", "settings"}).out;
    const std::string from = "\"cardEnd\":[\"\"";
    std::string cedilla = written;
    cedilla.replace(cedilla.find(from), from.size(), "\"cardEnd\":[\"Ç\"");
    TempFile original(cedilla, ".json");
    // The reference is the block made from the literal "Ç". Comparing blocks checks the bytes the
    // reader would get, however the file spells the letter.
    const CliRun expected = Edit({"load=" + original.path(), "--print", "block"});
    ASSERT_EQ(expected.status, 0) << expected.err;

    std::string escaped = written;
    escaped.replace(escaped.find(from), from.size(), "\"cardEnd\":[\"\\u00c7\"");
    std::vector<std::string> texts = {escaped, "\xEF\xBB\xBF" + cedilla};
#ifndef _WIN32 // the Windows builds' tests run under Wine, where no Python is at hand
    // The empty file only reserves a name; the shell's redirection then fills it.
    TempFile tool("", ".json");
    const std::string command = "python3 -m json.tool " + original.path() + " > " + tool.path();
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream toolFile(tool.path());
    texts.emplace_back(std::istreambuf_iterator<char>(toolFile), std::istreambuf_iterator<char>());
    // The tool writes characters outside ASCII as escapes by default. This makes sure it did,
    // since otherwise the case would only repeat the literal spelling.
    ASSERT_NE(texts.back().find("\\u00c7"), std::string::npos) << texts.back();
#endif
    for (const std::string& text : texts) {
        TempFile file(text, ".json");
        const CliRun r = Edit({"load=" + file.path(), "--print", "block"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, expected.out) << text;
    }
}

// Every text the notation knows loads from a settings file and programs what the same text
// loaded from a script programs: names the decoder never writes (DC1 to DC3 are prefixes when
// read back), any one character however many bytes it takes, caret forms of such a character.
TEST(EditCommand, SettingsJsonTakesEveryTextTheNotationKnows) {
    const std::string json = Edit({"click=RB_KDV_VCP", "--print", "settings"}).out;
    const std::string tvk = Edit({"click=RB_KDV_VCP", "--print", "tvk"}).out;
    const struct {
        std::string json; // as the settings file holds it
        std::string tvk;  // the same delimiter in a script
    } cases[] = {
        {"DC1", "DC1"}, {"dc2", "dc2"},    {"DC3", "DC3"},   {"ç", "ç"},       {"¨", "¨"},
        {"é", "é"},     {"€", "€"},        {"^¨", "^¨"},     {"^é", "^é"},     {"^€", "^€"},
        {" CR ", "CR"}, {"\\tDC1", "DC1"}, {"\\u00e9", "é"}, {"<C7>", "<C7>"}, {"^", "^"},
    };
    for (const auto& c : cases) {
        std::string settings = json;
        const std::string from = "\"cardEnd\":[\"\"";
        settings.replace(settings.find(from), from.size(), "\"cardEnd\":[\"" + c.json + "\"");
        TempFile settingsFile(settings, ".json");
        std::string script = tvk;
        // The five characters replaced are "&MGE " with its blank. The delimiter goes there, in
        // the script's place for the first cardEnd entry.
        script.replace(script.find("&MGE "), 5, "&MGE " + c.tvk);
        TempFile scriptFile(script);
        const CliRun fromScript = Edit({"load=" + scriptFile.path(), "--print", "block"});
        ASSERT_EQ(fromScript.status, 0) << c.tvk << fromScript.err;
        const CliRun r = Edit({"load=" + settingsFile.path(), "--print", "block"});
        EXPECT_EQ(r.status, 0) << c.json << ": " << r.err;
        EXPECT_EQ(r.out, fromScript.out) << c.json;
    }
}

TEST(EditCommand, BlockIsPrintedOrRefused) {
    CliRun r = Edit({"--print", "block"});
    ASSERT_EQ(r.status, 0);
    // 60 bytes as 120 digits, and the line end.
    ASSERT_EQ(r.out.size(), 121u);
    EXPECT_EQ(r.out.substr(0, 6), "700700");

    r = Edit({"--firmware", "013F", "click=MI_Ingles", "--print", "block"});
    // The status is 1 and not 2: the words are valid, but these settings cannot be programmed into
    // firmware 01.3F, which is below 1.4.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "VRN418 com Firmware Versão<1.4 não aceita modo inglês\n");

    // All three tracks start switched on, so one click each turns them off. That brings a warning
    // only, and the block is still printed with status 0.
    r = Edit({"click=C_Ta", "click=C_Tb", "click=C_Tc", "--print", "block"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "Sem trilhas ativadas o leitor não funcionará corretamente\n");
}

TEST(EditCommand, BadArgumentsExitWithTwoAndOneLine) {
    // Each line breaks one rule: no --print or no known format after it, a firmware that is not
    // four hexadecimal digits, an unknown model, control, modifier or word, a key code over 65535,
    // an odd number of digits, or a file that is not there.
    const std::vector<std::vector<std::string>> cases = {
        {"click=C_Ta"},
        {"--print", "xml"},
        {"--print"},
        {"--firmware", "150", "--print", "json"},
        {"--firmware", "01G0", "--print", "json"},
        {"--model", "VRX-1", "--print", "json"},
        {"click=SB_Prog", "--print", "json"},
        {"key=13+meta", "--print", "json"},
        {"key=70000", "--print", "json"},
        {"apply=ABC", "--print", "json"},
        {"frobnicate", "--print", "json"},
        {"load=/nonexistent/dir/x.tvk", "--print", "json"},
    };
    for (const auto& words : cases) {
        const CliRun r = Edit(words);
        EXPECT_EQ(r.status, 2) << words[0];
        // Exactly one line end means one message, with no usage text after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// A script that fails its check leaves the window as it was and ends the command.
TEST(EditCommand, ScriptThatFailsItsCheckAppliesNothing) {
    // The random bytes are given with a length because they hold a zero, at which a plain C string
    // would end. The unknown directive is reported in capitals and cut to its first five
    // characters, so &bogus becomes &BOGU.
    const struct {
        const char* what;
        std::string content;
        std::string message;
    } cases[] = {
        {"empty", "", "Falta rótulo [QVKDV]"},
        {"plain text", "hello\nworld\n", "Falta rótulo [QVKDV]"},
        {"random bytes", std::string("\xC7\x01\xFF\x00\x9B[QV", 9), "Falta rótulo [QVKDV]"},
        {"no end label", "[QVKDV]\r\n&CDC\r\n", "Falta rótulo [FIM]"},
        {"unknown directive", "[QVKDV]\r\n&CDC\r\n&bogus\r\n[FIM]\r\n",
         "Diretiva &BOGU não reconhecida"},
    };
    for (const auto& c : cases) {
        TempFile file(c.content);
        const CliRun r = Edit({"click=RB_KDV_VCP", "load=" + file.path(), "--print", "json"});
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(r.err, c.message + "\n") << c.what;
    }
}

TEST(ToolCommands, EncodeAndCrc) {
    // The caret form becomes two bytes for HID: 0x13, then the colon's own 0x3A.
    EXPECT_EQ(Invoke(RunEncodeCommand, {"--hid", "^:"}).out, "13 3A\n");
    // Blanks alone encode to no bytes, which leaves just the line end.
    EXPECT_EQ(Invoke(RunEncodeCommand, {"--vcp", "  "}).out, "\n");
    // The digits are the ASCII text "123456789", the usual check input for CRCs; 29B1 is the known
    // result for CRC-16 with polynomial 0x1021 and start value 0xFFFF.
    EXPECT_EQ(Invoke(RunCrcCommand, {"313233343536373839"}).out, "29B1\n");
    // One digit is only half a byte, and encode needs to be told the interface; both count as
    // wrong usage.
    EXPECT_EQ(Invoke(RunCrcCommand, {"3"}).status, 2);
    EXPECT_EQ(Invoke(RunEncodeCommand, {"CR"}).status, 2);
}

} // namespace
} // namespace kardiv
