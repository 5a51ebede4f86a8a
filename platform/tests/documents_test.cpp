#include "documents.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#ifndef _WIN32
#include "documents_posix.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <grp.h>
#include <map>
#include <optional>
#include <thread>
#include <unistd.h>
#endif

namespace kardiv {
namespace {

namespace fs = std::filesystem;

TEST(Documents, MissingDocumentsGetTheShellsResults) {
    const fs::path root = fs::temp_directory_path() / "kardiv-documents-test";
    fs::remove_all(root);
    fs::create_directories(root / "manuais");
    std::ofstream(root / "manuais" / "Manual.pdf") << "%PDF";
    struct Case {
        fs::path path;
        int opened; // what the opener gives
        int result;
        bool openerRuns;
    };
    for (const Case& c :
         {Case{root / "manuais" / "Falta.pdf", DocumentOpened, DocumentFileNotFound, false},
          Case{root / "outros" / "Manual.pdf", DocumentOpened, DocumentPathNotFound, false},
          Case{root / "manuais", DocumentOpened, DocumentFileNotFound, false},
          Case{root / "manuais" / "Manual.pdf", DocumentOpened, DocumentOpened, true},
          Case{root / "manuais" / "Manual.pdf", DocumentNoAssociation, DocumentNoAssociation,
               true}}) {
        bool ran = false;
        const int result = DocumentOpenResult(c.path.string(), [&] {
            ran = true;
            return c.opened;
        });
        EXPECT_EQ(result, c.result) << c.path;
        EXPECT_EQ(ran, c.openerRuns) << c.path;
    }
    fs::remove_all(root);
}

#ifndef _WIN32
// Only the Linux opener searches; the Windows shell takes the window's path as it is.
// An installed program (usr/bin beside usr/share/doc/kardiv), a build tree (the manual beside the
// program's folder) and the current directory, each holding the manual or not.
TEST(Documents, RelativePathsAreFoundBesideTheProgramAndInThePackagesDocuments) {
    const fs::path root = fs::temp_directory_path() / "kardiv-locate-test";
    fs::remove_all(root);
    const fs::path installed = root / "usr" / "share" / "doc" / "kardiv";
    const fs::path built = root / "build" / "configurator" / "manuais";
    const fs::path work = root / "work" / "sub";
    for (const fs::path& dir :
         {installed, built, root / "usr" / "bin", work, root / "work" / "manuais",
          root / "build" / "configurator" / "qt"}) {
        fs::create_directories(dir);
    }
    std::ofstream(installed / "Manual_Kardiv.pdf") << "%PDF";
    std::ofstream(built / "Manual_Kardiv.pdf") << "%PDF";
    std::ofstream(root / "work" / "manuais" / "Manual_Kardiv.pdf") << "%PDF";
    const std::string manual = "./../manuais/Manual_Kardiv.pdf";
    const fs::path previous = fs::current_path();
    struct Case {
        fs::path currentDir;
        fs::path programDir;
        std::string asked;
        std::string found;
    };
    for (const Case& c : {
             Case{root, root / "usr" / "bin", manual, installed / "Manual_Kardiv.pdf"},
             Case{root, root / "build" / "configurator" / "qt", manual,
                  built / "Manual_Kardiv.pdf"},
             // The window's own path from the current directory comes first.
             Case{work, root / "usr" / "bin", manual,
                  root / "work" / "manuais" / "Manual_Kardiv.pdf"},
             // Nowhere: where the program's layout puts it, installed or in a build tree.
             Case{root, root / "usr" / "bin", "./../manuais/Falta.pdf", installed / "Falta.pdf"},
             Case{root, root / "build" / "configurator" / "qt", "./../manuais/Falta.pdf",
                  built / "Falta.pdf"},
             Case{root, root / "work", manual, root / "manuais" / "Manual_Kardiv.pdf"},
             Case{root, root / "usr" / "bin", "/nada/Manual_Kardiv.pdf", "/nada/Manual_Kardiv.pdf"},
         }) {
        fs::current_path(c.currentDir);
        EXPECT_EQ(LocateDocument(c.asked, c.programDir), c.found)
            << c.asked << " from " << c.currentDir << ", program in " << c.programDir;
    }
    fs::current_path(previous);
    fs::remove_all(root);
}

// The window's own path, with the program in a build tree: the box names the absolute place
// beside the program's folder where the build puts the manual, here a folder this test's part of
// the tree does not have.
TEST(Documents, MissingDocumentNamesWhereItBelongs) {
    const fs::path programDir = fs::read_symlink("/proc/self/exe").parent_path();
    const DocumentOpening opening = OpenDocument(".\\..\\manuais\\Falta.pdf", nullptr);
    EXPECT_EQ(opening.result, DocumentPathNotFound);
    EXPECT_EQ(opening.path, (programDir.parent_path() / "manuais" / "Falta.pdf").string());
}

// However long a loaded machine makes xdg-open take to end; the wait ends when it does.
constexpr std::chrono::seconds OpenerEnd{60};

bool WaitUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + OpenerEnd;
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string Contents(const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The processes this one started that the system still holds, finished ones (zombies) included.
int ChildCount() {
    const std::string self = std::to_string(getpid());
    int count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        const std::size_t end = stat.rfind(')');
        // After the command's name: the state, then the parent's pid.
        if (end != std::string::npos && stat.compare(end + 4, self.size() + 1, self + " ") == 0) {
            ++count;
        }
    }
    return count;
}

// xdg-open in its generic mode (no desktop environment named) on a desktop of the test's own: it
// sees no association, browser, mailcap entry or session bus of this machine, only the viewer a
// test registers for PDF files through a desktop file and mimeapps.list. xdg-open asks for the
// associations only where a display is named; the viewer here needs none, so the name leads
// nowhere.
class DesktopOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/kardiv-desktop.XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        root = dir;
        for (const char* sub : {"config", "config-dirs", "data/applications", "data-dirs", "bin"}) {
            fs::create_directories(root / sub);
        }
        fs::permissions(root,
                        fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        document = root / "Manual_Kardiv.pdf";
        std::ofstream(document) << "%PDF-1.4\n%%EOF\n";
        std::ofstream(root / "mailcap");
        for (const auto& [name, value] : std::map<std::string, std::optional<fs::path>>{
                 {"HOME", root},
                 {"XDG_CONFIG_HOME", root / "config"},
                 {"XDG_CONFIG_DIRS", root / "config-dirs"},
                 {"XDG_DATA_HOME", root / "data"},
                 {"XDG_DATA_DIRS", root / "data-dirs"},
                 {"MAILCAPS", root / "mailcap"},
                 {"BROWSER", root / "bin" / "no-browser"},
                 {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (root / "no-bus").string()},
                 {"WAYLAND_DISPLAY", "kardiv-no-display"},
                 {"DISPLAY", std::nullopt},
                 {"XDG_CURRENT_DESKTOP", std::nullopt},
                 {"DESKTOP_SESSION", std::nullopt},
                 {"KDE_FULL_SESSION", std::nullopt},
                 {"GNOME_DESKTOP_SESSION_ID", std::nullopt},
                 {"MATE_DESKTOP_SESSION_ID", std::nullopt},
                 {"LXQT_SESSION_CONFIG", std::nullopt}}) {
            Set(name, value);
        }
    }
    void TearDown() override {
        // A viewer a failed test left running would hold the run's output open.
        std::ifstream pid(root / "bin" / "kardiv-test-viewer.pid");
        if (int viewer = 0; pid >> viewer) {
            kill(viewer, SIGTERM);
        }
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        fs::remove_all(root);
    }

    void Set(const std::string& name, const std::optional<fs::path>& value) {
        const char* before = getenv(name.c_str());
        saved_.emplace(name, before ? std::optional<std::string>(before) : std::nullopt);
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    // The desktop's program for PDF files: a shell script with this body.
    void RegisterViewer(const std::string& body) {
        const fs::path viewer = root / "bin" / "kardiv-test-viewer";
        std::ofstream(viewer) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(viewer,
                        fs::perms::owner_all | fs::perms::others_exec | fs::perms::others_read);
        std::ofstream(root / "data" / "applications" / "kardiv-test-viewer.desktop")
            << "[Desktop Entry]\nType=Application\nName=Visor\nExec=" << viewer.string()
            << " %f\nMimeType=application/pdf;\n";
        std::ofstream(root / "config" / "mimeapps.list")
            << "[Default Applications]\napplication/pdf=kardiv-test-viewer.desktop\n";
    }

    fs::path root;
    fs::path document;

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(DesktopOpenerTest, OpenersEndBecomeTheShellsResults) {
    struct Case {
        const char* what;
        std::optional<std::string> viewer; // the registered viewer's body
        bool openerInstalled;
        int result;
    };
    for (const Case& c : {
             Case{"no program for PDF files", std::nullopt, true, DocumentNoAssociation},
             Case{"no xdg-open", "exit 0", false, DocumentNoAssociation},
             Case{"a viewer that opens it", "printf '%s' \"$1\" > \"$0.opened\"", true,
                  DocumentOpened},
             Case{"a viewer that fails", "exit 1", true, DocumentAssociationIncomplete},
         }) {
        if (c.viewer) {
            RegisterViewer(*c.viewer);
        }
        const std::string path = getenv("PATH");
        if (!c.openerInstalled) {
            setenv("PATH", (root / "bin").c_str(), 1);
        }
        EXPECT_EQ(RunDesktopOpener(document.string(), OpenerEnd), c.result) << c.what;
        setenv("PATH", path.c_str(), 1);
    }
    EXPECT_EQ(Contents(root / "bin" / "kardiv-test-viewer.opened"), document.string());
}

// Run as a user the file does not let read, the opener refuses it as the shell does.
TEST_F(DesktopOpenerTest, UnreadableDocumentIsAccessDenied) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RegisterViewer("exit 0");
    fs::permissions(document, fs::perms::owner_write);
    EXPECT_EXIT(
        {
            const gid_t nogroup = 65534;
            const uid_t nobody = 65534;
            if (geteuid() == 0 &&
                (setgroups(0, nullptr) != 0 || setgid(nogroup) != 0 || setuid(nobody) != 0)) {
                std::_Exit(100);
            }
            std::_Exit(RunDesktopOpener(document.string(), OpenerEnd));
        },
        ::testing::ExitedWithCode(DocumentAccessDenied), "");
}

// Some desktops run the viewer in the opener's foreground: the window goes on while the viewer is
// open, and the opener is collected when it ends.
TEST_F(DesktopOpenerTest, ViewerInTheOpenersForegroundCountsAsOpened) {
    RegisterViewer("echo $$ > \"$0.pid\"\nexec sleep 600");
    const fs::path pidFile = root / "bin" / "kardiv-test-viewer.pid";
    const DocumentOpening opening = OpenDocument(document.string(), nullptr);
    EXPECT_EQ(opening.result, DocumentOpened);
    EXPECT_EQ(opening.path, document.string());
    ASSERT_TRUE(WaitUntil([&] { return Contents(pidFile).find('\n') != std::string::npos; }))
        << "the viewer never started";
    EXPECT_EQ(ChildCount(), 1);
    kill(std::stoi(Contents(pidFile)), SIGTERM);
    EXPECT_TRUE(WaitUntil([] { return ChildCount() == 0; })) << "the opener was not collected";
}
#endif

TEST(Documents, WindowPathsBecomeSlashed) {
    EXPECT_EQ(SlashedPath(".\\..\\manuais\\Manual_Kardiv.pdf"), "./../manuais/Manual_Kardiv.pdf");
}

} // namespace
} // namespace kardiv
