// The session with the reader in use: offered and removed by the device watch, its port opened
// and closed, its bytes polled for the card monitor.
#include "U_Kardiv.h"
#include "u_serialst.h"

namespace kardiv {

bool TF_VRN418::OpenReaderPort(int port) {
    if (!Open_Comm(port, 9600, 8, 0, 2, 0, 5, 25)) {
        return false;
    }
    CurrentPort = port;
    return true;
}

bool TF_VRN418::ReaderInserted(const T_Attributes& attributes) {
    if (!OpenReaderPort(attributes.Com)) {
        return false;
    }
    CurrentReader = attributes;
    IdentifyModel();
    return true;
}

bool TF_VRN418::ReaderRemoved(const T_Attributes&) {
    // Any removal ends the session: the watch reports only the reader it offered.
    if (CurrentPort >= 1) {
        Close_Comm(CurrentPort);
    }
    CurrentPort = -1;
    CurrentReader = {};
    IdentifyModel();
    SetSynced(false);
    controls_["TimerSerial"].enabled = false;
    CloseMonitorLayout();
    return true;
}

void TF_VRN418::TimerSerialTimer() {
    std::uint8_t byte = 0;
    const int n = Get_Data_Rs(CurrentPort, &byte, 1);
    if (n < 0) {
        ReaderRemoved({});
    } else if (n > 0) {
        monitor_.ShowReceivedByte(byte);
    }
}

void TF_VRN418::FormDestroy() {
    if (CurrentPort >= 1) {
        Close_Comm(CurrentPort);
    }
}

} // namespace kardiv
