// Whether standard output is a terminal: redraw codes go only there.
#pragma once

namespace kardiv {

bool StandardOutputIsTerminal();

} // namespace kardiv
