#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kardiv {

enum class Answer { Ok, Cancel, Yes, No, Abort, Retry, Ignore, All, Help, YesToAll, NoToAll };
enum class DialogKind { Confirmation, Warning, Error, Information };
// What a question is about, so that an unattended run can look its answer up.
enum class Question {
    Install,
    Uninstall,
    InstallDir,
    Overwrite,
    Exec,
    Desktop,
    Start,
    StartUp,
    CloseProgram,
};

struct DialogButton {
    Answer answer;
    std::string caption; // empty: the platform's own caption
};

struct DialogSpec {
    Question question;
    std::string caption;
    std::string text;
    std::string subject; // the folder or file the question is about
    DialogKind kind;
    std::vector<DialogButton> buttons;
    Answer focused;
};

// The extended version record as the system fills it.
struct VersionInfo {
    std::uint32_t platformId = 0; // 1 Windows 9x, 2 NT
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint8_t productType = 0; // 1 workstation
    std::string servicePack;
};

constexpr int kCsidlDesktop = 0;
constexpr int kCsidlStartup = 7;
constexpr int kCsidlCommonPrograms = 23;
constexpr int kCsidlProgramFiles = 38;

enum class KeyDeletion { NotOpened, Failed, Deleted };
enum class CopyResult { Done, Failed, DiskFull };

// Everything the installer asks of the system. Registry paths are under HKEY_LOCAL_MACHINE,
// without a leading backslash. Paths are ANSI texts.
class InstallerPlatform {
public:
    virtual ~InstallerPlatform() = default;

    // Files and folders.
    virtual bool FileExists(const std::string& path) = 0;
    virtual bool DirectoryExists(const std::string& path) = 0;
    virtual std::string FullPath(const std::string& path) = 0;
    virtual bool MakeDirectory(const std::string& path) = 0;
    virtual bool RemoveEmptyDirectory(const std::string& path) = 0;
    virtual bool ChangeDirectory(const std::string& path) = 0;
    virtual std::optional<std::string> ReadWholeFile(const std::string& path) = 0;
    virtual bool WriteWholeFile(const std::string& path, const std::string& bytes) = 0;
    // Handles of open files; -1 when the file could not be opened or created.
    virtual int OpenForReading(const std::string& path) = 0;
    virtual int CreateForWriting(const std::string& path) = 0;
    virtual long ReadChunk(int handle, char* buffer, std::size_t size) = 0;
    virtual bool WriteChunk(int handle, const char* buffer, std::size_t size) = 0;
    virtual void CopyModificationTime(int from, int to) = 0;
    virtual void CloseFile(int handle) = 0;
    virtual bool RemoveFile(const std::string& path) = 0;
    // Clears the read-only mark a copy from a CD or a protected medium keeps: of the file, or of
    // every file in the folder and its subfolders.
    virtual void MakeWritable(const std::string& path) = 0;
    virtual void DeleteAtReboot(const std::string& path) = 0;

    // Shell.
    // Copies the folder source into the existing folder destination.
    virtual CopyResult ShellCopy(const std::string& source, const std::string& destination,
                                 bool quiet) = 0;
    virtual bool ShellDelete(const std::string& path, bool showProgress) = 0;
    virtual std::string ShellFolderPath(int csidl, bool create) = 0;
    virtual bool SaveShortcut(const std::string& target, const std::string& workingDirectory,
                              const std::string& linkPath) = 0;
    // parameters go to the command line as they stand. nullopt when the program could not be
    // started; otherwise its exit code once it has ended (with wait), 0 without wait.
    virtual std::optional<unsigned long> StartProgram(const std::string& file,
                                                      const std::string& parameters,
                                                      const std::string& directory, bool wait) = 0;
    virtual std::vector<std::string> ProcessImageNames() = 0;
    // Asks every process with that executable file name to close its windows, as a click on
    // their close buttons would.
    virtual void AskToClose(const std::string& fileName) = 0;

    // Registry.
    virtual std::optional<std::vector<std::string>> SubkeyNames(const std::string& key) = 0;
    virtual bool CreateKey(const std::string& key) = 0;
    // nullopt on success, otherwise the system's error text.
    virtual std::optional<std::string> WriteString(const std::string& key, const std::string& name,
                                                   const std::string& value) = 0;
    virtual std::optional<std::string> ReadString(const std::string& key,
                                                  const std::string& name) = 0;
    virtual bool KeyOpens(const std::string& key) = 0;
    virtual KeyDeletion DeleteKey(const std::string& key) = 0;

    // System.
    // One install or uninstall at a time on the machine: true once this process holds the
    // claim, which it keeps until it ends; false when another still holds it after the wait.
    virtual bool ClaimRunLock(unsigned waitMilliseconds) = 0;
    virtual std::optional<VersionInfo> QueryVersion() = 0;
    // nullopt when the system has the query but it fails.
    virtual std::optional<bool> Is64BitWindows() = 0;
    virtual std::string WindowsFolder() = 0;
    virtual std::string SystemFolder() = 0;       // where 32-bit system files go
    virtual std::string NativeSystemFolder() = 0; // where 64-bit system files go
    virtual std::string ProgramFolder() = 0;      // folder of the running exe, no backslash
    // What the system says an error or exit code means; empty when it does not know it.
    virtual std::string ErrorText(unsigned long code) = 0;
    virtual void Pause(unsigned milliseconds) = 0;

    // Main window.
    virtual void ShowProgress(int percent, const std::string& caption) = 0;
    virtual void ShowLabel(const std::string& text) = 0;
    virtual void SetHourglass(bool busy) = 0;
};

// Everything the installer asks or tells the person at the machine.
class InstallerDialogs {
public:
    virtual ~InstallerDialogs() = default;

    virtual Answer Ask(const DialogSpec& dialog) = 0;
    // The plain box with one OK button and the application title.
    virtual void PlainMessage(const std::string& text) = 0;
    virtual void InformationBox(const std::string& text) = 0;
    virtual std::string ChooseFolder(const std::string& proposal) = 0;
    virtual void ShowReport(const std::vector<std::string>& lines) = 0;
};

} // namespace kardiv
