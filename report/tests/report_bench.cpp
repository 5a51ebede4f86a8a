// Not a test: kardiv-cli report on a large record against the sqlite3 program doing the same
// aggregates on the same file.
//   report_bench KARDIV-CLI [UNITS] [FOLDER]   (default 1000000 units, the temporary folder)
// Two records of UNITS units: one with a few stations, models and scripts, and one where every
// unit has a script of its own. For each, the time and the peak resident memory of the sqlite3
// program's aggregates (tally, the seven groups in order of first appearance, first and last time,
// units done per step), of report --summary and --html (goal: at most 1.5 times the sqlite3
// program's time, at most 64 MB), and of the table and CSV (the memory alone: streamed).
// Timed in a Release tree; a sanitizer's tree shows its own costs.
// Exits 1 when a run fails, whatever the figures.
#include "station_record.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double TimeGoal = 1.5;
constexpr double MemoryGoalMb = 64;

// Units one every 3 s from 2026-12-14 06:00 over three stations, two models, four slots, a lot
// every 10000 units and two operators; one in ten failed under one of three reason codes, one in
// fifty skipped.
constexpr const char* Insert = R"(
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1)
INSERT INTO units (time, host, model, firmware, serial, port, script, block_hex, block_crc,
                   result, reason, duration_ms, warning, serial_source, reason_code, unit_id,
                   location, slot, station, lot, operator)
SELECT strftime('%Y-%m-%dT%H:%M:%f', 1797314400 + i * 3, 'unixepoch') || 'Z',
       'pc-' || (i % 3), CASE WHEN i % 4 = 0 THEN 'VRN-418' ELSE 'VRK-652' END, '0150',
       printf('SN%08d', i), '/dev/ttyACM' || (i % 8),
       CASE WHEN ?2 THEN printf('script-%07d.tvk', i) ELSE 'loja-' || (i % 4) || '.tvk' END,
       hex(randomblob(60)), '1A2B',
       CASE WHEN i % 10 = 3 THEN 'failed' WHEN i % 50 = 7 THEN 'skipped' ELSE 'done' END,
       CASE WHEN i % 10 = 3 THEN 'the reader did not answer' ELSE '' END, 1400 + i % 300, '',
       'device', CASE WHEN i % 10 = 3 THEN 'code-' || (i % 3) WHEN i % 50 = 7 THEN
       'already-done' ELSE '' END, printf('%032x', i), '1-2.' || (i % 4), 'A' || (i % 4),
       'linha-' || (i % 3), 'L-' || (i / 10000), CASE WHEN i % 2 THEN 'Ana' ELSE 'Zé' END
FROM n;
)";

// The same aggregates as the summary's, in the SQL of the sqlite3 program alone.
constexpr const char* Aggregates = R"(
SELECT result, count(*) FROM units GROUP BY result;
SELECT min(time), max(time), max(unixepoch(time) * 1000 + duration_ms) FROM units;
SELECT CASE WHEN station = '' THEN host ELSE station END AS name, sum(result = 'done'),
       sum(result = 'failed'), sum(result IN ('interrupted', 'started')), sum(result = 'skipped')
  FROM units GROUP BY name ORDER BY min(id);
SELECT model, sum(result = 'done'), sum(result = 'failed'),
       sum(result IN ('interrupted', 'started')), sum(result = 'skipped')
  FROM units GROUP BY model ORDER BY min(id);
SELECT script, sum(result = 'done'), sum(result = 'failed'),
       sum(result IN ('interrupted', 'started')), sum(result = 'skipped')
  FROM units GROUP BY script ORDER BY min(id);
SELECT CASE WHEN reason_code = '' THEN '(none)' ELSE reason_code END AS name,
       sum(result = 'failed'), sum(result IN ('interrupted', 'started')), sum(result = 'skipped')
  FROM units WHERE result <> 'done' GROUP BY name ORDER BY min(id);
SELECT CASE WHEN slot = '' THEN '(none)' ELSE slot END AS name, sum(result = 'done'),
       sum(result = 'failed'), sum(result IN ('interrupted', 'started')), sum(result = 'skipped')
  FROM units GROUP BY name ORDER BY min(id);
SELECT CASE WHEN lot = '' THEN '(none)' ELSE lot END AS name, sum(result = 'done'),
       sum(result = 'failed'), sum(result IN ('interrupted', 'started')), sum(result = 'skipped')
  FROM units GROUP BY name ORDER BY min(id);
SELECT CASE WHEN operator = '' THEN '(none)' ELSE operator END AS name, sum(result = 'done'),
       sum(result = 'failed'), sum(result IN ('interrupted', 'started')), sum(result = 'skipped')
  FROM units GROUP BY name ORDER BY min(id);
SELECT (unixepoch(time) - (SELECT min(unixepoch(time)) FROM units)) / 3600, count(*)
  FROM units WHERE result = 'done' GROUP BY 1;
)";

struct Figures {
    double seconds = 0;
    double peakMb = 0;
    bool ok = false;
};

// The program run with its output to a file (or nowhere), its time and peak memory taken.
Figures Measure(const std::vector<std::string>& argv, const std::string& input) {
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int in = input.empty() ? -1 : ::open(input.c_str(), O_RDONLY);
        const int out = ::open("/dev/null", O_WRONLY);
        if (in >= 0) {
            dup2(in, 0);
        }
        dup2(out, 1);
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Figures f;
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    f.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    f.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return f;
}

// The schema as a station makes it, the units put in by the sqlite3 program in one transaction.
bool MakeRecord(const fs::path& path, const fs::path& sql, long units, bool distinctScripts) {
    fs::remove(path);
    { kardiv::StationRecord schema(path.string(), kardiv::StationRecord::Mode::Create); }
    std::string insert = Insert;
    insert.replace(insert.find("?1"), 2, std::to_string(units));
    insert.replace(insert.find("?2"), 2, distinctScripts ? "1" : "0");
    std::ofstream(sql) << "BEGIN;" << insert << "COMMIT;\n";
    if (!Measure({"sqlite3", "-bail", path.string()}, sql.string()).ok) {
        std::fprintf(stderr, "report_bench: cannot make %s\n", path.c_str());
        return false;
    }
    return true;
}

void Print(const char* what, const Figures& f, const Figures& reference, bool timed) {
    std::printf("  %-22s %7.2f s", what, f.seconds);
    if (timed) {
        std::printf("  %5.2fx (goal <= %.1fx)", f.seconds / reference.seconds, TimeGoal);
    } else {
        std::printf("  %22s", "");
    }
    std::printf("  %7.1f MB (goal <= %.0f MB)%s\n", f.peakMb, MemoryGoalMb, f.ok ? "" : "  FAILED");
}

bool Bench(const std::string& cli, const fs::path& folder, long units, bool distinct) {
    const fs::path record = folder / (distinct ? "distinct.sqlite" : "few.sqlite");
    const fs::path page = folder / "page.html";
    const fs::path sql = folder / "aggregates.sql";
    if (!MakeRecord(record, sql, units, distinct)) {
        return false;
    }
    std::ofstream(sql) << Aggregates;
    std::printf("%ld units, %s scripts (%.0f MB file)\n", units, distinct ? "all distinct" : "4",
                static_cast<double>(fs::file_size(record)) / 1048576.0);
    const Figures reference = Measure({"sqlite3", record.string()}, sql.string());
    std::printf("  %-22s %7.2f s  %22s  %7.1f MB%s\n", "sqlite3 aggregates", reference.seconds, "",
                reference.peakMb, reference.ok ? "" : "  FAILED");
    const Figures summary = Measure({cli, "report", record.string(), "--summary"}, "");
    Print("report --summary", summary, reference, true);
    const Figures html = Measure({cli, "report", record.string(), "--html", page.string()}, "");
    Print("report --html", html, reference, true);
    const Figures table = Measure({cli, "report", record.string()}, "");
    Print("report (table)", table, reference, false);
    const Figures csv = Measure({cli, "report", record.string(), "--csv"}, "");
    Print("report --csv", csv, reference, false);
    const Figures json = Measure({cli, "report", record.string(), "--json"}, "");
    Print("report --json", json, reference, false);
    // A report that only reads leaves the log's files of the record it had open.
    for (const char* part : {"", "-wal", "-shm"}) {
        fs::remove(record.string() + part);
    }
    fs::remove(page);
    fs::remove(sql);
    return reference.ok && summary.ok && html.ok && table.ok && csv.ok && json.ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: report_bench KARDIV-CLI [UNITS] [FOLDER]\n");
        return 2;
    }
    const long units = argc > 2 ? std::atol(argv[2]) : 1'000'000;
    const fs::path folder = argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path();
    bool ok = true;
    for (const bool distinct : {false, true}) {
        ok = Bench(argv[1], folder, units, distinct) && ok;
    }
    return ok ? 0 : 1;
}
