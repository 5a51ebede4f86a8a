/*
 * Folds a unit's step or its result into the one state shown for its socket. Neither switch has a
 * default: Waiting and Failed are returned after them, so a value outside the cases still gives a
 * state.
 */
#include "socket_state.h"

namespace kardiv {

SocketState StateOf(UnitStep step) {
    switch (step) {
    case UnitStep::Knocking:
        return SocketState::Knocking;
    case UnitStep::Programming:
        return SocketState::Programming;
    case UnitStep::Verifying:
        return SocketState::Verifying;
    case UnitStep::Waiting:
        break;
    }
    return SocketState::Waiting;
}

SocketState StateOf(UnitResult result) {
    switch (result) {
    case UnitResult::Done:
        return SocketState::Done;
    case UnitResult::Interrupted:
        return SocketState::Interrupted;
    case UnitResult::Skipped:
        return SocketState::Skipped;
    case UnitResult::Failed:
    case UnitResult::Unknown:
        break;
    }
    return SocketState::Failed;
}

} // namespace kardiv
