/*
 * Checks the result code for opening a document and whether the opener runs, the search that turns
 * a relative path into an existing file, and the change of backslashes to slashes. The first two
 * tests build small folder trees under the temporary folder and clear them before and after. The
 * search test also moves the process's current directory.
 */
#include "documents.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kardiv {
namespace {

namespace fs = std::filesystem;

TEST(Documents, MissingDocumentsGetTheShellsResults) {
    const fs::path root = fs::temp_directory_path() / "kardiv-documents-test";
    // A run that stopped early may have left files here, which could upset the missing-file cases.
    fs::remove_all(root);
    fs::create_directories(root / "manuais");
    std::ofstream(root / "manuais" / "Manual.pdf") << "%PDF";
    struct Case {
        fs::path path;
        bool opens;
        int result;
        bool openerRuns;
    };
    // A missing file and a missing folder give different codes, and a folder itself counts as a
    // file not found. The opener runs only for the existing file; when it returns false the result
    // is DocumentNoAssociation.
    for (const Case& c :
         {Case{root / "manuais" / "Falta.pdf", true, DocumentFileNotFound, false},
          Case{root / "outros" / "Manual.pdf", true, DocumentPathNotFound, false},
          Case{root / "manuais", true, DocumentFileNotFound, false},
          Case{root / "manuais" / "Manual.pdf", true, DocumentOpened, true},
          Case{root / "manuais" / "Manual.pdf", false, DocumentNoAssociation, true}}) {
        bool ran = false;
        const int result = DocumentOpenResult(c.path.string(), [&] {
            ran = true;
            return c.opens;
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
    // The asked paths go through "..", which the system follows only when the folder before it
    // exists, so work/sub and qt are made although they stay empty.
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
    // From build/configurator/qt the path leads to build/configurator/manuais. With no match
    // anywhere, the asked text comes back unchanged.
    for (const Case& c : {
             Case{root, root / "usr" / "bin", manual, installed / "Manual_Kardiv.pdf"},
             Case{root, root / "build" / "configurator" / "qt", manual,
                  built / "Manual_Kardiv.pdf"},
             // The window's own path from the current directory comes first.
             Case{work, root / "usr" / "bin", manual,
                  root / "work" / "manuais" / "Manual_Kardiv.pdf"},
             Case{root, root / "usr" / "bin", "./../manuais/Falta.pdf", "./../manuais/Falta.pdf"},
             Case{root, root / "work", manual, manual},
             Case{root, root / "usr" / "bin", "/nada/Manual_Kardiv.pdf", "/nada/Manual_Kardiv.pdf"},
         }) {
        fs::current_path(c.currentDir);
        EXPECT_EQ(LocateDocument(c.asked, c.programDir), c.found)
            << c.asked << " from " << c.currentDir << ", program in " << c.programDir;
    }
    // The current directory belongs to the whole process, so it must leave the tree before the
    // tree is removed.
    fs::current_path(previous);
    fs::remove_all(root);
}
#endif

TEST(Documents, WindowPathsBecomeSlashed) {
    EXPECT_EQ(SlashedPath(".\\..\\manuais\\Manual_Kardiv.pdf"), "./../manuais/Manual_Kardiv.pdf");
}

} // namespace
} // namespace kardiv
