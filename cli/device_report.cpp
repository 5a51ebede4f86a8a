/*
 * Turns readers into text, either as one listing or as the running account of a watch. In a watch,
 * Config hands out callbacks that lead to Inserted and Removed, which open and close the port
 * through the functions given to the constructor and print through Show. Readers that were listed
 * but not offered are found by ShowWaiting, which compares the watch's list with the keys already
 * shown.
 */
#include "device_report.h"

#include "byte_names.h"
#include "open_failure.h"
#include "reader_ids.h"

#include <cstring>

namespace kardiv {

std::string ReaderLine(const T_Attributes& reader) {
    std::string model = ReaderModelName(reader.Pid);
    if (model.empty()) {
        // A product id without a model name still gets a recognisable line, with the vendor and
        // product id in the model's place.
        model = FormatHardwareId(reader.Vid, reader.Pid);
    }
    // The device's own texts with control bytes by name: an escape sequence in a serial number
    // cannot act on the terminal, nor a line break forge a reader's line.
    const std::string serial =
        reader.SerialNumber.empty() ? "-" : DelimiterDisplayText(reader.SerialNumber);
    const std::string location =
        reader.LocationInformation.empty() ? "-" : DelimiterDisplayText(reader.LocationInformation);
    return PortLabel(reader) + "  " + model + "  " + RevisionText(reader.Revision) + "  " + serial +
           "  " + location;
}

std::string PortAccessText(const PortAccess& access) {
    switch (access.fault) {
    case PortFault::None:
        // Leaves the switch for the empty text at the end, which callers take to mean that the
        // port may be opened.
        break;
    case PortFault::NoPermission:
        return "this user may not open " + access.path +
               "; install the udev rule (scripts/install-udev-rule.sh) and plug the reader in "
               "again";
    case PortFault::SystemError:
        return access.path + ": " + std::strerror(access.error);
    }
    return "";
}

namespace {

std::string Marked(TDeviceWatch& watch, const T_Attributes& reader) {
    const std::string problem = PortAccessText(watch.Monitor().PortProblem(reader.Com));
    return ReaderLine(reader) + (problem.empty() ? "" : "  [no access: " + problem + "]");
}

} // namespace

void ReportReaders(TDeviceWatch& watch, std::ostream& out) {
    if (watch.Attributes_List().empty()) {
        out << "No reader connected.\n";
    }
    for (const auto& reader : watch.Attributes_List()) {
        out << Marked(watch, reader) << "\n";
    }
}

TWatchReport::TWatchReport(TDeviceWatch& w, std::ostream& o, TOpenPort openPort,
                           TClosePort closePort)
    : watch(w), out(o), open(std::move(openPort)), close(std::move(closePort)) {}

// The callbacks hold this object's address, so it must stay alive and in place while the watch may
// call them.
T_Watch_Config TWatchReport::Config(std::uint16_t vid) {
    return ReaderWatchConfig(
        vid, [this](const T_Attributes& reader) { return Inserted(reader); },
        [this](const T_Attributes& reader) {
            Removed(reader);
            return true;
        });
}

bool TWatchReport::Inserted(const T_Attributes& reader) {
    // Recorded before the port is tried, so a refused reader counts as shown and ShowWaiting does
    // not print it again as waiting.
    shown.insert(KeyOf(reader));
    if (!open(reader.Com)) {
        Show('+', reader, "refused",
             "the port does not open: " + DiagnoseOpenFailure(reader.Com).reason);
        return false;
    }
    portInUse = reader.Com;
    Show('+', reader, "taken", "this watch holds its port, as the configurator would");
    return true;
}

void TWatchReport::Removed(const T_Attributes& reader) {
    if (const auto it = shown.find(KeyOf(reader)); it != shown.end()) {
        // Erases through the iterator to remove one entry; erasing by key would drop every reader
        // with an equal key.
        shown.erase(it);
    }
    // A waiting reader that leaves must not close the port of the one taken. The test for more
    // than 0 keeps "none held" from matching a reader whose Com is 0.
    if (portInUse > 0 && portInUse == reader.Com) {
        close(portInUse);
        portInUse = 0;
    }
    Show('-', reader);
}

void TWatchReport::Show(char sign, const T_Attributes& reader, std::string_view state,
                        std::string_view detail) {
    // Both forms end with std::endl, which flushes, so a program reading through a pipe gets each
    // event as it happens.
    if (lineFormat) {
        out << lineFormat(sign, reader, state, detail) << std::endl;
        return;
    }
    out << sign << ' ' << ReaderLine(reader);
    if (!state.empty()) {
        out << "  " << state << ": " << detail;
    }
    out << std::endl;
}

void TWatchReport::ShowWaiting() {
    std::multiset<TKey> listed;
    for (const auto& reader : watch.Attributes_List()) {
        const TKey key = KeyOf(reader);
        listed.insert(key);
        // Counts instead of asking whether the key is known. If two listed readers share a key and
        // one was shown, the first gives 1 > 1 and is skipped, the second 2 > 1 and is printed.
        if (listed.count(key) > shown.count(key)) {
            shown.insert(key);
            // Nobody holds this reader's port: the configurator takes one reader at a time.
            Show('+', reader, "waiting",
                 "one reader at a time" + (portInUse > 0
                                               ? ", COM" + std::to_string(portInUse) + " is taken"
                                               : std::string()));
        }
    }
}

} // namespace kardiv
