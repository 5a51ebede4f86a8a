// Linux: the desktop's opener, xdg-open, started and left to run; a helper thread collects it so
// that no finished opener lingers as a zombie.
#include "documents.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace kardiv {

int OpenDocument(const std::string& path, void* /*owner*/) {
    const std::string local = SlashedPath(path);
    return DocumentOpenResult(local, [&local] {
        char program[] = "xdg-open";
        std::string file = local;
        char* argv[] = {program, file.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
            return false;
        }
        std::thread([pid] {
            int status = 0;
            waitpid(pid, &status, 0);
        }).detach();
        return true;
    });
}

} // namespace kardiv
