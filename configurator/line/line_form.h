// The line window's form: what the technician picks before a line starts, checked with the
// command line station's rules and refused in the window's Portuguese.
#pragma once

#include "script_text.h"
#include "slot_map.h"

#include <optional>
#include <string>

namespace kardiv {

struct LineForm {
    std::string script; // the .tvk file
    std::string record; // empty: the local record; else a file or a server's connection
    std::string slots;  // the slot map's file; empty without one
    bool oncePerSerial = false;
    std::string station;      // empty: the host name
    std::string lot;          // empty without one
    std::string operatorName; // empty without one
};

// A form that passed: what the line starts with, as kardiv-cli provision would from the same
// choices.
struct LineSetup {
    ScriptLines script;
    std::string scriptName; // as the record names it
    std::string db;
    bool defaultDb = false; // the data folder's, made at the start when missing
    std::string spool;      // a server's spool; empty for a file
    bool defaultSpool = false;
    std::string station;
    SlotMap slots;
    std::string lot;
    std::string operatorName;
    bool oncePerSerial = false;
};

struct LineFormCheck {
    std::optional<LineSetup> setup;
    std::string refusal; // in Portuguese, when there is no setup
};

// Reads the script and the slot map once: the line runs on what they held now.
LineFormCheck CheckLineForm(const LineForm& form);

} // namespace kardiv
