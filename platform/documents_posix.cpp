// Linux: the document looked for beside the program and in the package's documents folder too,
// then the desktop's opener, xdg-open.
#include "documents_posix.h"

#include "documents.h"

#include <cerrno>
#include <future>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace kardiv {
namespace {

int ShellResult(int status) {
    if (!WIFEXITED(status)) {
        return DocumentAssociationIncomplete;
    }
    switch (WEXITSTATUS(status)) {
    case 0:
        return DocumentOpened;
    case 2:
        return DocumentFileNotFound;
    case 3:
        return DocumentNoAssociation;
    case 5:
        return DocumentAccessDenied;
    default:
        return DocumentAssociationIncomplete;
    }
}

} // namespace

int RunDesktopOpener(const std::string& file, std::chrono::milliseconds failureWait) {
    char program[] = "xdg-open";
    std::string argument = file;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        return DocumentNoAssociation;
    }
    std::promise<int> ended;
    std::future<int> status = ended.get_future();
    std::thread([pid, ended = std::move(ended)]() mutable {
        int code = 0;
        while (waitpid(pid, &code, 0) < 0 && errno == EINTR) {
        }
        ended.set_value(code);
    }).detach();
    if (status.wait_for(failureWait) != std::future_status::ready) {
        return DocumentOpened;
    }
    return ShellResult(status.get());
}

DocumentOpening OpenDocument(const std::string& path, void* /*owner*/) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::string local = LocateDocument(SlashedPath(path), self.parent_path());
    const int result =
        DocumentOpenResult(local, [&local] { return RunDesktopOpener(local, DesktopOpenerWait); });
    return {result, std::move(local)};
}

} // namespace kardiv
