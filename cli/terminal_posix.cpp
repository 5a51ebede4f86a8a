/*
 * Asks isatty, which returns 1 for a terminal and 0 otherwise.
 */
#include "terminal.h"

#include <unistd.h>

namespace kardiv {

bool StandardOutputIsTerminal() {
    return isatty(STDOUT_FILENO) == 1;
}

} // namespace kardiv
