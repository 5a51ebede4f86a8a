// The provisioning station's record: an SQLite database with one table of units. Every unit is
// written in a transaction of its own, so a station that crashes or is killed loses nothing it
// recorded before; the schema carries its version in the database's user_version.
#pragma once

#include "unit_record.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace kardiv {

// The reason is written for the user: the file and what is wrong with it.
class StationRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class StationRecord {
public:
    // The user_version this program writes and reads.
    static constexpr int SchemaVersion = 1;

    enum class Mode {
        Create,  // the station: a missing file (not its folder) is made, with the schema
        Existing // the report: the file must be a record already
    };

    // Throws StationRecordError when the file cannot be opened or is no record of this version.
    StationRecord(const std::string& path, Mode mode);
    ~StationRecord();
    StationRecord(const StationRecord&) = delete;
    StationRecord& operator=(const StationRecord&) = delete;

    // Throws StationRecordError; nothing of the unit stays when it does.
    void Add(const UnitRecord& unit);
    // Every unit, in the order they were recorded.
    std::vector<UnitRecord> Units() const;
    // Whether a unit with this serial number was done with exactly this block.
    bool Verified(std::string_view serial, std::string_view blockHex) const;

private:
    void Prepare(Mode mode);
    [[noreturn]] void Fail(std::string_view what) const;

    std::string path_;
    sqlite3* db_ = nullptr;
};

} // namespace kardiv
