/*
 * Holds the table of commands and the table of help parts, and answers look-ups in both. Each
 * table is built once, on the first call that asks for it, and then stays in place, so the spans,
 * pointers and references handed out remain good for later callers. A command's row ties its name
 * to the function that runs it, a constant list of options and its help text. Some of that text is
 * joined at run time from the constants here and the platform's own words. The two tables meet in
 * CommandGroup: a command names its part, and HelpOf finds that part's heading and notes.
 */
#include "command_table.h"

#include "device_commands.h"
#include "doctor_command.h"
#include "edit_command.h"
#include "help_words.h"
#include "preview_command.h"
#include "reader_commands.h"
#include "station_commands.h"
#include "tool_commands.h"

#include <array>

namespace kardiv {
namespace {

// In these entries the first text is the option, the second names its value, and the third lists
// the accepted values with "|" between them. The second is empty for an option that the usage
// texts show without a value, such as --json. The third is filled in only for --model and --print.
constexpr OptionEntry Vid{"--vid", "HHHH", ""};
constexpr OptionEntry Json{"--json", "", ""};
constexpr OptionEntry Port{"--port", "PORT", ""};
constexpr OptionEntry Model{"--model", "M", "VRN-418|VRK-652"};
constexpr OptionEntry Firmware{"--firmware", "HHHH", ""};
// The choices are spelled out again in the usages of edit and read and explained in
// EditDescription, so a new format has to be added in all of those places.
constexpr OptionEntry Print{"--print", "FORMAT", "json|settings|tvk|block"};
constexpr OptionEntry Trace{"--trace", "FILE[:LEVEL]", ""};
constexpr OptionEntry Plain{"--plain", "", ""};
constexpr OptionEntry Seconds{"--seconds", "N", ""};
constexpr OptionEntry Db{"--db", "FILE|URI", ""};
// Station, like Layout below, is also the name of a CommandGroup value. Inside MakeCommands and
// MakeGroups the "using enum" line makes the name mean the group; in the option lists here it
// means this entry.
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
// Both take no value of their own: in "encode --hid TEXT" the text is an operand, which is why the
// second field is empty.
constexpr OptionEntry Hid{"--hid", "", ""};
constexpr OptionEntry Vcp{"--vcp", "", ""};
constexpr OptionEntry Layout{"--layout", "NAME", ""};
constexpr OptionEntry Card{"--card", "TEXT", ""};

// The command rows keep only a span of a list, not a copy, so these arrays must stay at namespace
// scope, where they live as long as the program. Element type and count are deduced from the
// entries. list and watch share this one.
constexpr std::array DeviceOptions{Vid, Json};
constexpr std::array EditOptions{Firmware, Model, Print};
// Inside this unnamed namespace the name means this list, not the ReadOptions function that list
// and watch call to parse their arguments.
constexpr std::array ReadOptions{Port, Model, Firmware, Vid, Print, Trace};
// Shared by program and check, so an option added here appears in both and each must handle it.
// Unlike read, they have no --print.
constexpr std::array ScriptOptions{Port, Model, Firmware, Vid, Trace};
constexpr std::array MonitorOptions{Port, Model, Firmware, Vid, Trace, Plain, Seconds};
// There is no --port, --model or --firmware here: the station takes every reader that is plugged
// in, so no single one is named.
constexpr std::array ProvisionOptions{Db,    Count, OncePerSerial, Vid,     Station,
                                      Spool, Slots, Lot,           Operator};
// --station, --script and --lot narrow the units reported. The operator is shown and counted but
// is not an option here.
constexpr std::array ReportOptions{Db,    Csv,   Json,    Summary, Html, Backup,
                                   Since, Until, Station, Script,  Lot,  Rework};
constexpr std::array DoctorOptions{Vid};
constexpr std::array EncodeOptions{Hid, Vcp};
constexpr std::array PreviewOptions{Port, Layout, Card, Model, Firmware, Vid};

// Every line of the help stays within 79 columns: a Windows console of 80 breaks a line of 80
// and then adds an empty one.
constexpr std::string_view EditDescription =
    R"(Starts from the main window after its set-up with a reader of the model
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

// Devices shows its descriptions beside the usages, so these lines must be short. "watch [--vid
// HHHH] [--json]" is 27 columns, the gap is 2 and the longest line of WatchDescription is 43. That
// makes 72 of the 79 allowed and leaves 7 for the indentation.
constexpr std::string_view ListDescription = R"(the readers present: port, model, revision,
serial number, location
)";
constexpr std::string_view WatchDescription =
    R"(readers arriving and leaving, until Ctrl-C:
the first is taken (its port held by the
watch, as the configurator holds it), the
others wait, as the configurator takes one
reader at a time
)";
// The field names must match the keys that ReaderJsonFields and the two commands in
// device_commands.cpp write. Notes are shown as they stand, so unlike the descriptions they carry
// their own indentation.
constexpr std::string_view DevicesNotes =
    R"(  --json: one JSON object per reader per line (port, model, vid, pid,
  firmware, serialNumber, location; list adds access, watch event, state and
  detail).
  Exit status: 0 done, 1 the system does not report devices, 2 bad arguments.
)";

// Leans on edit's help for the print formats, so a change to EditDescription changes what this
// text promises too.
constexpr std::string_view ReadDescription =
    R"(the knock and the read-back; the reader's settings printed as edit
prints them
)";
constexpr std::string_view ProgramDescription =
    R"(the knock, the script programmed, then read back and compared
)";
constexpr std::string_view CheckDescription =
    R"(the knock and the read-back, compared with the script; nothing is
written. The settings that differ, one a line ("track 2 end
delimiter: CR LF in the reader, CR in the file"), and status 4;
status 0 when the reader holds the script
)";
constexpr std::string_view MonitorDescription =
    R"(the card monitor of a reader that sends its cards as serial bytes
(USB VCP): on a terminal the window's five lines, redrawn as bytes
arrive; into a file or a pipe, or with --plain, every card whole, one
line per track and an empty line after it; until Ctrl-C or N seconds
)";
// MakeGroups puts the platform's readerStop text straight after this, so the last line must end
// with its line break. The defaults VRK-652 and 0150 are also stated in EditDescription; keep the
// two alike.
constexpr std::string_view ReaderNotes =
    R"(  Every reader command also takes --trace FILE[:LEVEL] (the serial library's
  call trace) and --vid HHHH (the readers' USB vendor id).
  The model and firmware come from the reader when the device watch knows it
  (as list shows it); otherwise from --model (VRN-418 or VRK-652, default
  VRK-652) and --firmware (default 0150). Failures are printed as
  "kardiv-cli: PORT MODEL: " and the window's message.
)";

// Incomplete by itself: it stops at "for example", and MakeCommands adds the platform's sample
// card to finish the sentence. Text added at the end would come between the two.
constexpr std::string_view PreviewDescription =
    R"(what a reader in keyboard mode (USB HID) will type on this computer:
it presses the keys of its own layout (ABNT2, or US in English mode;
Mac mode as set), and the computer's layout makes the characters.
Prints the line the reader means, the line the layout gives, the
differing characters marked, and the setting that fixes them (English
mode on or off, Mac mode, another delimiter) when one does.
--layout names a layout: br, us, us(intl), de and the like; on
Windows also a layout id such as 00010416. Without it, the layout
this computer uses now. --card is the card as swiped, for example
)";
// Status 4 means a difference was found, as it does for check, so a calling script can treat the
// two commands alike.
constexpr std::string_view LayoutNotes =
    R"(  Exit status: 0 the layout types the swipe as the reader means it (or the
  reader sends serial bytes), 1 the script's block was refused (a firmware
  gate), 2 bad arguments, an unknown layout or a script that fails its check,
  3 the reader did not answer as it should, 4 characters arrive differently,
  5 the port could not be opened.
)";

// The first of three pieces. It breaks off at "LOCATION the USB", the platform's slotLocation
// follows, and ProvisionDescriptionEnd completes it. Rewording the end here means reading all
// three together.
constexpr std::string_view ProvisionDescription =
    R"(waits for readers to be plugged in and takes every one at once (a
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
// Begins in mid-sentence on purpose: its first line continues the platform's slotLocation text.
constexpr std::string_view ProvisionDescriptionEnd =
    R"(recorded with its location and that label. --station NAME: the
station's name kept with each unit, in an SQLite record as on a
server (the host name by default). --lot TEXT, --operator TEXT: the
batch being made and who runs the station, kept with each unit and
shown on the start line; each at most 64 characters, no control
characters (tab, line break, escape).
)";
// By this text a range includes its start and excludes its end, but a date alone given to --until
// stands for that day's end. The same date given to both --since and --until therefore names the
// whole day.
constexpr std::string_view ReportDescription =
    R"(the record (RECORD or --db, else the default one): a table with the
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

// Copies the parts into one string that owns its text, in the order given and with nothing between
// them. Each part must therefore bring its own line break: "a\n" and "b\n" give two lines, "a" and
// "b" give "ab".
std::string Joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) {
        text += part;
    }
    return text;
}

// The rows stand in the order of the help, with the commands of one group next to each other. The
// count 13 is repeated in CliCommands. A row too many does not compile, but a count too high
// leaves a last row with an empty name and a null run function.
std::array<CliCommand, 13> MakeCommands() {
    // The doctor's usage is kept as a view into this object's text and not as a copy, so that text
    // must last as long as the table. The descriptions, in contrast, are copied into strings.
    const PlatformHelp& words = ThisPlatformHelp();
    using enum CommandGroup;
    // Each row gives name, function, options, group, usage and description by position. In a
    // usage, "\n" starts a continuation line; since those are shown from the column after the
    // name, provision adds 11 spaces to pass "SCRIPT.tvk " as well.
    return {{
        {"edit", RunEditCommand, EditOptions, Edit,
         "[--firmware HHHH] [--model VRN-418|VRK-652] [ACTION ...]\n"
         "--print json|settings|tvk|block",
         std::string(EditDescription)},
        {"list", RunListCommand, DeviceOptions, Devices, "[--vid HHHH] [--json]",
         std::string(ListDescription)},
        {"watch", RunWatchCommand, DeviceOptions, Devices, "[--vid HHHH] [--json]",
         std::string(WatchDescription)},
        {"read", RunReadCommand, ReadOptions, Reader,
         "--port PORT [--model M] [--firmware HHHH]\n[--print json|settings|tvk|block]",
         std::string(ReadDescription)},
        {"program", RunProgramCommand, ScriptOptions, Reader,
         "--port PORT [--model M] [--firmware HHHH] FILE.tvk", std::string(ProgramDescription)},
        {"check", RunCheckCommand, ScriptOptions, Reader,
         "--port PORT [--model M] [--firmware HHHH] FILE.tvk", std::string(CheckDescription)},
        {"monitor", RunMonitorCommand, MonitorOptions, Reader,
         "--port PORT [--model M] [--firmware HHHH] [--plain] [--seconds N]",
         std::string(MonitorDescription)},
        {"preview", RunPreviewCommand, PreviewOptions, Layout,
         "[--layout NAME] FILE.tvk|--port PORT [--card TEXT]\n"
         "[--model M] [--firmware HHHH] [--vid HHHH]",
         Joined({PreviewDescription, words.sampleCard})},
        // The operand's continuation lines line up with the options after it.
        {"provision", RunProvisionCommand, ProvisionOptions, Station,
         "SCRIPT.tvk [--db FILE|URI] [--count N] [--once-per-serial]\n"
         "           [--vid HHHH] [--station NAME] [--spool FILE]\n"
         "           [--slots FILE] [--lot TEXT] [--operator TEXT]",
         Joined({ProvisionDescription, words.slotLocation, ProvisionDescriptionEnd})},
        {"report", RunReportCommand, ReportOptions, Station,
         "[RECORD] [--db FILE|URI] [--csv|--json] [--summary] [--html FILE]\n"
         "[--backup FILE] [--rework] [--since TIME] [--until TIME]\n"
         "[--station NAME] [--script NAME] [--lot TEXT]",
         std::string(ReportDescription)},
        {"doctor", RunDoctorCommand, DoctorOptions, Doctor, words.doctorUsage,
         std::string(words.doctorDescription)},
        {"encode", RunEncodeCommand, EncodeOptions, Tools, "--hid|--vcp TEXT",
         "the bytes of a delimiter text\n"},
        {"crc", RunCrcCommand, {}, Tools, "HEX", "the block CRC of the bytes\n"},
    }};
}

// One row for each CommandGroup value, in the order of the enum. Fields that a row leaves out keep
// the defaults of CommandGroupHelp: Tools gets a gap of 3, while Devices sets 2.
std::array<CommandGroupHelp, 7> MakeGroups() {
    const PlatformHelp& words = ThisPlatformHelp();
    // Asked once, so that the three fields depending on it agree. Without the station the part is
    // marked as not built, is not advertised, and its notes shrink to exit status 2.
    const bool station = StationBuilt();
    using enum CommandGroup;
    using enum DescriptionAt;
    // Edit must stay first, because HelpOf falls back on the first row.
    return {{
        {.group = Edit, .heading = "Offline:\n"},
        {.group = Devices,
         .heading = "Readers plugged in:\n",
         .descriptions = Beside,
         .gap = 2,
         .notes = std::string(DevicesNotes)},
        {.group = Reader,
         .heading = std::string(words.readerHeading),
         .notes = Joined({ReaderNotes, words.readerStop})},
        {.group = Layout, .heading = "Keyboard layout:\n", .notes = std::string(LayoutNotes)},
        {.group = Station,
         .heading = "Provisioning station:\n",
         .notes = station ? std::string(words.stationNotes) : "  Exit status: 2.\n",
         .built = station,
         .unbuilt = "not in this build: it was made without the station's\ndatabase\n",
         .advertised = station},
        {.group = Doctor,
         .heading = "Diagnosis:\n",
         .descriptions = Beside,
         .notes = std::string(words.doctorNotes),
         .advertised = words.doctorWorks},
        {.group = Tools,
         .heading = "Tools:\n",
         .descriptions = Beside,
         .notes = "  Exit status: 0 printed, 2 bad arguments.\n"},
    }};
}

} // namespace

std::span<const CliCommand> CliCommands() {
    // A static local is filled on the first call only, and the language makes that safe when
    // several threads call at once. The size must equal the one MakeCommands returns.
    static const std::array<CliCommand, 13> commands = MakeCommands();
    return commands;
}

// Compares whole names with case counted, so "List" or "lis" finds nothing. With two rows of one
// name, the first would win.
const CliCommand* FindCliCommand(std::string_view name) {
    for (const CliCommand& command : CliCommands()) {
        if (command.name == name) {
            // The address is that of the row in the static table. The loop variable must stay a
            // reference: with a copy, the pointer would dangle as soon as the loop moved on.
            return &command;
        }
    }
    return nullptr;
}

std::span<const OptionEntry> CliOptionsOf(std::string_view command) {
    const CliCommand* found = FindCliCommand(command);
    // An empty span has two meanings: the name is unknown, or the command takes no options, as
    // with crc. A caller that must tell them apart asks FindCliCommand.
    return found ? found->options : std::span<const OptionEntry>();
}

// Built once like the commands, so whether the station is built and what the platform's words are
// is settled at the first call.
std::span<const CommandGroupHelp> CliCommandGroups() {
    static const std::array<CommandGroupHelp, 7> groups = MakeGroups();
    return groups;
}

const CommandGroupHelp& HelpOf(CommandGroup group) {
    for (const CommandGroupHelp& help : CliCommandGroups()) {
        if (help.group == group) {
            return help;
        }
    }
    // Reached only for a group without a row, such as a newly added enum value. A reference has to
    // refer to something, so such a group gets Edit's part, and its help would show the wrong
    // heading.
    return CliCommandGroups().front();
}

} // namespace kardiv
