/*
 * Checks how the command lines of provision and report become a StationOptions, and the message a
 * wrong one is refused with. ParseStationOptions is given the arguments and a flag, true for
 * provision and false for report, since the same option can mean different things to the two.
 * Accepted lists are checked field by field, while refused ones must throw BadArgument. The
 * arguments are string views, so long values and temporary files are kept in named locals that
 * outlive the call. Where a result depends on libpq, the test asks ServerRecordBuilt which outcome
 * to expect.
 */
#include "bad_argument.h"
#include "record_open.h"
#include "shift_time.h"
#include "station_options.h"
#include "station_place.h"
#include "temp_file.h"

#include <gtest/gtest.h>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kardiv {
namespace {

// The options refused with exactly this message: provision's when station is set, else report's.
void ExpectRefused(std::span<const std::string_view> args, bool station,
                   const std::string& message) {
    try {
        ParseStationOptions(args, station);
        // Reached only when nothing was thrown. ADD_FAILURE records the failure without leaving
        // the function, so a caller's loop still tries its remaining cases.
        ADD_FAILURE() << message;
    } catch (const BadArgument& bad) {
        // The whole message is compared, so a reworded refusal has to be changed here too. An
        // exception of another type is not caught and fails the running test.
        EXPECT_EQ(bad.message, message);
    }
}

TEST(StationOptions, ValuesInEitherForm) {
    // The same values twice: as separate arguments after the script, then joined with = before it.
    // Both the form and the place of the script must make no difference.
    for (const std::vector<std::string_view>& args :
         {std::vector<std::string_view>{"s.tvk", "--vid", "1209", "--db", "r.sqlite", "--count",
                                        "3"},
          std::vector<std::string_view>{"--vid=1209", "--db=r.sqlite", "--count=3", "s.tvk"}}) {
        const StationOptions o = ParseStationOptions(args, true);
        EXPECT_EQ(o.script, "s.tvk");
        // The digits are read as hex without a 0x prefix, so "1209" becomes 0x1209 (4617), not
        // 1209.
        EXPECT_EQ(o.vid, 0x1209);
        EXPECT_EQ(o.db, "r.sqlite");
        EXPECT_EQ(o.count, 3);
        // Named as a server's units are when --station names none.
        EXPECT_EQ(o.station, StationHostName());
    }
    // A server: its units carry the station's name, and wait in the spool while it is away.
    const std::vector<std::string_view> server = {
        "s.tvk", "--db", "host=/run/pg dbname=line", "--station=bench-2", "--spool", "sp.sqlite"};
    if (ServerRecordBuilt()) {
        // --spool is accepted here because --db holds a connection string. With a file name such
        // as r.sqlite, the same option is refused in RefusedWithTheReason below.
        const StationOptions line = ParseStationOptions(server, true);
        EXPECT_EQ(line.station, "bench-2");
        EXPECT_EQ(line.spool, "sp.sqlite");
    } else {
        // A build without libpq says so rather than taking the string for a file name.
        EXPECT_THROW(ParseStationOptions(server, true), BadArgument);
    }
    // Report needs no script, so options alone are a complete command line for it.
    const std::vector<std::string_view> report = {"--db=r.sqlite", "--json"};
    EXPECT_EQ(ParseStationOptions(report, false).format, StationOptions::Format::Json);
}

TEST(StationOptions, LotAndOperatorAreKeptAsGivenUpToTheirBound) {
    // 64 characters of two bytes each: the bound counts characters, not bytes.
    std::string longest;
    // Makes 64 characters in 128 bytes, exactly on the bound. A limit that counted bytes would
    // refuse it.
    for (int i = 0; i < 64; ++i) {
        longest += "ç";
    }
    const std::vector<std::string_view> args = {"s.tvk", "--lot", longest,
                                                "--operator=Ana Conceição"};
    const StationOptions o = ParseStationOptions(args, true);
    EXPECT_EQ(o.lot, longest);
    EXPECT_EQ(o.operatorName, "Ana Conceição");
    // The note begins with "; " so that it can follow other text directly. Lot comes before
    // operator whatever the order of the options.
    EXPECT_EQ(BatchNote(o), "; lot " + longest + ", operator Ana Conceição");
    const std::vector<std::string_view> lotOnly = {"s.tvk", "--lot=L-7"};
    // With one of the two missing, its word and the comma go as well, so no empty "operator" is
    // left behind.
    EXPECT_EQ(BatchNote(ParseStationOptions(lotOnly, true)), "; lot L-7");
    const std::vector<std::string_view> neither = {"s.tvk"};
    const StationOptions plain = ParseStationOptions(neither, true);
    EXPECT_EQ(plain.lot, "");
    // With neither given the note is wholly empty, without even the separator.
    EXPECT_EQ(BatchNote(plain), "");
    // The batch is the station's: report's --lot takes the units of a lot, and it has no
    // --operator.
    const std::vector<std::string_view> report = {"r.sqlite", "--lot=L-7"};
    // The same option lands in different members: provision fills lot, which describes the units
    // to be made, and report fills filter.lot, which picks units already recorded. The two checks
    // below make sure that one does not leak into the other.
    const StationOptions taken = ParseStationOptions(report, false);
    EXPECT_EQ(taken.filter.lot, "L-7");
    EXPECT_EQ(taken.lot, "");
    const std::vector<std::string_view> byOperator = {"r.sqlite", "--operator=Ana"};
    EXPECT_THROW(ParseStationOptions(byOperator, false), BadArgument);
}

TEST(StationOptions, RefusedWithTheReason) {
    // One character past the bound of 64; the test above covers the last accepted length.
    const std::string tooLong(65, 'L');
    const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
        {{"s.tvk", "--vid=zz"}, "--vid takes one to four hex digits"},
        {{"s.tvk", "--once-per-serial=1"}, "--once-per-serial takes no value"},
        {{"s.tvk", "--csv"}, "unknown argument --csv"},
        {{"s.tvk", "t.tvk"}, "unknown argument t.tvk"},
        {{"--db=r.sqlite"}, "provision needs a .tvk script"},
        {{"s.tvk", "--spool=sp.sqlite"},
         "--spool keeps units for a PostgreSQL record: --db names none"},
        {{"s.tvk", "--db=r.sqlite", "--spool=sp.sqlite"},
         "--spool keeps units for a PostgreSQL record: --db names none"},
        {{"s.tvk", "--db=postgresql://db/line", "--station="}, "--station needs a name"},
        {{"s.tvk", "--lot="}, "--lot needs a text"},
        {{"s.tvk", "--operator", ""}, "--operator needs a text"},
        {{"s.tvk", "--lot", "L1\nL2"},
         "--lot takes no control characters (tab, line break, escape)"},
        {{"s.tvk", "--operator=Ana\t"},
         "--operator takes no control characters (tab, line break, escape)"},
        {{"s.tvk", "--lot=\x1B[2J"}, "--lot takes no control characters (tab, line break, escape)"},
        {{"s.tvk", "--lot=L\x7F"}, "--lot takes no control characters (tab, line break, escape)"},
        // The one-character form of CSI, as UTF-8: terminals act on it too.
        {{"s.tvk", "--lot=\u009B2J"},
         "--lot takes no control characters (tab, line break, escape)"},
        {{"s.tvk", "--lot", tooLong}, "--lot takes at most 64 characters"},
        {{"s.tvk", "--operator", tooLong}, "--operator takes at most 64 characters"},
    };
    for (const auto& [args, message] : cases) {
        ExpectRefused(args, true, message);
    }
}

// A password in --db is in the process list for every user to read: refused, by provision and
// report alike, before any record is opened or made, and never quoted; so is a text libpq cannot
// read, whose error would quote it. A text whose keywords are not the station's own is libpq's
// all the same, never a file named after it.
TEST(StationOptions, PasswordInTheRecordsNameIsRefusedUnquoted) {
    // Each secret is the piece most easily let through by a simple search for the password: one
    // after another keyword, one past a ? inside a URI's password, one under a key whose p is
    // written %70, one after an escaped space, and one behind a percent sign without valid hex
    // digits. Only that piece is searched for in the message.
    const struct {
        const char* db;
        const char* secret;
    } cases[] = {
        {"--db=target_session_attrs=any host=/run/pg password=Bypass1", "Bypass1"},
        {"--db=postgresql://line:Sec?ret2@db/units", "ret2"},
        {"--db=postgresql://db/units?%70assword=Secret3", "Secret3"},
        {"--db=password=S3cr3t\\ tail host=db", "tail"},
        {"--db=postgresql://line:Se%ZZcret9@db/units", "ZZcret9"},
    };
    for (const auto& c : cases) {
        for (const bool provision : {true, false}) {
            // For report the record alone is a full command line, while provision also needs its
            // script. Without the script, a refusal could come from the missing argument instead
            // of from --db.
            std::vector<std::string_view> args = {c.db};
            if (provision) {
                args.push_back("s.tvk");
            }
            try {
                ParseStationOptions(args, provision);
                ADD_FAILURE() << c.db;
            } catch (const BadArgument& bad) {
                // The message is also the failure text, so a failing run shows what was quoted.
                EXPECT_EQ(bad.message.find(c.secret), std::string::npos) << bad.message;
                // rfind with position 0 can match only at the start, so this asks whether the
                // message begins with "--db ". That shows the refusal is about the record's name
                // and not some other argument.
                EXPECT_EQ(bad.message.rfind("--db ", 0), 0u) << bad.message;
            }
        }
    }
    // Only a build that can open a server record is expected to point to the other places for a
    // password, so the advice is checked in that build alone.
    if (ServerRecordBuilt()) {
        const std::vector<std::string_view> args = {"s.tvk", "--db=host=db password=x"};
        try {
            ParseStationOptions(args, true);
            ADD_FAILURE() << "a password in --db was taken";
        } catch (const BadArgument& bad) {
            EXPECT_NE(bad.message.find("~/.pgpass"), std::string::npos) << bad.message;
            EXPECT_NE(bad.message.find("PGPASSWORD"), std::string::npos) << bad.message;
        }
    }
}

TEST(StationOptions, SlotMapIsReadWithTheOptionsAndAWrongOneRefused) {
    // The first line is a comment that the map's reader must skip; the two sockets after it get
    // their labels.
    const TempFile good("# hub A\n1-2.1 = A1\n1-2.2 = A2\n", ".slots");
    const std::vector<std::string_view> withMap = {"s.tvk", "--db=r.sqlite", "--slots",
                                                   good.path()};
    const StationOptions o = ParseStationOptions(withMap, true);
    EXPECT_EQ(o.slots.Label("1-2.2"), "A2");
    // A socket the map does not list has an empty label and is no error.
    EXPECT_EQ(o.slots.Label("1-2.3"), "");
    const std::vector<std::string_view> without = {"s.tvk", "--db=r.sqlite"};
    EXPECT_TRUE(ParseStationOptions(without, true).slots.Empty());

    const TempFile twice("1-2.1 = A1\n\n1-2.1 = A2\n", ".slots");
    const std::string missing = good.path() + ".missing";
    const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
        {{"s.tvk", "--slots", twice.path()}, twice.path() + ":3: 1-2.1 is already given on line 1"},
        {{"s.tvk", "--slots", missing}, missing + ": cannot read the slot map"},
#ifndef _WIN32
        {{"s.tvk", "--slots", "/dev/zero"}, "/dev/zero: not a regular file, so not a slot map"},
#endif
        {{"s.tvk", "--slots="}, "--slots needs a file name"},
        // The command line's own faults come first: no file is read for them.
        {{"--slots", twice.path()}, "provision needs a .tvk script"},
    };
    for (const auto& [args, message] : cases) {
        try {
            ParseStationOptions(args, true);
            ADD_FAILURE() << message;
        } catch (const BadArgument& bad) {
            // Only the beginning is compared, so a message may go on after the expected text. One
            // that is shorter still fails, because substr then returns less than was expected.
            EXPECT_EQ(bad.message.substr(0, message.size()), message);
        }
    }
    const std::vector<std::string_view> report = {"r.sqlite", "--slots", good.path()};
    // The map here is valid, so the refusal is for the option itself, which report does not take.
    EXPECT_THROW(ParseStationOptions(report, false), BadArgument);
}

TEST(StationOptions, ReportNamesItsRecordOnceAndItsFormsThatGoTogether) {
    // The record is given as a bare argument after the options, and --summary goes together with
    // --html.
    const std::vector<std::string_view> page = {"--summary", "--html", "b.html", "r.sqlite"};
    const StationOptions o = ParseStationOptions(page, false);
    EXPECT_EQ(o.db, "r.sqlite");
    // Naming a record in either way must clear defaultDb.
    EXPECT_FALSE(o.defaultDb);
    EXPECT_TRUE(o.summary);
    EXPECT_EQ(o.html, "b.html");
    const std::vector<std::string_view> json = {"--summary", "--json"};
    EXPECT_EQ(ParseStationOptions(json, false).format, StationOptions::Format::Json);
    // Covers a record named twice, empty or absent values, and output forms that exclude each
    // other. "--html=" has a value that is empty, while "--html" at the end has none, and the two
    // get different messages.
    const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
        {{"r.sqlite", "--db=s.sqlite"}, "name the record once: --db FILE or RECORD"},
        {{"r.sqlite", "s.sqlite"}, "unknown argument s.sqlite"},
        {{""}, "the record needs a file name"},
        {{"--html="}, "--html needs a file name"},
        {{"--html"}, "--html needs a value"},
        {{"--summary", "--csv"}, "--csv is one line per unit: not with --summary or --html"},
        {{"--html=b.html", "--csv"}, "--csv is one line per unit: not with --summary or --html"},
        {{"--html=b.html", "--json"}, "--html writes a page: not with --json"},
        {{"--summary=1"}, "--summary takes no value"},
    };
    for (const auto& [args, message] : cases) {
        ExpectRefused(args, false, message);
    }
}

TEST(StationOptions, ReportTakesAShiftsUnitsAndTheReworkList) {
    const std::vector<std::string_view> shift = {
        "r.sqlite",          "--since",  "2026-12-14T09:00Z", "--until=2026-12-14T17:00:00-03:00",
        "--station=linha-2", "--script", "loja.tvk",          "--rework"};
    const StationOptions o = ParseStationOptions(shift, false);
    // 09:00Z on that day in milliseconds since 1970. The end, 17:00 at -03:00, is 20:00Z, so the
    // two bounds lie 11 hours or 39,600,000 ms apart.
    EXPECT_EQ(o.filter.sinceMs, 1797238800000);
    EXPECT_EQ(o.filter.untilMs, 1797278400000);
    EXPECT_EQ(o.filter.station, "linha-2");
    EXPECT_EQ(o.filter.script, "loja.tvk");
    EXPECT_TRUE(o.rework);
    // Provision's --station names the station; it takes no units.
    const std::vector<std::string_view> station = {"s.tvk", "--station=bench-2"};
    // The filter's station must stay unset, not merely empty, when provision is given a name.
    EXPECT_FALSE(ParseStationOptions(station, true).filter.station);
    // Built from the shared constant, so the expected messages follow any change to the accepted
    // forms.
    const std::string forms = "takes " + std::string(ShiftTimeForms);
    // 2026-02-30 has the right shape but is no real day, so checking the digits alone is not
    // enough. The reversed pair holds two valid times and is refused only for their order.
    const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
        {{"--since", "yesterday"}, "--since " + forms + ", not \"yesterday\""},
        {{"--until=2026-02-30"}, "--until " + forms + ", not \"2026-02-30\""},
        {{"--since=2026-12-14T10:00Z", "--until=2026-12-14T09:00Z"},
         "--since must be before --until"},
        {{"--script="}, "--script needs a script's file name as the record has it"},
        {{"--rework", "--summary"}, "--rework lists serials: not with --summary or --html"},
        {{"--backup=c.sqlite", "--station=linha-2"},
         "--backup copies the whole record: not with --since, --until, --station, --script, --lot "
         "or --rework"},
    };
    for (const auto& [args, message] : cases) {
        ExpectRefused(args, false, message);
    }
}

} // namespace
} // namespace kardiv
