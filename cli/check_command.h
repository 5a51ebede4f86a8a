// kardiv-cli check: what a reader holds set against a script, nothing written to the reader.
#pragma once

#include "settings_comparison.h"

#include <iosfwd>
#include <string_view>

namespace kardiv {

// Prints the settings that differ, one a line in the settings' own words, and returns the
// mismatch status; or says that the reader holds the script and returns 0.
int ReportScriptComparison(const ReaderSettings& inReader, const ReaderSettings& inScript,
                           std::string_view script, std::string_view prefix, std::ostream& out,
                           std::ostream& err);

} // namespace kardiv
