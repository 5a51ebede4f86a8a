// Where the station is: its host name and process for the record, and the record's default file.
#pragma once

#include <string>

namespace kardiv {

// The computer's name; "unknown" when the system does not tell.
std::string StationHostName();

// This process's id.
long StationProcessId();

// The user's data folder for Kardiv: $XDG_DATA_HOME/kardiv (else ~/.local/share/kardiv) on
// Linux, %LOCALAPPDATA%\Kardiv on Windows. Empty when neither the variable nor a home is known.
std::string StationDataFolder();

// The record's default file in that folder, "station.sqlite"; empty without the folder.
std::string DefaultRecordPath();

// Makes the data folder where it is missing, private to the user. False, with the reason in
// error, when it cannot be had.
bool MakeDataFolder(std::string& error);

} // namespace kardiv
