/*
 * Holds the Linux wording of kardiv-cli's help as one constant and hands out a reference to it.
 * Nothing is put together at run time: the views point at literals that last as long as the
 * program. The Windows wording defines the same function, so a build takes in just one of the two.
 * The texts repeat exit codes, lease times, file names and variable names that other code decides,
 * so a change there has to be carried over here by hand.
 */
#include "help_words.h"

namespace kardiv {
namespace {

// The raw literals are kept with their line breaks and indentation. Text starts right after the
// opening parenthesis, and a closing one on its own line gives the final line end; a parenthesis
// followed by a double quote inside a text would end the literal early. slotLocation and
// sampleCard begin in the middle of a sentence, so they fit only behind the words that precede
// them in the description. The initializers must keep the order of PlatformHelp's members. 128+N
// is the shell's custom: SIGHUP (1) gives 129, SIGINT (2) 130 and SIGTERM (15) 143.
constexpr PlatformHelp Linux{
    .readerHeading =
        R"(With a reader (PORT is a device path such as /dev/ttyACM0 or a port name
COMn as list shows it):
)",
    .readerStop = R"(  Ctrl-C, SIGTERM or SIGHUP during the knock put the keyboard's lock keys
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
)",
    .slotLocation = R"(location as the record shows it (1-2.3 on Linux); each unit is
)",
    .stationNotes = R"(  The record is an SQLite database, by default station.sqlite in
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
)",
    .sampleCard = R"(%B123^NAME^1?;123=1? (quoted for the shell); without it, the stand-in
reader's sample card.
)",
    .doctorUsage = "[--vid HHHH]",
    .doctorDescription = R"(why a reader is not usable here, one line per finding
with its fix: no reader on USB with the vendor id, a
reader without its tty, no permission on the tty
(group, uaccess tag, the udev rule), the port held by
another program, ModemManager or brltty in the way,
no X display for the knock of a reader in keyboard
mode (Linux only)
)",
    .doctorNotes = R"(  KARDIV_DOCTOR_ROOT=DIR reads sysfs, udev's records, /dev and /proc below DIR
  (a test hook).
  Exit status: 0 nothing keeps the readers from use, 1 a finding does, 2 bad
  arguments or Windows.
)",
    .doctorWorks = true,
};

} // namespace

// The reference is to a constant with static lifetime, so a caller may keep it or any view in it.
// doctorWorks is true because the Linux RunDoctorCommand carries out the checks; doctorUsage has
// to name the options that command accepts, which its own usage message in
// cli/doctor_command_posix.cpp repeats.
const PlatformHelp& ThisPlatformHelp() {
    return Linux;
}

} // namespace kardiv
