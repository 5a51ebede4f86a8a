#include "station_unit.h"

#include "U_Kardiv.h"
#include "block_fields.h"
#include "console_services.h"
#include "device_report.h"
#include "end_request.h"
#include "hex_text.h"
#include "open_failure.h"
#include "reader_ids.h"
#include "u_serialst.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>
#include <vector>

namespace kardiv {
namespace {

using Outcome = TF_VRN418::ExchangeOutcome;

// The window's messages of this unit as one line, each message once: building the block for the
// comparison and for the write shows the same warning twice.
std::string Reason(const std::ostringstream& messages) {
    std::istringstream lines(messages.str());
    std::vector<std::string> seen;
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        if (std::find(seen.begin(), seen.end(), line) == seen.end()) {
            text += (seen.empty() ? "" : "; ") + line;
            seen.push_back(line);
        }
    }
    return text;
}

// A reader pulled out leaves a port that reads as gone; a silent one's port still reads.
bool PortGone(int port) {
    std::uint8_t byte = 0;
    return Get_Data_Rs(port, &byte, 1) < 0;
}

// Program, read back and compare, on a reader whose port is open.
void Exchange(TF_VRN418& window, const std::ostringstream& messages, UnitRecord& unit) {
    window.SB_ProgClick();
    if (window.LastExchange == Outcome::Done) {
        const ConfigBuffer sent = window.LastBlockSent();
        window.ReadBackReader();
        if (window.LastExchange == Outcome::Done) {
            std::string differing;
            for (const std::string& name : DifferingFields(sent, window.LastReply())) {
                differing += ' ' + name;
            }
            unit.result = differing.empty() ? UnitResult::Done : UnitResult::Failed;
            unit.reason = differing.empty() ? "" : "the reader holds other values in:" + differing;
            // A done unit keeps what the window warned of ("Sem trilhas ativadas ...").
            unit.warning = differing.empty() ? Reason(messages) : "";
            return;
        }
    }
    if (window.LastExchange == Outcome::Interrupted) {
        unit.result = UnitResult::Interrupted;
        unit.reason = "the station was stopped by signal " + std::to_string(EndRequestSignal());
    } else if (PortGone(window.CurrentPort)) {
        unit.result = UnitResult::Interrupted;
        unit.reason = "the reader was unplugged during the exchange (" + Reason(messages) + ")";
    } else {
        unit.result = UnitResult::Failed;
        unit.reason = Reason(messages);
    }
}

// The block the script gives on this reader (its model and firmware gates), or the refusal.
void BuildBlock(TF_VRN418& window, const StationSetup& setup, const std::ostringstream& messages,
                UnitRecord& unit) {
    if (!window.Config().ApplyScript(setup.script)) {
        unit.reason = Reason(messages);
        return;
    }
    const auto block = window.Config().BuildConfigBlock();
    if (!block) {
        unit.reason = Reason(messages);
        return;
    }
    unit.blockHex = HexBytes(std::span(block->data(), ConfigBlockSize));
    unit.blockCrc = HexBytes(std::span(block->data() + TConfigBlock::Crc, 2));
}

// Whether the reader holds the block already, by a read-back that writes nothing.
bool HoldsBlock(TF_VRN418& window, const std::string& blockHex) {
    const std::optional<ConfigBuffer> held = window.ReadReaderCopy();
    return held && HexBytes(std::span(held->data(), ConfigBlockSize)) == blockHex;
}

SerialSource SourceOf(const T_Attributes& reader) {
    if (reader.SerialNumber.empty()) {
        return SerialSource::None;
    }
    return reader.SerialMadeUp ? SerialSource::Socket : SerialSource::Device;
}

// The reader is closed (and the port released) on every way out, exceptions of the log included.
class WindowSession {
public:
    explicit WindowSession(TF_VRN418& window) : window_(window) { window_.FormCreate(); }
    ~WindowSession() { window_.FormDestroy(); }
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

private:
    TF_VRN418& window_;
};

} // namespace

std::string UtcTimeText(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto ms = floor<milliseconds>(when);
    const auto day = floor<days>(ms);
    const year_month_day date(day);
    const hh_mm_ss<milliseconds> time(ms - day);
    char text[32];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
        static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return text;
}

UnitRecord ProvisionUnit(const T_Attributes& reader, const StationSetup& setup, UnitLog& log) {
    const auto start = std::chrono::steady_clock::now();
    UnitRecord unit;
    unit.time = UtcTimeText(std::chrono::system_clock::now());
    unit.host = setup.host;
    unit.model = ReaderModelName(reader.Pid);
    unit.firmware = RevisionText(reader.Revision);
    unit.serial = reader.SerialNumber;
    unit.serialSource = std::string(SerialSourceName(SourceOf(reader)));
    unit.port = "COM" + std::to_string(reader.Com);
    unit.script = setup.scriptName;

    std::ostringstream messages;
    ConsoleServices services(messages);
    TF_VRN418 window(services);
    window.SetLockKeys(setup.lockKeys);
    const WindowSession session(window);
    unit.result = UnitResult::Failed;
    if (!window.ReaderInserted(reader)) {
        unit.reason = "cannot open the port: " + DiagnoseOpenFailure(reader.Com).reason;
    } else {
        // Without a block (the script's check or a firmware gate refused it) the reader is
        // not touched.
        BuildBlock(window, setup, messages, unit);
        const bool built = !unit.blockHex.empty();
        // Only a serial number of the reader's own names the unit, and only the reader itself
        // shows that it still holds the block.
        if (built && setup.verifiedBefore && SourceOf(reader) == SerialSource::Device &&
            setup.verifiedBefore(unit.serial, unit.blockHex) && HoldsBlock(window, unit.blockHex)) {
            unit.result = UnitResult::Skipped;
            unit.reason = "verified before with this block; the reader holds it";
        } else if (built) {
            messages.str("");
            log.Started(unit);
            Exchange(window, messages, unit);
        }
    }
    unit.durationMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
    log.Finished(unit);
    return unit;
}

} // namespace kardiv
