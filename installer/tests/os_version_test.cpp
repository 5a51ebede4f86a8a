/*
 * Checks how the Windows version is turned into an index and a short name, and how dialogs get
 * their Portuguese texts. GetOperatingSystem works from the fake's version data and, for version
 * 6.2, from the registry; OsName then maps the index to a name. The dialog test looks at the
 * request the fake recorded, not at a real window.
 */
#include "fake_platform.h"
#include "localized_dialog.h"
#include "os_version.h"

#include <gtest/gtest.h>

namespace kardiv {
namespace {

constexpr const char* kNtKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

// One version as Windows reports it, with the index and name it must give.
struct OsCase {
    VersionInfo version;
    const char* registryVersion; // nullptr: no key
    const char* productName;
    int index;
    const char* name;
};

TEST(GetOperatingSystem, CoversItsWholeTable) {
    // The service pack text is compared with its blanks: " A " means Win98se, while "A" stays
    // Win98. Windows 8.1 and 10 report 6.2 to programs that do not declare support for them, so
    // the registry's 6.3 and the product name tell them apart. A reported 6.3 or 10.0 is not in
    // the table and gives -1.
    const OsCase cases[] = {
        {{1, 4, 0, 0, ""}, nullptr, "", 0, "Win95"},
        {{1, 4, 10, 0, " B"}, nullptr, "", 1, "Win98"},
        {{1, 4, 10, 0, " A "}, nullptr, "", 2, "Win98se"},
        {{1, 4, 10, 0, "A"}, nullptr, "", 1, "Win98"},
        {{1, 4, 90, 0, ""}, nullptr, "", 3, "WinME"},
        {{1, 4, 20, 0, ""}, nullptr, "", -1, "Unknown"},
        {{1, 5, 0, 0, ""}, nullptr, "", -1, "Unknown"},
        {{2, 3, 51, 1, ""}, nullptr, "", 4, "WinNT"},
        {{2, 4, 0, 1, ""}, nullptr, "", 4, "WinNT"},
        {{2, 5, 0, 1, ""}, nullptr, "", 5, "Win2000"},
        {{2, 5, 1, 1, ""}, nullptr, "", 6, "WinXP"},
        {{2, 5, 2, 3, ""}, nullptr, "", 8, "Server2003"},
        {{2, 5, 3, 1, ""}, nullptr, "", -1, "Unknown"},
        {{2, 6, 0, 1, ""}, nullptr, "", 11, "WinVista"},
        {{2, 6, 0, 3, ""}, nullptr, "", 12, "Server2008"},
        {{2, 6, 1, 1, ""}, nullptr, "", 14, "Win7"},
        {{2, 6, 1, 2, ""}, nullptr, "", 13, "Server2008r2"},
        {{2, 6, 2, 1, ""}, nullptr, "", 15, "Win8"},
        {{2, 6, 2, 1, ""}, "6.2", "Windows 8", 15, "Win8"},
        {{2, 6, 2, 1, ""}, "6.3", "Windows 8.1", 16, "Win8.1"},
        {{2, 6, 2, 1, ""}, "6.3", "Windows 10 Pro", 17, "Win10"},
        {{2, 6, 3, 1, ""}, "6.3", "Windows 10 Pro", -1, "Unknown"},
        {{2, 10, 0, 1, ""}, "6.3", "Windows 10 Pro", -1, "Unknown"},
        {{3, 4, 0, 1, ""}, nullptr, "", -1, "Unknown"},
    };
    for (const auto& c : cases) {
        // A new platform per row, or the registry key of one row would still be there in the next.
        FakePlatform platform;
        platform.version = c.version;
        if (c.registryVersion) {
            platform.registry[kNtKey] = {{"CurrentVersion", c.registryVersion},
                                         {"ProductName", c.productName}};
        }
        int index = GetOperatingSystem(platform);
        EXPECT_EQ(index, c.index) << c.version.platformId << " " << c.version.major << "."
                                  << c.version.minor << " " << (c.productName);
        EXPECT_EQ(OsName(index), c.name);
    }
    // No version was set, so the query fails; that gives the same -1 as a version outside the
    // table.
    FakePlatform failing;
    EXPECT_EQ(GetOperatingSystem(failing), -1);
}

TEST(GetOperatingSystem, NamesTheIndexesItNeverReturns) {
    // The names end with 17, Win10. 18 and -5 lie beyond the two ends and must come back as
    // Unknown instead of being used to index the table.
    EXPECT_EQ(OsName(7), "XPPro64");
    EXPECT_EQ(OsName(9), "HomeServer");
    EXPECT_EQ(OsName(10), "Server2003r2");
    EXPECT_EQ(OsName(18), "Unknown");
    EXPECT_EQ(OsName(-5), "Unknown");
}

TEST(LocalizedDialog, CarriesPortugueseCaptionsAndFocusesYes) {
    FakeDialogs dialogs;
    // Ok and NoToAll are included because they have no Portuguese caption: their buttons stay in
    // place with an empty text. The buttons keep the order of this list.
    LocalizedDialog(dialogs, Question::Overwrite, "texto", "x", DialogKind::Confirmation,
                    {Answer::Yes, Answer::No, Answer::YesToAll, Answer::Ok, Answer::NoToAll});
    const auto& request = dialogs.asked.at(0);
    EXPECT_EQ(request.caption, "Confirmação");
    EXPECT_EQ(request.focused, Answer::Yes);
    std::vector<std::string> captions;
    for (const auto& button : request.buttons) {
        captions.push_back(button.caption);
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"&Sim", "&Não", "Sim p/&Todos", "", ""}));

    EXPECT_EQ(DialogCaption(DialogKind::Warning), "Aviso");
    EXPECT_EQ(DialogCaption(DialogKind::Error), "Erro");
    EXPECT_EQ(DialogCaption(DialogKind::Information), "Informação");
    const std::pair<Answer, const char*> buttons[] = {
        {Answer::Cancel, "&Cancelar"}, {Answer::Abort, "&Abortar"}, {Answer::Retry, "&Repetir"},
        {Answer::Ignore, "&Ignorar"},  {Answer::All, "&Todos"},     {Answer::Help, "A&juda"}};
    // These are the answers the request above does not contain; the ampersand marks the letter
    // that works as the keyboard shortcut.
    for (const auto& [answer, caption] : buttons) {
        EXPECT_EQ(ButtonCaption(answer), caption);
    }
}

} // namespace
} // namespace kardiv
