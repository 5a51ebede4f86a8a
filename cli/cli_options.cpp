/*
 * Holds the options of each command as constant tables and looks them up by command name. An
 * option is defined once and copied into the list of each command that takes it, so changing its
 * entry changes all of those commands. The Table rows are views of these lists, and both functions
 * return views in turn; everything viewed lives as long as the program.
 */
#include "cli_options.h"

#include <array>

namespace kardiv {
namespace {

// The second text stands for the option's value and is empty for a bare switch such as --json. The
// third, where given, lists the choices, split by "|".
constexpr OptionEntry Vid{"--vid", "HHHH", ""};
constexpr OptionEntry Json{"--json", "", ""};
constexpr OptionEntry Port{"--port", "PORT", ""};
constexpr OptionEntry Model{"--model", "M", "VRN-418|VRK-652"};
constexpr OptionEntry Firmware{"--firmware", "HHHH", ""};
constexpr OptionEntry Print{"--print", "FORMAT", "json|settings|tvk|block"};
constexpr OptionEntry Trace{"--trace", "FILE[:LEVEL]", ""};
constexpr OptionEntry Plain{"--plain", "", ""};
constexpr OptionEntry Seconds{"--seconds", "N", ""};
constexpr OptionEntry Db{"--db", "FILE|URI", ""};
constexpr OptionEntry Station{"--station", "NAME", ""};
constexpr OptionEntry Spool{"--spool", "FILE", ""};
constexpr OptionEntry Slots{"--slots", "FILE", ""};
constexpr OptionEntry Lot{"--lot", "TEXT", ""};
constexpr OptionEntry Operator{"--operator", "TEXT", ""};
constexpr OptionEntry Count{"--count", "N", ""};
constexpr OptionEntry OncePerSerial{"--once-per-serial", "", ""};
constexpr OptionEntry Csv{"--csv", "", ""};
constexpr OptionEntry Summary{"--summary", "", ""};
constexpr OptionEntry Html{"--html", "FILE", ""};
constexpr OptionEntry Backup{"--backup", "FILE", ""};
constexpr OptionEntry Since{"--since", "TIME", ""};
constexpr OptionEntry Until{"--until", "TIME", ""};
constexpr OptionEntry Script{"--script", "NAME", ""};
constexpr OptionEntry Rework{"--rework", "", ""};
constexpr OptionEntry Hid{"--hid", "", ""};
constexpr OptionEntry Vcp{"--vcp", "", ""};
constexpr OptionEntry Layout{"--layout", "NAME", ""};
constexpr OptionEntry Card{"--card", "TEXT", ""};

// The array sizes are deduced, so an option can be added to a list without changing a count.
constexpr std::array DeviceOptions{Vid, Json};
constexpr std::array EditOptions{Firmware, Model, Print};
constexpr std::array ReadOptions{Port, Model, Firmware, Vid, Print, Trace};
constexpr std::array ScriptOptions{Port, Model, Firmware, Vid, Trace};
constexpr std::array MonitorOptions{Port, Model, Firmware, Vid, Trace, Plain, Seconds};
constexpr std::array ProvisionOptions{Db,    Count, OncePerSerial, Vid,     Station,
                                      Spool, Slots, Lot,           Operator};
constexpr std::array ReportOptions{Db,    Csv,   Json,    Summary, Html, Backup,
                                   Since, Until, Station, Script,  Lot,  Rework};
constexpr std::array DoctorOptions{Vid};
constexpr std::array EncodeOptions{Hid, Vcp};
constexpr std::array PreviewOptions{Port, Layout, Card, Model, Firmware, Vid};

// The size is written out and has to grow with the rows: too many rows do not compile, while too
// few leave a row with an empty command name.
constexpr std::array<CommandOptions, 13> Table{{
    {"list", DeviceOptions},
    {"watch", DeviceOptions},
    {"edit", EditOptions},
    {"read", ReadOptions},
    {"program", ScriptOptions},
    {"check", ScriptOptions},
    {"monitor", MonitorOptions},
    {"preview", PreviewOptions},
    {"provision", ProvisionOptions},
    {"report", ReportOptions},
    {"doctor", DoctorOptions},
    {"encode", EncodeOptions},
    {"crc", {}},
}};

} // namespace

std::span<const CommandOptions> CliOptionTable() {
    return Table;
}

// The name must match exactly, case included. "crc" and an unknown command both give an empty
// span, so a caller that must tell them apart has to search CliOptionTable.
std::span<const OptionEntry> CliOptionsOf(std::string_view command) {
    for (const CommandOptions& entry : Table) {
        if (entry.command == command) {
            return entry.options;
        }
    }
    return {};
}

} // namespace kardiv
