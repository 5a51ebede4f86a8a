// The Linux opener on its own, for a document that is there: xdg-open, started and waited for at
// most failureWait. Its statuses become the shell's results as OpenDocument gives them; an opener
// still running by then counts as opened, and a helper thread collects it whenever it ends, so
// that no finished opener lingers as a zombie.
#pragma once

#include <chrono>
#include <string>

namespace kardiv {

// xdg-open gives up within a tenth of a second, a third on a machine busy on every core; where it
// runs the viewer in its foreground, this is how long the window waits before it goes on.
inline constexpr std::chrono::milliseconds DesktopOpenerWait{1000};

int RunDesktopOpener(const std::string& file, std::chrono::milliseconds failureWait);

} // namespace kardiv
