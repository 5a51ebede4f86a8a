#pragma once

#include "installer_platform.h"

#include <map>
#include <windows.h>

namespace kardiv {

// The installer's system calls on Windows, all with wide texts. The program is built for x86 (the
// package's copy) and x64; both put "[system32]" files into the 32-bit system folder.
class Win32Platform : public InstallerPlatform {
public:
    // unattended: the shell shows no error box of its own (nobody would close it).
    Win32Platform(HWND window, bool unattended);

    bool FileExists(const std::string& path) override;
    bool DirectoryExists(const std::string& path) override;
    std::string FullPath(const std::string& path) override;
    bool MakeDirectory(const std::string& path) override;
    bool RemoveEmptyDirectory(const std::string& path) override;
    bool ChangeDirectory(const std::string& path) override;
    std::optional<std::string> ReadWholeFile(const std::string& path) override;
    bool WriteWholeFile(const std::string& path, const std::string& bytes) override;
    // Both opening methods return a number above 0, or -1 on failure, which must not be passed on
    // to the other methods.
    int OpenForReading(const std::string& path) override;
    int CreateForWriting(const std::string& path) override;
    long ReadChunk(int handle, char* buffer, std::size_t size) override;
    bool WriteChunk(int handle, const char* buffer, std::size_t size) override;
    void CopyModificationTime(int from, int to) override;
    void CloseFile(int handle) override;
    bool RemoveFile(const std::string& path) override;
    void MakeWritable(const std::string& path) override;
    void DeleteAtReboot(const std::string& path) override;

    CopyResult ShellCopy(const std::string& source, const std::string& destination,
                         bool quiet) override;
    bool ShellDelete(const std::string& path, bool showProgress) override;
    std::string ShellFolderPath(int csidl, bool create) override;
    bool SaveShortcut(const std::string& target, const std::string& workingDirectory,
                      const std::string& linkPath) override;
    std::optional<unsigned long> StartProgram(const std::string& file,
                                              const std::string& parameters,
                                              const std::string& directory, bool wait) override;
    std::vector<std::string> ProcessImageNames() override;
    void AskToClose(const std::string& fileName) override;

    std::optional<std::vector<std::string>> SubkeyNames(const std::string& key) override;
    bool CreateKey(const std::string& key) override;
    // Here nullopt means success; a returned text is the system's error message.
    std::optional<std::string> WriteString(const std::string& key, const std::string& name,
                                           const std::string& value) override;
    // Gives nullopt for a missing value and also for any type other than REG_SZ.
    std::optional<std::string> ReadString(const std::string& key, const std::string& name) override;
    bool KeyOpens(const std::string& key) override;
    KeyDeletion DeleteKey(const std::string& key) override;

    bool ClaimRunLock(unsigned waitMilliseconds) override;
    std::optional<VersionInfo> QueryVersion() override;
    std::optional<bool> Is64BitWindows() override;
    std::string WindowsFolder() override;
    std::string SystemFolder() override;
    std::string NativeSystemFolder() override;
    std::string ProgramFolder() override;
    std::string ErrorText(unsigned long code) override;
    void Pause(unsigned milliseconds) override;

    void ShowProgress(int percent, const std::string& caption) override;
    void ShowLabel(const std::string& text) override;
    void SetHourglass(bool busy) override;

private:
    HWND window_;
    bool unattended_;
    std::map<int, HANDLE> files_;
    int nextHandle_ = 1;
    HANDLE runLock_ = nullptr;
};

// Lets the window repaint and answer while the installer works on its thread.
void ProcessPendingMessages();

} // namespace kardiv
