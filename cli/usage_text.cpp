#include "usage_text.h"

namespace kardiv {
namespace {

#ifdef _WIN32
constexpr bool Windows = true;
#else
constexpr bool Windows = false;
#endif
#if KARDIV_STATION_BUILT
constexpr bool StationBuilt = true;
#else
constexpr bool StationBuilt = false;
#endif

// Every line below stays within 79 columns: a Windows console of 80 breaks a line of 80 and
// then adds an empty one.
constexpr std::string_view Head = R"(Usage: kardiv-cli COMMAND [ARGUMENTS]
       kardiv-cli COMMAND --help     the command's own part of this text
       kardiv-cli --version
)";

constexpr std::string_view EditUsage = R"(Offline:
  edit [--firmware HHHH] [--model VRN-418|VRK-652] [ACTION ...]
       --print json|settings|tvk|block
        Starts from the main window after its set-up with a reader of the model
        attached (default VRK-652, firmware 0150) and applies the actions in
        order, as the user would:
          load=FILE      load a .tvk script, or a settings .json as --print
                         settings writes it; one that fails its check applies
                         nothing
          apply=HEX      a read-back reply (hex digits) put onto the window
          click=NAME     C_Ta C_Tb C_Tc C_DLP C_SendError C_Capital C_SendBCC
                         RB_KDV_VCP RB_KDV_HID RB_KBD_VCP RB_KBD_HID SB_Swap
                         MI_Ingles MI_MAC and the delimiter fields E_DiG1 ...
                         E_DfT32 (a click also gives a field the focus)
          preset=NAME    pick a delimiter preset of the current interface
          key=CODE[+shift][+ctrl][+alt]   a key press (Windows virtual-key
                         code, decimal)
        --print json: the window's controls; settings: the reader's settings
        as one JSON object (model, firmware, interface, keyboard, english, mac,
        sendOrder, tracks, sentinels, options, delimiters as the notation's
        texts); tvk: the script; block: the 60 bytes.
        Messages the window would show go to standard error.
        Exit status: 0 printed, 1 the block was refused, 2 bad arguments, an
        unreadable file, a script that fails its check, or an action the
        window would ignore.
)";

constexpr std::string_view DevicesUsage = R"(Readers plugged in:
  list [--vid HHHH] [--json]   the readers present: port, model, revision,
                               serial number, location
  watch [--vid HHHH] [--json]  readers arriving and leaving, until Ctrl-C:
                               the first is taken (its port held by the
                               watch, as the configurator holds it), the
                               others wait, as the configurator takes one
                               reader at a time
  --json: one JSON object per reader per line (port, model, vid, pid,
  firmware, serialNumber, location; list adds access, watch event, state and
  detail).
  Exit status: 0 done, 1 the system does not report devices, 2 bad arguments.
)";

constexpr std::string_view ReaderPortLinux =
    R"(With a reader (PORT is a device path such as /dev/ttyACM0 or a port name
COMn as list shows it):
)";
constexpr std::string_view ReaderPortWindows =
    R"(With a reader (PORT is a port name COMn as list shows it):
)";

constexpr std::string_view ReaderCommands =
    R"(  read --port PORT [--model M] [--firmware HHHH]
       [--print json|settings|tvk|block]
        the knock and the read-back; the reader's settings printed as edit
        prints them
  program --port PORT [--model M] [--firmware HHHH] FILE.tvk
        the knock, the script programmed, then read back and compared
  check --port PORT [--model M] [--firmware HHHH] FILE.tvk
        the knock and the read-back, compared with the script; nothing is
        written. The settings that differ, one a line ("track 2 end
        delimiter: CR LF in the reader, CR in the file"), and status 4;
        status 0 when the reader holds the script
  monitor --port PORT [--model M] [--firmware HHHH] [--plain] [--seconds N]
        the card monitor of a reader that sends its cards as serial bytes
        (USB VCP): on a terminal the window's five lines, redrawn as bytes
        arrive; into a file or a pipe, or with --plain, every card whole, one
        line per track and an empty line after it; until Ctrl-C or N seconds
  Every reader command also takes --trace FILE[:LEVEL] (the serial library's
  call trace) and --vid HHHH (the readers' USB vendor id).
  The model and firmware come from the reader when the device watch knows it
  (as list shows it); otherwise from --model (VRN-418 or VRK-652, default
  VRK-652) and --firmware (default 0150). Failures are printed as
  "kardiv-cli: PORT MODEL: " and the window's message.
)";

constexpr std::string_view ReaderStopLinux =
    R"(  Ctrl-C, SIGTERM or SIGHUP during the knock put the keyboard's lock keys
  back as they were and send the reader its close command before the command
  ends.
  Exit status: 0 done, 1 the block was refused (a firmware gate), 2 bad
  arguments, an unreadable file or a script that fails its check (the reader
  is not touched), 3 the reader did not answer as it should (no answer, no
  acknowledgement, a short or corrupt reply, the reader unplugged), 4 the
  reader holds other values than were programmed (the differing block fields
  are named) or, with check, than the script holds, 5 the port could not be
  opened (not found, permission denied, in use, not a terminal: the reason is
  printed), 128+N ended by signal N (130 for Ctrl-C) during the knock or an
  exchange; Ctrl-C while monitor watches is its ordinary end (0).
)";
constexpr std::string_view ReaderStopWindows =
    R"(  Ctrl-C during the knock puts the keyboard's lock keys back as they were
  and sends the reader its close command before the command ends.
  Exit status: 0 done, 1 the block was refused (a firmware gate), 2 bad
  arguments, an unreadable file or a script that fails its check (the reader
  is not touched), 3 the reader did not answer as it should (no answer, no
  acknowledgement, a short or corrupt reply, the reader unplugged), 4 the
  reader holds other values than were programmed (the differing block fields
  are named) or, with check, than the script holds, 5 the port could not be
  opened (not found, in use by another program, or the system's error: the
  reason is printed), 130 stopped by Ctrl-C during the knock or an exchange;
  Ctrl-C while monitor watches is its ordinary end (0).
)";

constexpr std::string_view StationCommands = R"(Provisioning station:
  provision SCRIPT.tvk [--db FILE|URI] [--count N] [--once-per-serial]
                       [--vid HHHH] [--station NAME] [--spool FILE]
                       [--slots FILE] [--lot TEXT] [--operator TEXT]
        waits for readers to be plugged in and takes every one at once (a
        whole hub), each on its own port: the knock (one lock-light pattern
        for all the readers waiting for one, never while another reader's
        exchange is under way), the script programmed, read back and compared,
        and the unit recorded. One line per unit (its slot or USB location,
        port, model, firmware, serial number, result, time, the reason when it
        was not done) with the running tally; on a terminal a line per socket
        below them shows each reader's state as it changes (waiting, knocking,
        programming, verifying, done, failed). A reader pulled out during its
        exchange is recorded as interrupted. Ends after N readers, or on
        Ctrl-C with the tally.
        The script is read once, at the start. --once-per-serial: a reader
        whose own serial number was done before with the same block, and whose
        read-back shows that it still holds it, is skipped (and recorded as
        skipped); a reader without a serial number of its own is always
        programmed. --slots FILE: the hub's sockets named, one
        "LOCATION = LABEL" a line (# starts a comment), LOCATION the USB
)";
constexpr std::string_view SlotLocationLinux =
    R"(        location as the record shows it (1-2.3 on Linux); each unit is
)";
constexpr std::string_view SlotLocationWindows =
    R"(        location as the record shows it (Port_#0001.Hub_#0001); each unit is
)";
constexpr std::string_view StationCommandsEnd =
    R"(        recorded with its location and that label. --station NAME: the
        station's name kept with each unit, in an SQLite record as on a
        server (the host name by default). --lot TEXT, --operator TEXT: the
        batch being made and who runs the station, kept with each unit and
        shown on the start line; each at most 64 characters, no control
        characters (tab, line break, escape).
  report [RECORD] [--db FILE|URI] [--csv|--json] [--summary] [--html FILE]
         [--backup FILE] [--rework] [--since TIME] [--until TIME]
         [--station NAME] [--script NAME] [--lot TEXT]
        the record (RECORD or --db, else the default one): a table with the
        tally; --csv every column with a heading line; --json one JSON object
        per unit per line; each unit with its slot, else its USB location,
        and its station first when the record holds more than one station,
        then its lot and operator when a unit has one (--csv puts the lot
        and operator columns last, after those of older versions).
        --summary: the batch counted by station, model, script, slot, lot
        and operator (each when a unit has one) and reason code, with the
        units done per hour over the span from the first unit's start to the
        last one's end, and the first and last time (--json: one object).
        --html FILE: the summary as one page that loads nothing, with charts
        of units per hour and of failures by reason, written whole or not at
        all; FILE is only ever a new file or a page report wrote (a record, a
        device or any other file there is refused and kept). --backup FILE: a
        copy of the record as one new SQLite file, taken safely while a
        station runs (copying the record's file then misses the units still
        in its -wal file); an existing FILE is refused. --rework: each serial
        number whose last unit did not end done, with its reason and slot (a
        later done unit takes it off; so does a skipped one, which held the
        block already; readers without a serial number of their own are left
        out); --csv and --json give those units. --since TIME, --until TIME
        (from TIME on, before TIME), --station NAME, --script NAME, --lot
        TEXT: only those units, in every form; TIME is an ISO 8601 date or
        date-time: 2026-12-14, 2026-12-14T06:00, 2026-12-14T06:00:30 (local
        time), 2026-12-14T09:00Z or 2026-12-14T06:00-03:00 (with its zone); a
        date alone is the day's start for --since and its end for --until.
        The table, the summary and the page name the units taken, and with
        --since or --until show their times in local time with the zone's
        name; CSV and JSON keep UTC. Exit status: 0 printed, 2 bad arguments
        or FILE refused, 6 the record could not be read, 7 the page or the
        copy could not be written
)";

constexpr std::string_view StationRecordLinux =
    R"(  The record is an SQLite database, by default station.sqlite in
  $XDG_DATA_HOME/kardiv (~/.local/share/kardiv) on Linux,
  %LOCALAPPDATA%\Kardiv on Windows.
  A unit is recorded as started before its reader is written, and completed
  while the station still holds the port: a station that is killed keeps
  every unit recorded before, and the one it was writing shows as
  interrupted. Stations on one computer may share the file: a unit in
  progress is marked interrupted by another station only once its own
  station's lease (renewed every 5 s) has lapsed, 30 s after it ended.
  When the record fails, the unit's line comes first, then what the record
  would have held, and the station takes no more readers; a record deleted
  while the station runs is copied out beside it
  (station-rescued-TIME.sqlite). A station that ends leaves every unit in
  the record's file. --csv is safe to open in a spreadsheet (UTF-8 mark,
  formulas made inert, serial numbers and firmware kept as text).
  --db postgresql://USER@HOST/DB (or a libpq string, "host=... dbname=...")
  keeps one record for the whole line on a PostgreSQL server, each unit with
  its station. A text libpq reads as a connection text is never a file's
  name (one it cannot read is refused); a password in --db is refused (exit
  2), as every user sees it in the process list: keep it in ~/.pgpass (or
  the file PGPASSFILE names), in a service file (service=NAME, PGSERVICEFILE)
  or in PGPASSWORD. Across a network add sslmode=verify-full (and
  sslrootcert=FILE for a private authority). The record is shown as libpq
  reads it, any password as ***. There --once-per-serial is the
  server's decision: of stations taking readers with one serial number, one
  programs it, the others record claimed-elsewhere. A claim and a unit in
  progress belong to the running station, which holds a lease on them
  (renewed every 5 s on the server's clock, counted from no earlier than the
  server's start): another station, also one on this computer, takes or
  marks them only once it lapses, at most 30 seconds after the station died.
  While the server does not answer, at the start too, the station goes on
  and keeps each unit in its spool (--spool FILE, by default station-
  spool.sqlite beside the default record; report --db FILE reads it); the
  unit lines say how many wait there, and they are sent on, each once, when
  the server answers again. A server that refuses the station (password,
  user, database, TLS) or a connection text libpq cannot read ends it at
  once. A spool is one running station's (locked): a second station on the
  default one takes station-spool-2.sqlite; one named by --spool FILE and
  held by another station is refused.
  Exit status: 0 every reader was done or skipped, 1 the system does not
  report devices, 2 bad arguments or a script that fails its check, 3 a
  reader was not done (failed or interrupted), 6 the record could not be
  opened or written (the reason is printed), 8 units stay in the spool, not
  on the server (the tally names it), 128+N ended by signal N (130 for
  Ctrl-C) after the tally was printed.
)";
constexpr std::string_view StationRecordWindows =
    R"(  The record is an SQLite database, by default station.sqlite in
  %LOCALAPPDATA%\Kardiv.
  A unit is recorded as started before its reader is written, and completed
  while the station still holds the port: a station that is ended keeps
  every unit recorded before, and the one it was writing shows as
  interrupted. Stations on one computer may share the file: a unit in
  progress is marked interrupted by another station only once its own
  station's lease (renewed every 5 s) has lapsed, 30 s after it ended.
  When the record fails, the unit's line comes first, then what the record
  would have held, and the station takes no more readers; a record deleted
  while the station runs is copied out beside it
  (station-rescued-TIME.sqlite). A station that ends leaves every unit in
  the record's file. --csv is safe to open in a spreadsheet (UTF-8 mark,
  formulas made inert, serial numbers and firmware kept as text). A
  PostgreSQL record (--db postgresql://... or "host=... dbname=...") is not
  available in this build: such a text is refused, never made a file's name
  (a file whose name holds a word such as NAME=VALUE is to be renamed);
  --spool belongs to it.
  Exit status: 0 every reader was done or skipped, 1 the system does not
  report devices, 2 bad arguments or a script that fails its check, 3 a
  reader was not done (failed or interrupted), 6 the record could not be
  opened or written (the reason is printed), 130 stopped by Ctrl-C after the
  tally was printed.
)";

constexpr std::string_view StationMissing = R"(Provisioning station:
  provision, report   not in this build: it was made without the station's
                      database
  Exit status: 2.
)";

constexpr std::string_view DoctorUsage = R"(Diagnosis:
  doctor [--vid HHHH]   why a reader is not usable here, one line per finding
                        with its fix: no reader on USB with the vendor id, a
                        reader without its tty, no permission on the tty
                        (group, uaccess tag, the udev rule), the port held by
                        another program, ModemManager or brltty in the way,
                        no X display for the knock of a reader in keyboard
                        mode (Linux only)
  KARDIV_DOCTOR_ROOT=DIR reads sysfs, udev's records, /dev and /proc below DIR
  (a test hook).
  Exit status: 0 nothing keeps the readers from use, 1 a finding does, 2 bad
  arguments or Windows.
)";
constexpr std::string_view DoctorUsageWindows = R"(Diagnosis:
  doctor   the diagnosis of the Linux side; on Windows, list shows the readers
           present and a reader command says why its port does not open.
  Exit status: 2.
)";

constexpr std::string_view LayoutHead = R"(Keyboard layout:
  preview [--layout NAME] FILE.tvk|--port PORT [--card TEXT]
          [--model M] [--firmware HHHH] [--vid HHHH]
        what a reader in keyboard mode (USB HID) will type on this computer:
        it presses the keys of its own layout (ABNT2, or US in English mode;
        Mac mode as set), and the computer's layout makes the characters.
        Prints the line the reader means, the line the layout gives, the
        differing characters marked, and the setting that fixes them (English
        mode on or off, Mac mode, another delimiter) when one does.
        --layout names a layout: br, us, us(intl), de and the like; on
        Windows also a layout id such as 00010416. Without it, the layout
        this computer uses now. --card is the card as swiped, for example
)";
constexpr std::string_view SampleCardLinux =
    R"(        %B123^NAME^1?;123=1? (quoted for the shell); without it, the stand-in
        reader's sample card.
)";
constexpr std::string_view SampleCardWindows =
    R"(        %B123^NAME^1?;123=1? (quoted for the shell); without it, a sample card
        of two tracks.
)";
constexpr std::string_view LayoutExit =
    R"(  Exit status: 0 the layout types the swipe as the reader means it (or the
  reader sends serial bytes), 1 the script's block was refused (a firmware
  gate), 2 bad arguments, an unknown layout or a script that fails its check,
  3 the reader did not answer as it should, 4 characters arrive differently,
  5 the port could not be opened.
)";

constexpr std::string_view ToolsUsage = R"(Tools:
  encode --hid|--vcp TEXT   the bytes of a delimiter text
  crc HEX                   the block CRC of the bytes
  Exit status: 0 printed, 2 bad arguments.
)";

constexpr std::string_view Tail = R"(
  --help                    this text
  --version                 the program's version
)";

std::string_view ReaderUsage() {
    static const std::string text = std::string(Windows ? ReaderPortWindows : ReaderPortLinux) +
                                    std::string(ReaderCommands) +
                                    std::string(Windows ? ReaderStopWindows : ReaderStopLinux);
    return text;
}

std::string_view StationUsage() {
    if (!StationBuilt) {
        return StationMissing;
    }
    static const std::string text =
        std::string(StationCommands) +
        std::string(Windows ? SlotLocationWindows : SlotLocationLinux) +
        std::string(StationCommandsEnd) +
        std::string(Windows ? StationRecordWindows : StationRecordLinux);
    return text;
}

std::string_view LayoutUsage() {
    static const std::string text = std::string(LayoutHead) +
                                    std::string(Windows ? SampleCardWindows : SampleCardLinux) +
                                    std::string(LayoutExit);
    return text;
}

} // namespace

std::string_view UsageHead() {
    return Head;
}

std::string_view UsageOf(UsagePart part) {
    switch (part) {
    case UsagePart::Edit:
        return EditUsage;
    case UsagePart::Devices:
        return DevicesUsage;
    case UsagePart::Reader:
        return ReaderUsage();
    case UsagePart::Layout:
        return LayoutUsage();
    case UsagePart::Station:
        return StationUsage();
    case UsagePart::Doctor:
        return Windows ? DoctorUsageWindows : DoctorUsage;
    case UsagePart::Tools:
        return ToolsUsage;
    }
    return {};
}

bool Advertised(UsagePart part) {
    switch (part) {
    case UsagePart::Station:
        return StationBuilt;
    case UsagePart::Doctor:
        return !Windows;
    default:
        return true;
    }
}

std::string FullUsage() {
    std::string text(Head);
    for (UsagePart part :
         {UsagePart::Edit, UsagePart::Devices, UsagePart::Reader, UsagePart::Layout,
          UsagePart::Station, UsagePart::Doctor, UsagePart::Tools}) {
        if (Advertised(part)) {
            text += '\n';
            text += UsageOf(part);
        }
    }
    text += Tail;
    return text;
}

} // namespace kardiv
