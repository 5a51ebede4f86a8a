/*
 * Keeps a small Windows in maps and sets, so that a whole install can run without touching the
 * real machine. Files and folders live in separate collections, and the calls that create a file,
 * folder or link demand that the parent folder is already there. Fault sets and flags decide which
 * calls fail. Chunked copying goes through a table of handles: open or create first, then chunks
 * and time stamp, then close. The dialogs take their answers from queues, in the order the
 * questions come.
 */
#include "fake_platform.h"

#include "path_text.h"

#include <algorithm>

namespace kardiv {

namespace {
// True for anything below folder at whatever depth, but not for folder itself. The separator check
// keeps siblings apart: "C:\Tavo\a" is under "C:\Tavo", "C:\TavoX" is not.
bool IsUnder(const std::string& path, const std::string& folder) {
    // The length test has to come first, because it keeps the later index inside path.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '\\';
}
} // namespace

// Sets up a file together with its missing parent folders, ignoring the fault sets.
void FakePlatform::AddFile(const std::string& path, const std::string& content, long time) {
    AddFolder(FolderPart(path));
    files[path] = {content, time};
}

void FakePlatform::AddFolder(const std::string& path) {
    // For "C:\a\b" the loop adds "C:" and "C:\a"; the full path follows below.
    for (auto pos = path.find('\\'); pos != std::string::npos; pos = path.find('\\', pos + 1)) {
        folders.insert(path.substr(0, pos));
    }
    folders.insert(path);
}

// Collects files at any depth, in path order. The result is a copy, which lets ShellDelete and
// ShellCopy change the files map while they walk through it.
std::vector<std::string> FakePlatform::FilesUnder(const std::string& folder) const {
    std::vector<std::string> found;
    for (const auto& [path, file] : files) {
        if (IsUnder(path, folder)) {
            found.push_back(path);
        }
    }
    return found;
}

bool FakePlatform::FileExists(const std::string& path) {
    return HasFile(path);
}

bool FakePlatform::DirectoryExists(const std::string& path) {
    return folders.count(path) != 0;
}

// A colon as the second character marks an absolute path, which comes back untouched; anything
// else goes below currentDirectory. From "C:\pkg", "Kardiv" becomes "C:\pkg\Kardiv".
std::string FakePlatform::FullPath(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':') {
        return path;
    }
    return currentDirectory + "\\" + path;
}

// Makes one level at a time. A missing parent is a failure and so is a folder that exists already,
// so true means that this call made it.
bool FakePlatform::MakeDirectory(const std::string& path) {
    if (uncreatable.count(path) || folders.count(path) || !folders.count(FolderPart(path))) {
        return false;
    }
    folders.insert(path);
    return true;
}

bool FakePlatform::RemoveEmptyDirectory(const std::string& path) {
    for (const auto& folder : folders) {
        if (IsUnder(folder, path)) {
            return false;
        }
    }
    if (!FilesUnder(path).empty() || undeletable.count(path)) {
        return false;
    }
    return folders.erase(path) != 0;
}

bool FakePlatform::ChangeDirectory(const std::string& path) {
    if (!folders.count(path)) {
        return false;
    }
    currentDirectory = path;
    return true;
}

// An empty file yields an empty string and a missing one nullopt, which LoadInstallScript reports
// as a script problem.
std::optional<std::string> FakePlatform::ReadWholeFile(const std::string& path) {
    auto file = files.find(path);
    if (file == files.end()) {
        return std::nullopt;
    }
    return file->second.content;
}

bool FakePlatform::WriteWholeFile(const std::string& path, const std::string& bytes) {
    if (uncreatable.count(path) || readOnly.count(path) || !folders.count(FolderPart(path))) {
        return false;
    }
    files[path].content = bytes;
    return true;
}

// unstartable serves here too, as the way to make an existing file unreadable through a handle.
int FakePlatform::OpenForReading(const std::string& path) {
    if (!HasFile(path) || unstartable.count(path)) {
        return -1;
    }
    open_[nextHandle_] = {path, 0, false};
    return nextHandle_++;
}

int FakePlatform::CreateForWriting(const std::string& path) {
    if (uncreatable.count(path) || !folders.count(FolderPart(path))) {
        return -1;
    }
    // An existing file loses its content and time here, before the first chunk arrives, so a write
    // that fails later leaves a truncated file behind.
    files[path] = {};
    open_[nextHandle_] = {path, 0, true};
    return nextHandle_++;
}

// Continues from the position this handle has reached; 0 means the end. A 20000-byte file read
// 8192 at a time gives 8192, 8192, 3616 and then 0.
long FakePlatform::ReadChunk(int handle, char* buffer, std::size_t size) {
    auto& open = open_.at(handle);
    const auto& content = files.at(open.path).content;
    auto count = std::min(size, content.size() - open.position);
    content.copy(buffer, count, open.position);
    open.position += count;
    return static_cast<long>(count);
}

bool FakePlatform::WriteChunk(int handle, const char* buffer, std::size_t size) {
    auto& content = files.at(open_.at(handle).path).content;
    chunkSizes.push_back(size);
    // The limit applies to the size of one file, not to the sum of the writes. With
    // writeFailsAfter at 10000 a first chunk of 8192 is stored and a second refused, because 16384
    // would exceed it.
    if (content.size() + size > writeFailsAfter) {
        return false;
    }
    content.append(buffer, size);
    return true;
}

// Both handles must still be open, since at throws for an unknown one; CloseFile has to come
// afterwards.
void FakePlatform::CopyModificationTime(int from, int to) {
    files.at(open_.at(to).path).time = files.at(open_.at(from).path).time;
}

void FakePlatform::CloseFile(int handle) {
    open_.erase(handle);
}

bool FakePlatform::RemoveFile(const std::string& path) {
    if (undeletable.count(path) || readOnly.count(path)) {
        return false;
    }
    return files.erase(path) != 0;
}

void FakePlatform::MakeWritable(const std::string& path) {
    std::erase_if(readOnly, [&](const std::string& p) { return p == path || IsUnder(p, path); });
}

void FakePlatform::DeleteAtReboot(const std::string& path) {
    deleteAtReboot.push_back(path);
}

CopyResult FakePlatform::ShellCopy(const std::string& source, const std::string& destination,
                                   bool) {
    if (shellCopyFails || !folders.count(source) || !folders.count(FolderPart(destination))) {
        return CopyResult::Failed;
    }
    // As the shell does, a destination that is not there yet becomes the copy itself.
    auto target =
        folders.count(destination) ? destination + "\\" + FileNamePart(source) : destination;
    AddFolder(target);
    // Walks a snapshot, because AddFolder inserts into folders inside the loop.
    for (const auto& folder : std::set<std::string>(folders)) {
        if (IsUnder(folder, source)) {
            AddFolder(target + folder.substr(source.size()));
        }
    }
    for (const auto& path : FilesUnder(source)) {
        // A full disk leaves the copied files in place but empty and with time 0, so a failed copy
        // still has something to undo.
        files[target + path.substr(source.size())] = diskFull ? File{} : files[path];
        if (readOnly.count(path)) {
            readOnly.insert(target + path.substr(source.size()));
        }
    }
    return diskFull ? CopyResult::DiskFull : CopyResult::Done;
}

bool FakePlatform::ClaimRunLock(unsigned waitMilliseconds) {
    lockWaits.push_back(waitMilliseconds);
    return !otherRunHolds;
}

// Deletes a file or a folder tree. A fault on path itself stops everything; a fault on a file
// deeper down lets the others go, and the result is false although part of the tree is gone.
bool FakePlatform::ShellDelete(const std::string& path, bool) {
    shellDeletes.push_back(path);
    if (undeletable.count(path) || readOnly.count(path)) {
        return false;
    }
    if (files.erase(path)) {
        return true;
    }
    if (!folders.count(path)) {
        return false;
    }
    // As the shell does, a file in use stays with the folders that hold it; the rest goes.
    std::vector<std::string> kept;
    for (const auto& file : FilesUnder(path)) {
        if (undeletable.count(file) || readOnly.count(file)) {
            kept.push_back(file);
        } else {
            files.erase(file);
        }
    }
    // When "C:\a" is deleted with "C:\a\b\x" in use, "C:\a" and "C:\a\b" remain while "C:\a\c"
    // goes.
    std::erase_if(folders, [&](const std::string& f) {
        bool holdsKept = std::any_of(kept.begin(), kept.end(),
                                     [&](const std::string& file) { return IsUnder(file, f); });
        return (f == path || IsUnder(f, path)) && !holdsKept;
    });
    return kept.empty();
}

std::string FakePlatform::ShellFolderPath(int csidl, bool create) {
    static const std::map<int, std::string> paths{
        {kCsidlDesktop, "C:\\Users\\tec\\Desktop"},
        {kCsidlStartup, "C:\\Users\\tec\\Start Menu\\Programs\\Startup"},
        {kCsidlCommonPrograms, "C:\\ProgramData\\Start Menu\\Programs"},
        {kCsidlProgramFiles, "C:\\Program Files"}};
    auto path = paths.at(csidl);
    if (create) {
        AddFolder(path);
    }
    return path;
}

bool FakePlatform::SaveShortcut(const std::string& target, const std::string& workingDirectory,
                                const std::string& linkPath) {
    if (uncreatable.count(linkPath) || !folders.count(FolderPart(linkPath))) {
        return false;
    }
    shortcuts[linkPath] = {target, workingDirectory};
    // The link counts as a file too, so comparisons and deletions of files see it. Deleting that
    // file leaves the entry in shortcuts.
    files[linkPath] = {"lnk:" + target, 0};
    return true;
}

std::optional<unsigned long> FakePlatform::StartProgram(const std::string& file,
                                                        const std::string& parameters,
                                                        const std::string&, bool wait) {
    if (unstartable.count(file) || (!HasFile(file) && !programsOnPath.count(file))) {
        return std::nullopt;
    }
    started.push_back({file, parameters, wait});
    auto code = exitCodes.find(file);
    // A set exit code comes back when the caller waited; otherwise the result is 0.
    return wait && code != exitCodes.end() ? code->second : 0;
}

void FakePlatform::AskToClose(const std::string& fileName) {
    if (keepsRunning.count(fileName)) {
        return;
    }
    std::erase(processes, fileName);
}

std::optional<std::vector<std::string>> FakePlatform::SubkeyNames(const std::string& key) {
    if (!registry.count(key)) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (const auto& [path, values] : registry) {
        // The search starts behind the separator, so a further backslash means a deeper key: below
        // "A", "A\B" gives "B" and "A\B\C" is passed over.
        if (IsUnder(path, key) && path.find('\\', key.size() + 1) == std::string::npos) {
            names.push_back(path.substr(key.size() + 1));
        }
    }
    return names;
}

bool FakePlatform::CreateKey(const std::string& key) {
    if (registryReadOnly) {
        return false;
    }
    for (auto pos = key.find('\\'); pos != std::string::npos; pos = key.find('\\', pos + 1)) {
        // Indexing creates a missing parent key and leaves the values of an existing one alone.
        registry[key.substr(0, pos)];
    }
    registry[key];
    return true;
}

// The empty optional means success; a string is the error text. The key must have been created
// first.
std::optional<std::string> FakePlatform::WriteString(const std::string& key,
                                                     const std::string& name,
                                                     const std::string& value) {
    if (!registry.count(key)) {
        return "Falha ao gravar " + name;
    }
    registry[key][name] = value;
    return std::nullopt;
}

std::optional<std::string> FakePlatform::ReadString(const std::string& key,
                                                    const std::string& name) {
    auto found = registry.find(key);
    if (found == registry.end() || !found->second.count(name)) {
        return std::nullopt;
    }
    return found->second.at(name);
}

KeyDeletion FakePlatform::DeleteKey(const std::string& key) {
    if (!registry.count(key)) {
        return KeyDeletion::NotOpened;
    }
    if (registryReadOnly) {
        return KeyDeletion::Failed;
    }
    registry.erase(key);
    return KeyDeletion::Deleted;
}

void FakePlatform::Pause(unsigned) {
    // Nothing sleeps here. The pause whose number equals processesEndAfterPauses removes the last
    // process in the list; the default of -1 is not reached by counting up from 0.
    if (++pauses == processesEndAfterPauses && !processes.empty()) {
        processes.pop_back();
    }
}

void FakePlatform::ShowProgress(int percent, const std::string& text) {
    progress.push_back(percent);
    caption = text;
}

Answer FakeDialogs::Ask(const DialogSpec& dialog) {
    asked.push_back(dialog);
    if (answers.empty()) {
        return Answer::Yes;
    }
    auto answer = answers.front();
    answers.pop_front();
    return answer;
}

std::string FakeDialogs::ChooseFolder(const std::string& proposal) {
    // With nothing queued the proposal comes back, as if the user had kept the folder.
    if (folderChoices.empty()) {
        return proposal;
    }
    auto folder = folderChoices.front();
    folderChoices.pop_front();
    return folder;
}

std::vector<std::string> FakeDialogs::AskedTexts() const {
    std::vector<std::string> texts;
    for (const auto& dialog : asked) {
        texts.push_back(dialog.text);
    }
    return texts;
}

} // namespace kardiv
