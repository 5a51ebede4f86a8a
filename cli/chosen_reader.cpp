#include "chosen_reader.h"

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

// A reader the watch does not know is taken as a VRK-652 unless --model says otherwise.
constexpr std::uint16_t DefaultPid = ReaderPids[1];

} // namespace

ChosenReader::ChosenReader(const ReaderChoice& choice, std::ostream& err)
    : lights_(CreateLockLights()), session_(LockKeysOf(*lights_)) {
    if (!choice.traceFile.empty()) {
        SetTraceSettings({true, choice.traceFile, choice.traceLevel, 16 << 20, 1000});
    }
    reader_ = FindReader(choice, err);
    prefix_ = "kardiv-cli: " + choice.port + " " + ReaderModelName(reader_.Pid) + ": ";
    const ReaderOutcome unavailable = ReaderOutcome::PortUnavailable;
    if (reader_.Com < FirstPort) {
        err << prefix_
            << ReaderResult{unavailable, ": every port number from COM1 to COM99 is taken"}
                   .Message()
            << '\n';
    } else if (!session_.Open(reader_.Com)) {
        err << prefix_
            << ReaderResult{unavailable, ": " + DiagnoseOpenFailure(reader_.Com).reason}.Message()
            << '\n';
    }
}

T_Attributes ChosenReader::FindReader(const ReaderChoice& choice, std::ostream& err) {
    const auto& present = ReadersPresent(choice.vid, err);
    const int named = PortNumberFromName(choice.port);
    const int port = named >= FirstPort ? named : UsePortPath(choice.port);
    // Readers past COM99 are listed without a number: none of them is the one asked for then.
    const auto found = std::find_if(present.begin(), present.end(), [port](const T_Attributes& r) {
        return port != 0 && r.Com == port;
    });
    if (found == present.end()) {
        T_Attributes reader;
        reader.Pid = choice.pid.value_or(DefaultPid);
        reader.Revision = choice.firmware.value_or(0x0150);
        reader.Com = static_cast<std::uint16_t>(std::max(port, 0));
        reader.FriendlyName = ReaderModelName(reader.Pid);
        return reader;
    }
    // The device knows its model and firmware better than the command line.
    const std::string where = "kardiv-cli: " + choice.port + ": ";
    if (choice.pid && *choice.pid != found->Pid) {
        err << where << "the reader is a " << ReaderModelName(found->Pid)
            << "; --model is ignored\n";
    }
    if (choice.firmware && *choice.firmware != found->Revision) {
        err << where << "the reader reports firmware " << RevisionText(found->Revision)
            << "; --firmware is ignored\n";
    }
    return *found;
}

} // namespace kardiv
