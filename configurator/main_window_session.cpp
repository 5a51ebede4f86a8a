// The session with the reader in use: offered and removed by the device watch, its port opened
// and closed, its bytes polled for the card monitor.
#include "U_Kardiv.h"

namespace kardiv {

bool TF_VRN418::OpenReaderPort(int port) {
    if (!session_.Open(port)) {
        return false;
    }
    CurrentPort = port;
    return true;
}

bool TF_VRN418::ReaderInserted(const T_Attributes& attributes) {
    // The line's readers are the line's: the window's session would hold their ports.
    if (lineRunning_ || !OpenReaderPort(attributes.Com)) {
        return false;
    }
    CurrentReader = attributes;
    IdentifyModel();
    return true;
}

bool TF_VRN418::ReaderRemoved(const T_Attributes&) {
    // Any removal ends the session: the watch reports only the reader it offered.
    session_.Close();
    CurrentPort = -1;
    CurrentReader = {};
    IdentifyModel();
    SetSynced(false);
    controls_["TimerSerial"].enabled = false;
    CloseMonitorLayout();
    return true;
}

void TF_VRN418::SetLineRunning(bool running) {
    if (running && session_.IsOpen()) {
        ReaderRemoved({});
    }
    lineRunning_ = running;
    // After the line the window holds no reader: it takes the next one that arrives.
    IdentifyModel();
}

void TF_VRN418::TimerSerialTimer() {
    std::uint8_t byte = 0;
    const int n = session_.ReadByte(byte);
    if (n < 0) {
        ReaderRemoved({});
    } else if (n > 0) {
        monitor_.ShowReceivedByte(byte);
    }
}

void TF_VRN418::FormDestroy() {
    session_.Close();
}

} // namespace kardiv
