// The exit status of a reader command for each way it ends, beside the reason codes and texts of
// the outcome table (reader_outcome.h), which the station's record shares.
#pragma once

#include "reader_outcome.h"

namespace kardiv {

// The command's status; 128 + the signal's number for Interrupted.
int ExitStatusOf(const ReaderResult& result);

} // namespace kardiv
