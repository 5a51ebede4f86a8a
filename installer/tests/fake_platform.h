/*
 * Gives the installer tests a machine and a user made of plain public data. A test fills the state
 * and the fault members, hands both objects to an InstallSession, lets the run go through the
 * overridden calls and then reads the records of what happened. Because FakePlatform holds its
 * state by value, a copy is an independent machine: tests copy a prepared one for a further run,
 * or keep a copy to compare with afterwards.
 */
#pragma once

#include "installer_platform.h"

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kardiv {

// An in-memory Windows: files, folders, registry, processes and programs, with switches
// that make single operations fail. Paths are compared exactly.
class FakePlatform : public InstallerPlatform {
public:
    // Equality covers content and time, so comparing two files maps also catches a changed time
    // stamp.
    struct File {
        std::string content;
        long time = 0;
        bool operator==(const File&) const = default;
    };
    struct Started {
        std::string file;
        std::string parameters;
        bool wait;
    };

    // State.
    std::map<std::string, File> files;
    // The drive root stands in both spellings because paths are compared exactly: AddFolder
    // derives "C:" from "C:\x", while currentDirectory starts as "C:\".
    std::set<std::string> folders{"C:", "C:\\"};
    // Full key path, then value name, then data. A key without values is an entry with an empty
    // inner map.
    std::map<std::string, std::map<std::string, std::string>> registry;
    std::vector<std::string> processes;
    std::set<std::string> programsOnPath; // started by bare name through the shell's search
    std::optional<VersionInfo> version;
    // Three cases: true is 64-bit, false 32-bit, and nullopt a query that failed, which ends the
    // run in Detect.
    std::optional<bool> wow64 = true;
    // StartSequence takes this as the working folder, so it is where install.ini is looked for.
    std::string programFolder = "C:\\pkg\\Kardiv";
    std::string currentDirectory = "C:\\";

    // Faults.
    std::set<std::string> undeletable;
    // Blocks MakeDirectory, WriteWholeFile, CreateForWriting and SaveShortcut, so it takes
    // folders, files and links alike. AddFile, AddFolder and ShellCopy ignore it.
    std::set<std::string> uncreatable;
    // Blocks OpenForReading as well as StartProgram.
    std::set<std::string> unstartable;
    std::map<std::string, unsigned long> exitCodes; // program -> exit code (0 when absent)
    std::set<std::string> keepsRunning;             // processes that do not close when asked
    // Writes and deletes fail until MakeWritable; the shell's copy keeps the mark.
    std::set<std::string> readOnly;
    bool shellCopyFails = false;
    bool diskFull = false;      // the shell copy stops with its files made but empty
    bool otherRunHolds = false; // another install or uninstall holds the run lock
    // Makes CreateKey and DeleteKey fail; WriteString does not look at it.
    bool registryReadOnly = false;
    // Largest size in bytes that WriteChunk lets a file reach; the default is the highest value of
    // the type and so sets no limit in practice.
    std::size_t writeFailsAfter = static_cast<std::size_t>(-1);

    // What happened.
    std::vector<Started> started;
    std::vector<int> progress;
    std::string caption;
    std::string label;
    // Sizes passed to WriteChunk for whatever file, in call order, refused ones included.
    std::vector<std::size_t> chunkSizes;
    std::vector<std::string> deleteAtReboot;
    std::vector<std::string> shellDeletes;
    std::map<std::string, std::pair<std::string, std::string>> shortcuts; // link -> target, dir
    int pauses = 0;
    std::vector<unsigned> lockWaits; // the wait of each claim of the run lock

    // The default time of 1 differs from the 0 that a file made by CreateForWriting has until
    // CopyModificationTime is called.
    void AddFile(const std::string& path, const std::string& content, long time = 1);
    void AddFolder(const std::string& path);
    bool HasFile(const std::string& path) const { return files.count(path) != 0; }
    std::vector<std::string> FilesUnder(const std::string& folder) const;

    bool FileExists(const std::string& path) override;
    bool DirectoryExists(const std::string& path) override;
    std::string FullPath(const std::string& path) override;
    bool MakeDirectory(const std::string& path) override;
    bool RemoveEmptyDirectory(const std::string& path) override;
    bool ChangeDirectory(const std::string& path) override;
    std::optional<std::string> ReadWholeFile(const std::string& path) override;
    bool WriteWholeFile(const std::string& path, const std::string& bytes) override;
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
    std::vector<std::string> ProcessImageNames() override { return processes; }
    void AskToClose(const std::string& fileName) override;

    std::optional<std::vector<std::string>> SubkeyNames(const std::string& key) override;
    bool CreateKey(const std::string& key) override;
    std::optional<std::string> WriteString(const std::string& key, const std::string& name,
                                           const std::string& value) override;
    std::optional<std::string> ReadString(const std::string& key, const std::string& name) override;
    bool KeyOpens(const std::string& key) override { return registry.count(key) != 0; }
    KeyDeletion DeleteKey(const std::string& key) override;

    bool ClaimRunLock(unsigned waitMilliseconds) override;
    std::optional<VersionInfo> QueryVersion() override { return version; }
    std::optional<bool> Is64BitWindows() override { return wow64; }
    std::string WindowsFolder() override { return "C:\\Windows"; }
    // The same folder whatever wow64 says, so the 32-bit test finds its system file in SysWOW64
    // too.
    std::string SystemFolder() override { return "C:\\Windows\\SysWOW64"; }
    std::string NativeSystemFolder() override { return "C:\\Windows\\Sysnative"; }
    std::string ProgramFolder() override { return programFolder; }
    // One code has a text and the others give an empty string, which lets tests cover messages
    // with and without an explanation.
    std::string ErrorText(unsigned long code) override {
        return code == 5 ? "Acesso negado." : std::string();
    }
    void Pause(unsigned) override;

    void ShowProgress(int percent, const std::string& text) override;
    void ShowLabel(const std::string& text) override { label = text; }
    void SetHourglass(bool) override {}

    // Processes that end after this many pauses (the first instance of a hand-over).
    int processesEndAfterPauses = -1;

private:
    struct Open {
        std::string path;
        std::size_t position = 0;
        bool writing = false;
    };
    std::map<int, Open> open_;
    // Counts up without reusing numbers, so a closed handle cannot reach a file opened later.
    int nextHandle_ = 3;
};

// Answers questions from a queue (yes once it is empty) and records what was shown.
class FakeDialogs : public InstallerDialogs {
public:
    // Answers left over from one run are used by the next run with the same object.
    std::deque<Answer> answers;
    std::deque<std::string> folderChoices;
    // Grows until a test clears it, so an index counts from the last clearing and not from the
    // start of a run.
    std::vector<DialogSpec> asked;
    std::vector<std::string> messages;
    std::vector<std::string> infoBoxes;
    std::vector<std::vector<std::string>> reports;

    Answer Ask(const DialogSpec& dialog) override;
    void PlainMessage(const std::string& text) override { messages.push_back(text); }
    void InformationBox(const std::string& text) override { infoBoxes.push_back(text); }
    std::string ChooseFolder(const std::string& proposal) override;
    void ShowReport(const std::vector<std::string>& lines) override { reports.push_back(lines); }

    std::vector<std::string> AskedTexts() const;
};

} // namespace kardiv
