#include "driver_result.h"

namespace kardiv {

DriverResult ResultOfPnputil(unsigned long pnputilExitCode) {
    if (pnputilExitCode == 0) {
        return {{"Driver OK"}, 0};
    }
    if (pnputilExitCode == kPnputilRestartNeeded) {
        return {{"Driver OK", "Reinicie o computador para concluir a instalação do driver"}, 0};
    }
    return {{"Falha do pnputil, código " + std::to_string(pnputilExitCode)}, 1};
}

DriverResult ResultWhenNotStarted() {
    return {{"pnputil não foi iniciado"}, 2};
}

} // namespace kardiv
