// The device setup library's entry points, bound at run time by Load_SetupApi (absent until then,
// or when the library lacks them).
#pragma once

#include <string>

// clang-format off
#include <windows.h>
#include <setupapi.h>
// clang-format on

namespace kardiv {

struct TSetupApi {
    decltype(&SetupDiGetClassDevsA) GetClassDevsA = nullptr;
    decltype(&SetupDiEnumDeviceInterfaces) EnumDeviceInterfaces = nullptr;
    decltype(&SetupDiGetDeviceInterfaceDetailA) GetDeviceInterfaceDetailA = nullptr;
    decltype(&SetupDiDestroyDeviceInfoList) DestroyDeviceInfoList = nullptr;
    decltype(&SetupDiEnumDeviceInfo) EnumDeviceInfo = nullptr;
    decltype(&SetupDiSetClassInstallParamsA) SetClassInstallParamsA = nullptr;
    decltype(&SetupDiCallClassInstaller) CallClassInstaller = nullptr;
    decltype(&SetupDiGetDeviceRegistryPropertyA) GetDeviceRegistryPropertyA = nullptr;
};

const TSetupApi& SetupApi();

// A library loaded by its name (as wide characters) and an entry point of it.
HMODULE Load_Library(const std::string& name);
FARPROC Get_Proc(HMODULE library, const char* name);

} // namespace kardiv
