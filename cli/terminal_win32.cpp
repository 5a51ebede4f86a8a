/*
 * Asks _isatty, which returns nonzero, not necessarily 1, for a character device.
 */
#include "terminal.h"

#include <io.h>
#include <stdio.h>

namespace kardiv {

bool StandardOutputIsTerminal() {
    return _isatty(_fileno(stdout)) != 0;
}

} // namespace kardiv
