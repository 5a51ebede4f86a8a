/*
 * Counts the units of a record inside SQLite and hands the totals to visitors. The queries are put
 * together as text: the filter's conditions carry fixed parameter numbers, ?1 to ?5, and
 * BindFilter must then be given the same filter to fill them. Times and results are parsed by two
 * SQL functions, which AddReportFunctions has to register on the connection before a query that
 * uses them is prepared. Each grouping is counted once into a temporary table, which later visits
 * read again.
 */
#include "record_counts.h"

#include "record_time.h"
#include "sqlite_statement.h"
#include "station_record.h"

#include <array>
#include <atomic>

namespace kardiv {
namespace {

// A column as the record's reader takes it: its text, a NULL as an empty one.
std::string Text(std::string_view column) {
    // The cast lets a number stored in the column compare as text; with NULL folded in, callers
    // need only test for ''.
    return "ifnull(CAST(" + std::string(column) + " AS TEXT), '')";
}

// A text some units have, those without it under NoGroupName.
std::string OptionalName(std::string_view column) {
    return "CASE WHEN " + Text(column) + " = '' THEN '" + std::string(NoGroupName) + "' ELSE " +
           Text(column) + " END";
}

std::string GroupNameSql(UnitGrouping by) {
    const std::string none = "'" + std::string(NoGroupName) + "'";
    switch (by) {
    case UnitGrouping::Station:
        return "CASE WHEN " + Text("station") + " = '' THEN " + Text("host") + " ELSE " +
               Text("station") + " END";
    case UnitGrouping::Model:
        return Text("model");
    case UnitGrouping::Script:
        return Text("script");
    case UnitGrouping::Reason:
        // The started test comes first, so such a unit goes under NoOutcomeCode whatever its
        // reason_code holds. The constants are spliced in unescaped and must contain no single
        // quote.
        return "CASE WHEN " + Text("result") + " = 'started' THEN '" + std::string(NoOutcomeCode) +
               "' WHEN " + Text("reason_code") + " = '' THEN " + none + " ELSE " +
               Text("reason_code") + " END";
    case UnitGrouping::Slot:
        return OptionalName("slot");
    case UnitGrouping::Lot:
        return OptionalName("lot");
    case UnitGrouping::Operator:
        break;
    }
    return OptionalName("operator");
}

// The filter's conditions, after the one given when there is one.
std::string Conditions(const UnitFilter& filter, const std::string& also) {
    std::string clause;
    const auto add = [&](const std::string& condition) {
        clause += (clause.empty() ? " WHERE " : " AND ") + condition;
    };
    if (!also.empty()) {
        add(also);
    }
    if (filter.sinceMs) {
        // The range is half open: since is included, until is not. A time that does not parse is
        // NULL, which no comparison accepts, so either bound leaves such units out.
        add("kardiv_time(time) >= ?1");
    }
    if (filter.untilMs) {
        add("kardiv_time(time) < ?2");
    }
    if (filter.station) {
        add(GroupNameSql(UnitGrouping::Station) + " = ?3");
    }
    if (filter.script) {
        add(Text("script") + " = ?4");
    }
    if (filter.lot) {
        add(Text("lot") + " = ?5");
    }
    return clause;
}

std::string_view ValueText(sqlite3_value* value) {
    const unsigned char* text = sqlite3_value_text(value);
    return text ? reinterpret_cast<const char*>(text) : "";
}

void TimeFunction(sqlite3_context* context, int, sqlite3_value** values) {
    if (const std::optional<std::int64_t> t = ParseRecordTime(ValueText(values[0]))) {
        sqlite3_result_int64(context, *t);
    } else {
        sqlite3_result_null(context);
    }
}

void ResultFunction(sqlite3_context* context, int, sqlite3_value** values) {
    UnitRecord unit;
    // The rows every station writes need none of the texts a row of another program is given.
    if (sqlite3_value_type(values[1]) == SQLITE_INTEGER && sqlite3_value_int64(values[1]) >= 0 &&
        ParseUnitResult(ValueText(values[0]), unit.result)) {
        // The enum's number is what the queries compare with, as in r = 0, so renumbering
        // UnitResult changes what they count.
        sqlite3_result_int(context, static_cast<int>(unit.result));
        return;
    }
    std::optional<std::string> duration;
    if (sqlite3_value_type(values[1]) != SQLITE_NULL) {
        duration = std::string(ValueText(values[1]));
    }
    ReadStoredResult(ValueText(values[0]), unit);
    ReadStoredDuration(duration, unit);
    sqlite3_result_int(context, static_cast<int>(unit.result));
}

class RecordUnitCounts : public UnitCounts {
public:
    RecordUnitCounts(sqlite3* db, std::string units, std::string path, UnitFilter filter)
        : db_(db), units_(std::move(units)), path_(std::move(path)), filter_(std::move(filter)),
          tables_("kardiv_groups_" + std::to_string(++made_) + "_") {}
    // Temporary tables live as long as the connection, so the ones made are dropped here; a copy
    // of this object would drop them twice, hence no copying.
    ~RecordUnitCounts() override {
        for (std::size_t by = 0; by < counted_.size(); ++by) {
            if (counted_[by]) {
                sqlite3_exec(db_, ("DROP TABLE temp." + tables_ + std::to_string(by)).c_str(),
                             nullptr, nullptr, nullptr);
            }
        }
    }
    RecordUnitCounts(const RecordUnitCounts&) = delete;
    RecordUnitCounts& operator=(const RecordUnitCounts&) = delete;

    UnitTimes Times() const override {
        Statement query(db_, "SELECT time, result, duration_ms, slot, lot, operator FROM " +
                                 units_ + FilterClause(filter_));
        BindFilter(query, filter_);
        UnitTimes times;
        Read(query, [&] {
            UnitRecord unit;
            unit.time = query.Text(0);
            unit.slot = query.Text(3);
            unit.lot = query.Text(4);
            unit.operatorName = query.Text(5);
            ReadStoredResult(query.Text(1), unit);
            ReadStoredDuration(query.TextOrNull(2), unit);
            CountTime(times, unit);
        });
        return times;
    }

    void VisitGroups(UnitGrouping by, const GroupVisitor& visit) const override {
        const auto index = static_cast<std::size_t>(by);
        const std::string table = "temp." + tables_ + std::to_string(index);
        // The table is a snapshot: units recorded after the first visit do not show in later ones.
        // The flag is set only after the query succeeded, so a visit that threw is counted afresh
        // next time.
        if (!counted_[index]) {
            Statement count(db_, "CREATE TEMP TABLE " + table + " AS " + GroupQuery(by));
            BindFilter(count, filter_);
            Read(count, [] {});
            counted_[index] = true;
        }
        // The rows were inserted in GroupQuery's order, so rowid gives the groups by their first
        // unit.
        Statement query(db_, "SELECT * FROM " + table + " ORDER BY rowid");
        Read(query, [&] {
            ResultCounts counts{};
            for (std::size_t r = 0; r < counts.size(); ++r) {
                counts[r] = query.Int(static_cast<int>(r) + 1);
            }
            visit(query.Text(0), counts);
        });
    }

    void VisitSteps(std::int64_t originMs, std::int64_t stepMs,
                    const StepVisitor& visit) const override {
        // Integer division numbers the steps: with origin 1000 and step 500, a unit at 2300 falls
        // in step 2. Steps without units are not visited, and no order is asked for, so the
        // visitor must not rely on either. stepMs must not be 0, as SQLite would then give NULL.
        // The numbers ?7 and ?8 stay clear of the filter's.
        Statement query(db_, "SELECT (t - ?7) / ?8, count(*) FROM (SELECT kardiv_time(time) AS t, "
                             "kardiv_result(result, duration_ms) AS r FROM " +
                                 units_ + FilterClause(filter_) +
                                 ") WHERE r = 0 AND t IS NOT NULL GROUP BY 1");
        BindFilter(query, filter_);
        query.Bind(7, originMs);
        query.Bind(8, stepMs);
        Read(query, [&] { visit(query.Int(0), query.Int(1)); });
    }

private:
    std::string GroupQuery(UnitGrouping by) const {
        std::string sums;
        for (int r = 0; r < 5; ++r) {
            // A comparison is 1 or 0 in SQLite, so each sum is a count: results 0, 0 and 3 give 2,
            // 0, 0, 1, 0.
            sums += ", sum(r = " + std::to_string(r) + ")";
        }
        return "SELECT name" + sums + " FROM (SELECT " + GroupNameSql(by) +
               " AS name, kardiv_result(result, duration_ms) AS r, id FROM " + units_ +
               FilterClause(filter_) + ")" + (by == UnitGrouping::Reason ? " WHERE r <> 0" : "") +
               " GROUP BY name ORDER BY min(id)";
    }

    template <typename Row> void Read(Statement& query, Row row) const {
        // A statement that failed before its first step starts as an error and skips the loop. One
        // that fails between rows leaves step at SQLITE_ROW, which is not SQLITE_DONE either, so
        // both throw. Rows already handed out are not taken back.
        int step = query.Ok() ? SQLITE_ROW : SQLITE_ERROR;
        while (query.Ok() && (step = query.Step()) == SQLITE_ROW) {
            row();
        }
        if (step != SQLITE_DONE) {
            throw StationRecordError(path_ + ": cannot read the record: " + sqlite3_errmsg(db_));
        }
    }

    sqlite3* db_;
    std::string units_;
    std::string path_;
    UnitFilter filter_;
    // Each counts' own tables: several may be open on one connection.
    inline static std::atomic<int> made_ = 0;
    std::string tables_;
    // One flag for each UnitGrouping, indexed by its number; a new grouping needs a larger array.
    mutable std::array<bool, 7> counted_{};
};

} // namespace

void AddReportFunctions(sqlite3* db) {
    // Deterministic lets SQLite reuse an answer for the same input; direct-only keeps the
    // functions out of triggers and views in the database's schema.
    constexpr int Flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY;
    sqlite3_create_function(db, "kardiv_time", 1, Flags, nullptr, TimeFunction, nullptr, nullptr);
    sqlite3_create_function(db, "kardiv_result", 2, Flags, nullptr, ResultFunction, nullptr,
                            nullptr);
}

std::string FilterClause(const UnitFilter& filter) {
    return Conditions(filter, "");
}

std::string LastOfEachSerial(const UnitFilter& filter, const std::string& units) {
    const std::string ownSerial = Text("serial") + " <> '' AND " + Text("serial_source") +
                                  " NOT IN ('" +
                                  std::string(SerialSourceName(SerialSource::Socket)) + "', '" +
                                  std::string(SerialSourceName(SerialSource::None)) + "')";
    // The filter applies before max(id): if a serial has units 4 and 9 and the filter leaves out
    // 9, unit 4 is taken. The filter's parameters are inside, so BindFilter is still needed.
    return " WHERE id IN (SELECT max(id) FROM " + units + Conditions(filter, ownSerial) +
           " GROUP BY " + Text("serial") + ")";
}

void BindFilter(Statement& statement, const UnitFilter& filter) {
    // Only the parts that are set are bound, as Conditions wrote only those: a number beyond the
    // statement's largest parameter would be a range error.
    if (filter.sinceMs) {
        statement.Bind(1, *filter.sinceMs);
    }
    if (filter.untilMs) {
        statement.Bind(2, *filter.untilMs);
    }
    if (filter.station) {
        statement.Bind(3, *filter.station);
    }
    if (filter.script) {
        statement.Bind(4, *filter.script);
    }
    if (filter.lot) {
        statement.Bind(5, *filter.lot);
    }
}

std::unique_ptr<UnitCounts> CountRecordUnits(sqlite3* db, std::string units, std::string path,
                                             const UnitFilter& filter) {
    AddReportFunctions(db);
    return std::make_unique<RecordUnitCounts>(db, std::move(units), std::move(path), filter);
}

} // namespace kardiv
