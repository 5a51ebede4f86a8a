/*
 * Compares the reader's settings with a script's and turns the result into printed lines and an
 * exit status, ExitOk or ExitMismatch.
 */
#include "check_command.h"

#include "reader_commands.h"

#include <ostream>
#include <string>
#include <vector>

namespace kardiv {

int ReportScriptComparison(const ReaderSettings& inReader, const ReaderSettings& inScript,
                           std::string_view script, std::string_view prefix, std::ostream& out,
                           std::ostream& err) {
    const std::vector<SettingDifference> differences =
        CompareSettings(inReader, inScript, Language::English);
    if (differences.empty()) {
        out << "The reader holds the settings of " << script << '\n';
        return ExitOk;
    }
    // The differences are the command's answer; the summary goes with the other diagnostics.
    for (const SettingDifference& difference : differences) {
        // The two labels follow the order of the arguments to CompareSettings, reader first and
        // script second; change both together or the values are shown under the wrong side.
        out << DifferenceLine(difference, "in the reader", "in the file") << '\n';
    }
    err << prefix << "the reader differs from " << script << " in " << differences.size()
        << (differences.size() == 1 ? " setting\n" : " settings\n");
    return ExitMismatch;
}

} // namespace kardiv
