/*
 * Copies single files through the platform's handles and deletes through the shell. A copy settles
 * the final target first, then whether an existing file may go, and only then opens both files and
 * moves the chunks. A "yes to all" answer is kept in the session and silences the question for
 * later copies. Failures in reading, writing or replacing are thrown as InstallError.
 */
#include "file_copy.h"

#include "localized_dialog.h"
#include "path_text.h"

#include <array>

namespace kardiv {

namespace {
constexpr std::size_t kChunk = 8192;

// False when the existing target is to be kept.
bool MayReplace(InstallSession& session, const std::string& target, bool force) {
    if (force || session.overwriteAll) {
        return true;
    }
    auto answer = LocalizedDialog(
        session.dialogs, Question::Overwrite, "Arquivo " + target + " já existe, sobreescrever?",
        target, DialogKind::Confirmation, {Answer::Yes, Answer::No, Answer::YesToAll});
    if (answer == Answer::YesToAll) {
        session.overwriteAll = true;
    }
    return answer == Answer::Yes || answer == Answer::YesToAll;
}

void CopyChunks(InstallerPlatform& platform, int from, int to, const std::string& source,
                const std::string& target) {
    std::array<char, kChunk> buffer;
    long count = 0;
    do {
        count = platform.ReadChunk(from, buffer.data(), buffer.size());
        if (count < 0) {
            throw InstallError{"Não consegue ler " + source};
        }
        // A short write would leave a truncated file that looks installed.
        if (!platform.WriteChunk(to, buffer.data(), static_cast<std::size_t>(count))) {
            throw InstallError{"Não consegue gravar " + target};
        }
    } while (static_cast<std::size_t>(count) == kChunk);
}

void CopyContent(InstallerPlatform& platform, const std::string& source,
                 const std::string& target) {
    int from = platform.OpenForReading(source);
    if (from < 0) {
        throw InstallError{"Não consegue abrir " + source};
    }
    int to = platform.CreateForWriting(target);
    if (to < 0) {
        platform.CloseFile(from);
        throw InstallError{"Não consegue criar " + target};
    }
    // Both handles are closed before the error goes on, but the partly written target stays on
    // disk for the caller to deal with.
    try {
        CopyChunks(platform, from, to, source, target);
    } catch (const InstallError&) {
        platform.CloseFile(from);
        platform.CloseFile(to);
        throw;
    }
    // The time is set after the last write, which would otherwise change it, and while both
    // handles are still open.
    platform.CopyModificationTime(from, to);
    platform.CloseFile(from);
    platform.CloseFile(to);
}
} // namespace

bool CopyOneFile(InstallSession& session, const std::string& source, const std::string& destination,
                 bool force, std::string* created) {
    auto& platform = session.platform;
    auto target = platform.FullPath(destination);
    if (platform.DirectoryExists(target)) {
        target.append("\\").append(FileNamePart(source));
    }
    if (!platform.FileExists(source)) {
        session.dialogs.InformationBox("Arquivo " + source + " não existe");
        return false;
    }
    // Noted before the removal below, after which a replaced file would look like a new one.
    bool existed = platform.FileExists(target);
    if (existed) {
        if (!MayReplace(session, target, force)) {
            // A file the user chose to keep counts as success, so the caller does not stop the
            // install.
            return true;
        }
        if (!platform.RemoveFile(target)) {
            throw InstallError{target + " em uso???, finalize todos os programas"};
        }
    }
    // Set before the copy starts, so the caller learns the path even if the copy throws.
    if (created && !existed) {
        *created = target;
    }
    CopyContent(platform, source, target);
    return true;
}

bool DeleteSilently(InstallSession& session, const std::string& path) {
    return session.platform.ShellDelete(path, false);
}

} // namespace kardiv
