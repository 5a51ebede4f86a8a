#include "cli_reader.h"

#include "device_report.h"
#include "device_watch.h"
#include "lock_keys_adapter.h"
#include "open_failure.h"
#include "reader_ids.h"
#include "u_serialst.h"
#include "watch_start.h"

#include <algorithm>
#include <ostream>

namespace kardiv {
namespace {

// The readers present, numbered as `kardiv-cli list` numbers them: the same enumeration gives
// every process the same COMn for the same reader.
const std::vector<T_Attributes>& ReadersPresent(std::uint16_t vid, std::ostream& err) {
    static bool started = false;
    static const std::vector<T_Attributes> none;
    if (!started) {
        // Without a watch the port is still opened by its name, as a reader of the default model.
        if (!DeviceWatchMade("kardiv-cli", err)) {
            return none;
        }
        started = true;
        Start_Device_Watch(ReaderWatchConfig(vid, nullptr, nullptr));
    }
    // A later command in the same process sees the readers that came and went since.
    while (Wait_Device_Events(0)) {
        Process_Device_Events();
    }
    return Attributes_List();
}

std::string_view ModelNameOf(std::uint16_t pid) {
    return ModelForPid(pid).ModelName;
}

} // namespace

CliReader::CliReader(const ReaderChoice& choice, std::ostream& err)
    : services_(err), window_(services_), lights_(CreateLockLights()) {
    if (!choice.traceFile.empty()) {
        SetTraceSettings({true, choice.traceFile, choice.traceLevel, 16 << 20, 1000});
    }
    window_.SetLockKeys(LockKeysOf(*lights_));
    window_.FormCreate();
    const T_Attributes reader = FindReader(choice, err);
    prefix_ = "kardiv-cli: " + choice.port + " " + std::string(ModelNameOf(reader.Pid)) + ": ";
    services_.SetPrefix(prefix_);
    if (!lights_->HasLockKeys()) {
        // Without lock lights the knock is the probe alone, which only a reader sending its
        // cards as serial bytes answers.
        services_.Reword(std::string(ModelNameOf(reader.Pid)) + " não responde",
                         "the reader is in keyboard mode; waking it needs the keyboard lights of "
                         "a display: set DISPLAY");
    }
    if (reader.Com < FirstPort) {
        err << prefix_ << "cannot open the port: every port number from COM1 to COM99 is taken\n";
        return;
    }
    attached_ = window_.ReaderInserted(reader);
    if (!attached_) {
        err << prefix_ << "cannot open the port: " << DiagnoseOpenFailure(reader.Com).reason
            << '\n';
    }
}

CliReader::~CliReader() {
    window_.FormDestroy();
}

T_Attributes CliReader::FindReader(const ReaderChoice& choice, std::ostream& err) {
    const auto& present = ReadersPresent(choice.vid, err);
    const int named = PortNumberFromName(choice.port);
    const int port = named >= FirstPort ? named : UsePortPath(choice.port);
    const auto found = std::find_if(present.begin(), present.end(),
                                    [port](const T_Attributes& r) { return r.Com == port; });
    if (found == present.end()) {
        T_Attributes reader;
        reader.Pid = choice.pid.value_or(VRK652Pid);
        reader.Revision = choice.firmware.value_or(0x0150);
        reader.Com = static_cast<std::uint16_t>(std::max(port, 0));
        reader.FriendlyName = ModelNameOf(reader.Pid);
        return reader;
    }
    // The device knows its model and firmware better than the command line.
    const std::string where = "kardiv-cli: " + choice.port + ": ";
    if (choice.pid && *choice.pid != found->Pid) {
        err << where << "the reader is a " << ModelNameOf(found->Pid) << "; --model is ignored\n";
    }
    if (choice.firmware && *choice.firmware != found->Revision) {
        err << where << "the reader reports firmware " << RevisionText(found->Revision)
            << "; --firmware is ignored\n";
    }
    return *found;
}

} // namespace kardiv
