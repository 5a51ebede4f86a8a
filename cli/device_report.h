// What kardiv-cli shows of the readers: one line per reader, and the running account of a watch.
#pragma once

#include "device_watch.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace kardiv {

// Port, model, revision, serial number and location, separated by two spaces; control bytes in
// the serial number and location are shown by name ("<1B>").
std::string ReaderLine(const T_Attributes& reader);

// Why this user cannot open a port, with the fix; empty when nothing stands against it.
std::string PortAccessText(const PortAccess& access);

// The reader lines of everything the watch lists, each marked when the user may not open its
// port; "No reader connected." when there is none.
void ReportReaders(TDeviceWatch& watch, std::ostream& out);

// Follows the watch as the configurator would: the reader offered is taken when its port opens,
// and every arrival and removal is printed, readers that wait behind the one in use included.
class TWatchReport {
public:
    using TOpenPort = std::function<bool(int com)>;
    using TClosePort = std::function<void(int com)>;

    TWatchReport(TDeviceWatch& watch, std::ostream& out, TOpenPort open, TClosePort close);

    // One printed line: sign '+' for an arrival (with its state, "taken", "waiting" or
    // "refused", and the detail), '-' for a removal (state and detail empty).
    using TLineFormat = std::function<std::string(char sign, const T_Attributes& reader,
                                                  std::string_view state, std::string_view detail)>;
    void SetLineFormat(TLineFormat format) { lineFormat = std::move(format); }

    T_Watch_Config Config(std::uint16_t vid);
    // Prints the arrivals the watch listed without offering them; call after each pump.
    void ShowWaiting();

private:
    using TKey = std::pair<int, std::string>;
    static TKey KeyOf(const T_Attributes& reader) { return {reader.Com, reader.InstanceId}; }

    bool Inserted(const T_Attributes& reader);
    void Removed(const T_Attributes& reader);
    void Show(char sign, const T_Attributes& reader, std::string_view state = {},
              std::string_view detail = {});

    TDeviceWatch& watch;
    std::ostream& out;
    TOpenPort open;
    TClosePort close;
    std::multiset<TKey> shown;
    int portInUse = 0;
    TLineFormat lineFormat;
};

} // namespace kardiv
