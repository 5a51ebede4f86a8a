#include "record_open.h"
#include "record_target.h"
#include "unit_id.h"

#include <cctype>
#include <gtest/gtest.h>
#include <set>
#include <string_view>

namespace kardiv {
namespace {

// Every text a station may be given: whether it names a server, how libpq's build shows it, and
// the secret that no build may show (empty where there is none).
struct TargetCase {
    const char* db;
    bool server;
    const char* shown;
    const char* secret;
};
constexpr TargetCase TargetCases[] = {
    {"postgresql://line@db.example/units", true, "user=line dbname=units host=db.example", ""},
    {"postgres://db.example", true, "host=db.example", ""},
    {"postgresql://", true, "the PostgreSQL server of libpq's defaults", ""},
    {"host=/tmp/pg dbname=line", true, "dbname=line host=/tmp/pg", ""},
    {" dbname = line", true, "dbname=line", ""},
    {"application_name='a b' host=db", true, "host=db application_name='a b'", ""},
    {"postgresql://line:s3cret@db/units", true, "user=line password=*** dbname=units host=db",
     "s3cret"},
    // libpq ends the password at the first "@": the rest is the host.
    {"postgresql://line:p@ss@db/units", true, "user=line password=*** dbname=units host=ss@db",
     "p@ss"},
    {"postgresql://db/units?user=line&password=s3cret&sslmode=require", true,
     "user=line password=*** dbname=units host=db sslmode=require", "s3cret"},
    // A "?" or "#" before the "@" is still the password's.
    {"postgresql://line:Sec?ret1@db/units", true, "user=line password=*** dbname=units host=db",
     "ret1"},
    {"postgresql://line:Sec#ret2@db/units", true, "user=line password=*** dbname=units host=db",
     "ret2"},
    // The keyword of the query %-escaped.
    {"postgresql://db/units?%70assword=Secret3", true, "password=*** dbname=units host=db",
     "Secret3"},
    {"host=db password=s3cret dbname=line", true, "password=*** dbname=line host=db", "s3cret"},
    {"host=db password = 's3 cr\\'et' dbname=line", true, "password=*** dbname=line host=db", "cr"},
    {"password=S3cr3t\\ tail host=db", true, "password=*** host=db", "tail"},
    {"host=db sslkey=/k sslpassword=Key5", true, "host=db sslkey=/k sslpassword=***", "Key5"},
    // Keywords the station has no use for of its own are libpq's all the same.
    {"target_session_attrs=any host=/run/pg password=Bypass6", true,
     "password=*** host=/run/pg target_session_attrs=any", "Bypass6"},
    // Texts libpq cannot read, whose error quotes the password: servers, never shown.
    {"postgresql://line:Se%ZZcret9@db/units", true, "the PostgreSQL server --db names", "ZZcret9"},
    {"host=db password=two words", true, "the PostgreSQL server --db names", "two words"},
    {"hots=db password=Typo8", true, "the PostgreSQL server --db names", "Typo8"},
    {" postgresql://line:Lead7@db/units", true, "the PostgreSQL server --db names", "Lead7"},
    {"a=b.sqlite", true, "the PostgreSQL server --db names", ""},
    {"station.sqlite", false, "station.sqlite", ""},
    {"./host=x", false, "./host=x", ""},
    {"./a=b.sqlite", false, "./a=b.sqlite", ""},
    {"postgresql.sqlite", false, "postgresql.sqlite", ""},
    {"C:\\line\\host=x.sqlite", false, "C:\\line\\host=x.sqlite", ""},
};

TEST(RecordTargetTest, ServerTargetsAreToldFromFilesAlikeInEveryBuild) {
    for (const TargetCase& c : TargetCases) {
        EXPECT_EQ(IsServerTarget(c.db), c.server) << c.db;
    }
}

// A build without libpq names a server without its text.
TEST(RecordTargetTest, PasswordsAreNeverShown) {
    for (const TargetCase& c : TargetCases) {
        const std::string shown = MaskedTarget(c.db);
        if (ServerRecordBuilt() || !c.server) {
            EXPECT_EQ(shown, c.shown) << c.db;
        } else {
            EXPECT_EQ(shown, "the PostgreSQL server --db names") << c.db;
        }
        if (*c.secret) {
            EXPECT_EQ(shown.find(c.secret), std::string::npos) << c.db;
        }
    }
}

// A password in the text is refused, and so is a text libpq cannot read; neither reason quotes
// the text.
TEST(RecordTargetTest, ServersWithAPasswordOrUnreadAreRefused) {
    for (const TargetCase& c : TargetCases) {
        if (!c.server) {
            continue;
        }
        const std::string fault = ServerTargetFault(c.db);
        const bool refused = !ServerRecordBuilt() || *c.secret ||
                             c.shown == std::string_view("the PostgreSQL server --db names");
        EXPECT_EQ(!fault.empty(), refused) << c.db << ": " << fault;
        if (*c.secret) {
            EXPECT_EQ(fault.find(c.secret), std::string::npos) << c.db;
        }
    }
    if (ServerRecordBuilt()) {
        const std::string fault = ServerTargetFault("host=db password=x");
        for (const char* way :
             {"~/.pgpass", "PGPASSFILE", "PGSERVICEFILE", "service=", "PGPASSWORD"}) {
            EXPECT_NE(fault.find(way), std::string::npos) << way << ": " << fault;
        }
    } else {
        EXPECT_NE(ServerTargetFault("host=db").find("this build cannot reach a server"),
                  std::string::npos);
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
