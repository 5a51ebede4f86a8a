// kardiv-cli's help, as this build has it: every line within 79 columns, so that a Windows
// console of 80 columns shows it without broken lines; the platform's own port names, record
// folder and stop keys; only the commands whose work this build can do.
#pragma once

#include <string>
#include <string_view>

namespace kardiv {

enum class UsagePart { Edit, Devices, Reader, Layout, Station, Doctor, Tools };

// The lines that begin every help text.
std::string_view UsageHead();
// The help of one group of commands on this platform.
std::string_view UsageOf(UsagePart part);
// False for a group this build names but cannot run (the station without its database, the
// Linux-only diagnosis on Windows): its commands only say so, and the full help leaves it out.
bool Advertised(UsagePart part);
// The head, every advertised group and the options of the program itself.
std::string FullUsage();

} // namespace kardiv
