// kardiv-cli: the configurator's engine on the command line.
#include "device_commands.h"
#include "edit_command.h"
#include "reader_commands.h"
#include "tool_commands.h"

#include <array>
#include <iostream>
#include <span>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view Usage = R"(Usage: kardiv-cli COMMAND [ARGUMENTS]

Offline:
  edit [--firmware HHHH] [--model VRN-418|VRK-652] [ACTION ...] --print json|tvk|block
        Starts from the main window after its set-up with a reader of the model attached
        (default VRK-652, firmware 0150) and applies the actions in order, as the user would:
          load=FILE      load a .tvk script
          apply=HEX      a read-back reply (hex digits) put onto the window
          click=NAME     C_Ta C_Tb C_Tc C_DLP C_SendError C_Capital C_SendBCC RB_KDV_VCP
                         RB_KDV_HID RB_KBD_VCP RB_KBD_HID SB_Swap MI_Ingles MI_MAC and the
                         delimiter fields E_DiG1 ... E_DfT32 (a click also gives a field the focus)
          preset=NAME    pick a delimiter preset
          key=CODE[+shift][+ctrl][+alt]   a key press (Windows virtual-key code, decimal)
        Messages the window would show go to standard error.
        Exit status: 0 printed, 1 the block was refused, 2 bad arguments or unreadable file.
Readers plugged in:
  list [--vid HHHH]         the readers present: port, model, revision, serial number, location
  watch [--vid HHHH]        readers arriving and leaving, as the configurator takes them, until
                            Ctrl-C

With a reader (PORT is a device path such as /dev/ttyACM0 or a port name COMn):
  read --port PORT [--model M] [--firmware HHHH] [--print json|tvk|block]
        the knock and the read-back; the reader's settings printed as edit prints them
  program --port PORT [--model M] [--firmware HHHH] FILE.tvk
        the knock, the script programmed, then read back and compared
  monitor --port PORT [--model M] [--firmware HHHH] [--plain] [--seconds N]
        the card monitor of a reader that sends its cards as serial bytes (USB VCP): the five
        lines, redrawn as bytes arrive (--plain: each card once, no terminal codes), until Ctrl-C
  Every reader command also takes --trace FILE[:LEVEL] (the serial library's call trace).
  --model is VRN-418 or VRK-652 (default VRK-652), --firmware the reader's revision (default
  0150): the configurator takes both from the device; here they come from the command line.
  Exit status: 0 done, 1 the block was refused, 2 bad arguments or unreadable file, 3 the port
  could not be opened or the reader did not answer as it should, 4 the reader holds other
  values than were programmed (the differing block fields are named).

Tools:
  encode --hid|--vcp TEXT   the bytes of a delimiter text
  crc HEX                   the block CRC of the bytes

  --help                    this text
)";

using Command = int (*)(std::span<const std::string_view>, std::ostream&, std::ostream&);

struct Entry {
    std::string_view name;
    Command run;
};

constexpr std::array<Entry, 8> Commands = {{
    {"list", kardiv::RunListCommand},
    {"watch", kardiv::RunWatchCommand},
    {"edit", kardiv::RunEditCommand},
    {"read", kardiv::RunReadCommand},
    {"program", kardiv::RunProgramCommand},
    {"monitor", kardiv::RunMonitorCommand},
    {"encode", kardiv::RunEncodeCommand},
    {"crc", kardiv::RunCrcCommand},
}};

} // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(true);
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        (args.empty() ? std::cerr : std::cout) << Usage;
        return args.empty() ? 2 : 0;
    }
    for (const Entry& entry : Commands) {
        if (entry.name == args[0]) {
            return entry.run(std::span(args).subspan(1), std::cout, std::cerr);
        }
    }
    std::cerr << "kardiv-cli: unknown command " << args[0] << " (see kardiv-cli --help)\n";
    return 2;
}
