/*
 * Turns the setup library's entry points and the monitor's status into two flags, and those flags
 * into the text of the window's box.
 */
#include "watch_faults.h"

#include "device_watch.h"
#include "system_services_win32.h"

namespace kardiv {

WatchFaults CheckDeviceWatch() {
    // The present-device scan needs these four; without one it finds nothing.
    const TSetupApi& api = SetupApi();
    const bool bound = api.GetClassDevsA != nullptr && api.EnumDeviceInterfaces != nullptr &&
                       api.GetDeviceInterfaceDetailA != nullptr &&
                       api.DestroyDeviceInfoList != nullptr;
    // The status is matched as text, so a monitor that has not been activated, its status still
    // empty, reports no fault.
    return {!bound, DeviceWatch().Monitor().Status == "Register Fail"};
}

std::string WatchFaultText(const WatchFaults& faults) {
    std::string text;
    if (faults.setupLibrary) {
        text += "Não foi possível carregar SetupApi.dll: um leitor já conectado não é encontrado. "
                "Desconecte-o e conecte-o de novo.";
    }
    if (faults.notification) {
        // The blank line needs a paragraph before it; a lone notification fault starts at the top.
        text += std::string(text.empty() ? "" : "\r\n\r\n") +
                "Não foi possível receber os avisos de dispositivos do Windows: a conexão e a "
                "remoção do leitor não serão percebidas.";
    }
    return text;
}

} // namespace kardiv
