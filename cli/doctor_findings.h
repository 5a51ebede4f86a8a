// Why a reader is not usable on this machine: what the system shows of the readers (USB devices,
// their ttys, the device nodes' owners, udev's records, running processes), each finding with its
// fix. Everything is read below a root folder, so that tests can point it at a faked tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kardiv {

struct Finding {
    bool blocks = false; // the readers cannot be used until it is fixed
    std::string text;    // one line: what is wrong, then what fixes it
};

// What the doctor knows besides the tree: the user and the readers the device watch reports
// (stand-in readers announced by kardiv-readersim among them).
struct DoctorContext {
    std::string root = "/";
    std::uint16_t vid = 0;
    std::string userName;
    std::vector<unsigned> userGroups; // primary and supplementary group ids
    struct Port {
        std::string path;
        std::string model;
    };
    std::vector<Port> watchedPorts;
    bool displaySet = false;    // DISPLAY names an X display
    bool lockLightsWork = true; // the knock can flash the keyboard lights there
};

// The USB readers' ttys and the device watch's ports, as "PORT MODEL" for the summary line.
struct DoctorReport {
    std::vector<Finding> findings;
    std::vector<std::string> readers;
};

DoctorReport Diagnose(const DoctorContext& context);

} // namespace kardiv
