/*
 * Holds the Windows wording of kardiv-cli's help. Unlike the Linux one, the station notes are
 * joined from two parts when the program starts, because the part on server records depends on
 * whether the build has libpq (KARDIV_HAVE_LIBPQ). The joined text lives in a string of its own,
 * and the table handed out by ThisPlatformHelp only views it. The doctor entries describe a
 * command that does no checks here and ends with status 2.
 */
#include "help_words.h"

#include <string>

namespace kardiv {
namespace {

// The part that holds with or without libpq. It stops before the exit statuses, which stand in
// ServerRecordNotes because status 8, units left in the spool, exists only in a build with libpq.
// It has to end with a line end, as the other part begins a new line.
constexpr std::string_view FileRecordNotes =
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
  formulas made inert, serial numbers and firmware kept as text).
)";

#ifdef KARDIV_HAVE_LIBPQ
// libpq's own place for the password file on Windows: %APPDATA%.
constexpr std::string_view ServerRecordNotes =
    R"(  --db postgresql://USER@HOST/DB (or a libpq string, "host=... dbname=...")
  keeps one record for the whole line on a PostgreSQL server, each unit with
  its station. A text libpq reads as a connection text is never a file's name
  (one it cannot read is refused); a password in --db is refused (exit 2), as
  other programs read the command line: keep it in libpq's password file,
  %APPDATA%\postgresql\pgpass.conf (or the file PGPASSFILE names), in a service
  file (service=NAME, PGSERVICEFILE) or in PGPASSWORD. Across a network add
  sslmode=verify-full (and sslrootcert=FILE for a private authority). The
  record is shown as libpq reads it, any password as ***. There
  --once-per-serial is the server's decision: of stations taking readers with
  one serial number, one programs it, the others record claimed-elsewhere.
  While the server does not answer, at the start too, the station goes on and
  keeps each unit in its spool (--spool FILE, by default station-spool.sqlite
  beside the default record; report --db FILE reads it), and sends them on,
  each once, when the server answers again. A server that refuses the station
  (password, user, database, TLS) ends it at once.
  Exit status: 0 every reader was done or skipped, 1 the system does not
  report devices, 2 bad arguments or a script that fails its check, 3 a
  reader was not done (failed or interrupted), 6 the record could not be
  opened or written (the reason is printed), 8 units stay in the spool, not
  on the server (the tally names it), 130 stopped by Ctrl-C after the tally
  was printed.
)";
#else
// The build without libpq still explains --db and --spool, so that a refused connection text is
// understood. Its list of exit statuses must otherwise match the one in the branch above; a change
// to a shared status has to be made in both.
constexpr std::string_view ServerRecordNotes =
    R"(  A PostgreSQL record (--db postgresql://... or "host=... dbname=...") is not
  available in this build: such a text is refused, never made a file's name
  (a file whose name holds a word such as NAME=VALUE is to be renamed);
  --spool belongs to it.
  Exit status: 0 every reader was done or skipped, 1 the system does not
  report devices, 2 bad arguments or a script that fails its check, 3 a
  reader was not done (failed or interrupted), 6 the record could not be
  opened or written (the reason is printed), 130 stopped by Ctrl-C after the
  tally was printed.
)";
#endif

// String views cannot be joined with a plus sign, hence the two strings. This definition has to
// stay above Windows: objects in one source file are initialized in the order they are defined,
// and the table's stationNotes takes its pointer and length from the finished text. Being const,
// the string does not move its characters afterwards, so the view holds until the program ends.
const std::string StationNotes = std::string(FileRecordNotes) + std::string(ServerRecordNotes);

// Windows has neither the signals of a terminal nor the reader stand-in, and its USB locations
// are the hub's port names.
const PlatformHelp Windows{
    .readerHeading = R"(With a reader (PORT is a port name COMn as list shows it):
)",
    .readerStop = R"(  Ctrl-C during the knock puts the keyboard's lock keys back as they were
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
)",
    .slotLocation = R"(location as the record shows it (Port_#0001.Hub_#0001); each unit is
)",
    .stationNotes = StationNotes,
    .sampleCard = R"(%B123^NAME^1?;123=1? (quoted for the shell); without it, a sample card
of two tracks.
)",
    .doctorUsage = "",
    .doctorDescription = R"(the diagnosis of the Linux side; on Windows, list shows the readers
present and a reader command says why its port does not open.
)",
    .doctorNotes = R"(  Exit status: 2.
)",
    .doctorWorks = false,
};

} // namespace

// The table is filled in at program start, not at compile time, because it views StationNotes.
// Code that runs during the start-up of another source file must therefore not count on its texts;
// from main on they are complete.
const PlatformHelp& ThisPlatformHelp() {
    return Windows;
}

} // namespace kardiv
