/*
 * Tries the open again and turns the system's error code into a kind and a one-line reason; a port
 * number is first made a name.
 */
#include "open_failure.h"
#include "port_table.h"

#include <windows.h>

namespace kardiv {

OpenFailure DiagnoseOpenFailure(int port) {
    return DiagnoseDeviceFailure(PortName(port));
}

OpenFailure DiagnoseDeviceFailure(const std::string& name) {
    // Share mode 0 asks for the port alone, so this fails while another handle has it open.
    const HANDLE h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    // Opening worked this time, so the handle is released at once and the blame falls on the
    // settings.
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return {OpenFailureKind::Other, name + ": the port refused its line settings"};
    }
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return {OpenFailureKind::NotFound, "not found: " + name};
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        // A COM port is opened for exclusive access: another program holds it.
        return {OpenFailureKind::InUse, "in use by another program: " + name};
    default:
        return {OpenFailureKind::Other, name + ": error " + std::to_string(GetLastError())};
    }
}

} // namespace kardiv
