#include "cli_options.h"

#include <array>

namespace kardiv {
namespace {

constexpr OptionSpec Vid{"--vid", "HHHH", ""};
constexpr OptionSpec Json{"--json", "", ""};
constexpr OptionSpec Port{"--port", "PORT", ""};
constexpr OptionSpec Model{"--model", "M", "VRN-418|VRK-652"};
constexpr OptionSpec Firmware{"--firmware", "HHHH", ""};
constexpr OptionSpec Print{"--print", "FORMAT", "json|settings|tvk|block"};
constexpr OptionSpec Trace{"--trace", "FILE[:LEVEL]", ""};
constexpr OptionSpec Plain{"--plain", "", ""};
constexpr OptionSpec Seconds{"--seconds", "N", ""};
constexpr OptionSpec Db{"--db", "FILE|URI", ""};
constexpr OptionSpec Station{"--station", "NAME", ""};
constexpr OptionSpec Spool{"--spool", "FILE", ""};
constexpr OptionSpec Count{"--count", "N", ""};
constexpr OptionSpec OncePerSerial{"--once-per-serial", "", ""};
constexpr OptionSpec Csv{"--csv", "", ""};
constexpr OptionSpec Summary{"--summary", "", ""};
constexpr OptionSpec Html{"--html", "FILE", ""};
constexpr OptionSpec Hid{"--hid", "", ""};
constexpr OptionSpec Vcp{"--vcp", "", ""};

constexpr std::array DeviceOptions{Vid, Json};
constexpr std::array EditOptions{Firmware, Model, Print};
constexpr std::array ReadOptions{Port, Model, Firmware, Vid, Print, Trace};
constexpr std::array ScriptOptions{Port, Model, Firmware, Vid, Trace};
constexpr std::array MonitorOptions{Port, Model, Firmware, Vid, Trace, Plain, Seconds};
constexpr std::array ProvisionOptions{Db, Count, OncePerSerial, Vid, Station, Spool};
constexpr std::array ReportOptions{Db, Csv, Json, Summary, Html};
constexpr std::array DoctorOptions{Vid};
constexpr std::array EncodeOptions{Hid, Vcp};

constexpr std::array<CommandOptions, 12> Table{{
    {"list", DeviceOptions},
    {"watch", DeviceOptions},
    {"edit", EditOptions},
    {"read", ReadOptions},
    {"program", ScriptOptions},
    {"check", ScriptOptions},
    {"monitor", MonitorOptions},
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

std::span<const OptionSpec> CliOptionsOf(std::string_view command) {
    for (const CommandOptions& entry : Table) {
        if (entry.command == command) {
            return entry.options;
        }
    }
    return {};
}

} // namespace kardiv
