#include "system_library_win32.h"

#include <string>
#include <windows.h>

namespace kardiv {

void (*SystemFunction(const wchar_t* library, const char* name))() {
    // LoadLibraryW hands back the same module on every call after the first.
    wchar_t folder[MAX_PATH] = L"";
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return nullptr;
    }
    const std::wstring path = std::wstring(folder) + L"\\" + library;
    HMODULE module = LoadLibraryW(path.c_str());
    if (module == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<void (*)()>(GetProcAddress(module, name));
}

} // namespace kardiv
