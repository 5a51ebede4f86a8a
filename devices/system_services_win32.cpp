/*
 * Binds the device setup library at run time into one table for the whole process, and runs the
 * administrator probe on the system registry. Load_SetupApi passes BindSetupApi to a
 * TLibraryBinding, which runs it once; SetupApi then hands out the table it filled. Before that
 * the entries are null, so loading comes first.
 */
#include "system_services_win32.h"

#include "system_services.h"

#include <chrono>
#include <random>

namespace kardiv {

namespace {

TSetupApi setupApi;
TLibraryBinding setupApiBinding;

template <typename T> void Bind(HMODULE library, const char* name, T& entry) {
    // The step through void (*)() keeps compilers from warning about a cast between unrelated
    // function types.
    entry = reinterpret_cast<T>(reinterpret_cast<void (*)()>(Get_Proc(library, name)));
}

bool BindSetupApi() {
    const HMODULE library = Load_Library("SetupApi.dll");
    if (!library) {
        return false;
    }
    Bind(library, "SetupDiGetClassDevsA", setupApi.GetClassDevsA);
    Bind(library, "SetupDiEnumDeviceInterfaces", setupApi.EnumDeviceInterfaces);
    Bind(library, "SetupDiGetDeviceInterfaceDetailA", setupApi.GetDeviceInterfaceDetailA);
    Bind(library, "SetupDiDestroyDeviceInfoList", setupApi.DestroyDeviceInfoList);
    Bind(library, "SetupDiEnumDeviceInfo", setupApi.EnumDeviceInfo);
    Bind(library, "SetupDiSetClassInstallParamsA", setupApi.SetClassInstallParamsA);
    Bind(library, "SetupDiCallClassInstaller", setupApi.CallClassInstaller);
    Bind(library, "SetupDiGetDeviceRegistryPropertyA", setupApi.GetDeviceRegistryPropertyA);
    // True means only that the library was loaded. GetProcAddress gives null for a missing export,
    // so a single entry can still be null.
    return true;
}

} // namespace

const TSetupApi& SetupApi() {
    return setupApi;
}

HMODULE Load_Library(const std::string& name) {
    // Widens byte by byte, which fits ASCII names such as "SetupApi.dll".
    const std::wstring wide(name.begin(), name.end());
    return LoadLibraryW(wide.c_str());
}

FARPROC Get_Proc(HMODULE library, const char* name) {
    return GetProcAddress(library, name);
}

bool Load_SetupApi() {
    return setupApiBinding.Load(BindSetupApi);
}

bool Is_Admin() {
    std::mt19937 random(static_cast<std::mt19937::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count()));
    return ProbeAdmin(CreateSystemRegistry, std::uniform_int_distribution<int>(0, 9999)(random));
}

} // namespace kardiv
