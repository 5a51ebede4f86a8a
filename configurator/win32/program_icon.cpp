#include "program_icon.h"

namespace kardiv {

void SetProgramIcons(WNDCLASSEXW& windowClass) {
    const HINSTANCE instance = windowClass.hInstance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    // Shared: loaded once for all the classes, at the size the system would pick for them.
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), LR_SHARED));
}

} // namespace kardiv
