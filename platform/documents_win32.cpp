// Windows: the shell opens the document and gives its own result. The shell library is loaded
// on the first document asked for, not with the program.
#include "documents.h"
#include "system_library_win32.h"
#include "wide_text.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

namespace kardiv {

DocumentOpening OpenDocument(const std::string& path, void* owner) {
    const auto open = SystemFunctionAs<decltype(&ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
    if (open == nullptr) {
        // The shell's own answer when it lacks the resources to start anything.
        return {0, path};
    }
    const HINSTANCE result = open(static_cast<HWND>(owner), nullptr, Wide(path).c_str(), nullptr,
                                  nullptr, SW_SHOWNORMAL);
    return {static_cast<int>(reinterpret_cast<INT_PTR>(result)), path};
}

} // namespace kardiv
