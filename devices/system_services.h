// Services of the system the device monitor leans on: the run-time binding of the device setup
// library and the administrator probe. The logic is portable; the Windows backend supplies the
// loader and the registry.
#pragma once

#include "U_registry.h"

#include <functional>

namespace kardiv {

// Binds a library once. Later calls answer whether the first binding succeeded; they never bind
// again, and a failed first binding is not reported as bound.
class TLibraryBinding {
public:
    bool Load(const std::function<bool()>& bind);
    int ReferenceCount() const { return referenceCount; }

private:
    int referenceCount = 0;
    bool bound = false;
};

inline constexpr const char* AdminProbeKey =
    "\\SYSTEM\\ControlSet001\\Control\\Session Manager\\Environment";
inline constexpr const char* AdminProbeValue = "QV_Adm";

// Writes the drawn number into the probe value and reads it back: only an elevated program can
// write there. Registry errors pass to the caller.
bool ProbeAdmin(const TRegistryFactory& registry, int drawn);

// Windows backend: "SetupApi.dll" bound by name, and the probe on the system's registry with a
// number drawn from 0 to 9999.
bool Load_SetupApi();
bool Is_Admin();

} // namespace kardiv
