/*
 * Tests how a record target is told from a file name, how it is shown without its password, and
 * what form new unit ids take. The first two tests walk tables of inputs and expected results,
 * with the input printed on a mismatch. The last one draws many ids and checks each character.
 */
#include "record_target.h"
#include "unit_id.h"

#include <cctype>
#include <gtest/gtest.h>
#include <set>
#include <string_view>

namespace kardiv {
namespace {

// An equals sign alone does not make a server target: "a=b.sqlite" and "./host=x" stay files,
// while " dbname = line" counts despite its spaces.
TEST(RecordTargetTest, ServerTargetsAreToldFromFiles) {
    const struct {
        const char* db;
        bool server;
    } cases[] = {
        {"postgresql://line@db.example/units", true},
        {"postgres://db.example", true},
        {"host=/tmp/pg dbname=line", true},
        {" dbname = line", true},
        {"station.sqlite", false},
        {"a=b.sqlite", false},
        {"./host=x", false},
        {"postgresql.sqlite", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsServerTarget(c.db), c.server) << c.db;
    }
}

// In "line:p@ss@db" the password runs to the last @, so no part of it is left in the host. A
// quoted value is masked with its quotes, past the space and the escaped quote inside it.
TEST(RecordTargetTest, PasswordsAreNeverShown) {
    const struct {
        const char* target;
        const char* shown;
    } cases[] = {
        {"postgresql://line:s3cret@db/units", "postgresql://line:***@db/units"},
        {"postgresql://line:p@ss@db/units", "postgresql://line:***@db/units"},
        {"postgresql://db/units?user=line&password=s3cret&sslmode=require",
         "postgresql://db/units?user=line&password=***&sslmode=require"},
        {"postgresql://line@db/units", "postgresql://line@db/units"},
        {"host=db password=s3cret dbname=line", "host=db password=*** dbname=line"},
        {"host=db password = 's3 cr\\'et' dbname=line", "host=db password = *** dbname=line"},
        {"password=s3cret", "password=***"},
        {"station.sqlite", "station.sqlite"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MaskedTarget(c.target), c.shown) << c.target;
    }
}

TEST(RecordTargetTest, UnitIdsAreVersion4UuidsAndDiffer) {
    // x: a hex digit; 4: the version; v: the variant (8, 9, a or b).
    const std::string form = "xxxxxxxx-xxxx-4xxx-vxxx-xxxxxxxxxxxx";
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = NewUnitId();
        // Fatal on a wrong length, since the loop below indexes the id by the form's positions.
        ASSERT_EQ(id.size(), form.size()) << id;
        for (std::size_t at = 0; at < form.size(); ++at) {
            const char want = form[at];
            const char got = id[at];
            const bool ok = want == 'x' ? std::isxdigit(got) && !std::isupper(got)
                            : want == 'v'
                                ? std::string_view("89ab").find(got) != std::string_view::npos
                                : got == want;
            ASSERT_TRUE(ok) << id;
        }
        seen.insert(id);
    }
    // The set drops duplicates, so a smaller size means an id was repeated.
    EXPECT_EQ(seen.size(), 1000u);
}

} // namespace
} // namespace kardiv
