/*
 * Turns pnputil's exit code, or the shell's error when it never started, into message lines, an
 * exit code and a failure flag.
 */
#include "driver_result.h"

namespace kardiv {

DriverResult ResultOfPnputil(unsigned long pnputilExitCode) {
    if (pnputilExitCode == 0) {
        return {{"Driver OK"}, 0, false};
    }
    if (pnputilExitCode == kPnputilRestartNeeded) {
        return {{"Driver OK", "Reinicie o computador para concluir a instalação do driver"},
                kPnputilRestartNeeded,
                false};
    }
    return {{"Falha do pnputil, código " + std::to_string(pnputilExitCode)}, pnputilExitCode, true};
}

DriverResult ResultWhenNotStarted(unsigned long shellError) {
    if (shellError == kFileNotFound || shellError == kPathNotFound) {
        // Code 3 also leaves as 2, giving one code for a missing pnputil.
        return {{"pnputil não foi encontrado"}, kFileNotFound, true};
    }
    // An exit code of 0 would read as success, so 0 becomes 1.
    return {{"pnputil não foi iniciado"}, shellError != 0 ? shellError : 1, true};
}

} // namespace kardiv
