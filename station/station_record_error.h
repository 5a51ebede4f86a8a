// The error of a station's record, whatever keeps it (an SQLite file, a server, a spool): the
// reason is written for the user, the file or the server and what is wrong with it.
#pragma once

#include <stdexcept>

namespace kardiv {

class StationRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace kardiv
