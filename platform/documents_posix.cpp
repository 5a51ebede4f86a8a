// Linux: the document looked for beside the program and in the package's documents folder too,
// then the desktop's opener, xdg-open, started and left to run; a helper thread collects it so
// that no finished opener lingers as a zombie.
#include "documents.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace kardiv {

int OpenDocument(const std::string& path, void* /*owner*/) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string local = LocateDocument(SlashedPath(path), self.parent_path());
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
