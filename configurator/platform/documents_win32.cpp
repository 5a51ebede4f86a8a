// Windows: the shell opens the document and gives its own result.
#include "documents.h"
#include "wide_text.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

namespace kardiv {

int OpenDocument(const std::string& path, void* owner) {
    const HINSTANCE result = ShellExecuteW(static_cast<HWND>(owner), nullptr, Wide(path).c_str(),
                                           nullptr, nullptr, SW_SHOWNORMAL);
    return static_cast<int>(reinterpret_cast<INT_PTR>(result));
}

} // namespace kardiv
