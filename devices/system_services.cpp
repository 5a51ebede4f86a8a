/*
 * Shares one library binding among its callers, and tests for administrator rights by writing a
 * number to the registry and reading it back.
 */
#include "system_services.h"

#include <string>

namespace kardiv {

bool TLibraryBinding::Load(const std::function<bool()>& bind) {
    // Only the first call runs bind; later calls get its remembered result, even a failure.
    if (++referenceCount > 1) {
        return bound;
    }
    bound = bind();
    return bound;
}

bool ProbeAdmin(const TRegistryFactory& registry, int drawn) {
    const std::string written = std::to_string(drawn);
    {
        auto key = registry();
        if (key->OpenKey(AdminProbeKey, true)) {
            key->WriteString(AdminProbeValue, written);
        }
        key->CloseKey();
    }
    // Stays "-1" when the key does not open, so drawn must be some other number for the comparison
    // to mean anything.
    std::string read = "-1";
    {
        auto key = registry();
        if (key->OpenKeyReadOnly(AdminProbeKey)) {
            read = key->ReadString(AdminProbeValue);
        }
        key->CloseKey();
    }
    return read == written;
}

} // namespace kardiv
