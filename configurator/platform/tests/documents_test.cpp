/*
 * Checks the result codes for missing and present documents and the conversion of window paths to
 * forward slashes, using a small temporary folder tree and an opener that only records its call.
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
    // Clears what an interrupted earlier run may have left, so the tree holds exactly one file.
    fs::remove_all(root);
    fs::create_directories(root / "manuais");
    std::ofstream(root / "manuais" / "Manual.pdf") << "%PDF";
    struct Case {
        fs::path path;
        bool opens;
        int result;
        bool openerRuns;
    };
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

TEST(Documents, WindowPathsBecomeSlashed) {
    EXPECT_EQ(SlashedPath(".\\..\\manuais\\Manual_Kardiv.pdf"), "./../manuais/Manual_Kardiv.pdf");
}

} // namespace
} // namespace kardiv
