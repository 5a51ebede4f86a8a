#include "win32_platform.h"

#include "install_window.h"
#include "win32_text.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <tlhelp32.h>

namespace kardiv {

namespace {
// GetExitCodeProcess reports this instead of an exit code while the process runs.
constexpr DWORD kStillActive = 259;

bool IsSixtyFourBitProcess() {
    return sizeof(void*) == 8;
}

// SHFileOperationW reads a list of paths that ends with an additional NUL; a missing one would
// make it read on past the text. Callers keep the string in a variable because the operation holds
// only a pointer.
std::wstring DoubleNulList(const std::string& path) {
    return ToWide(path) + std::wstring(2, L'\0');
}

DWORD Attributes(const std::string& path) {
    return GetFileAttributesW(ToWide(path).c_str());
}

// The shell reports a full disk in its own codes, which differ between versions: a copy that
// leaves hardly a cluster free ran out of room.
bool NearlyFull(const std::string& folder) {
    ULARGE_INTEGER free{};
    constexpr ULONGLONG kCluster = 64 * 1024;
    return GetDiskFreeSpaceExW(ToWide(folder).c_str(), &free, nullptr, nullptr) &&
           free.QuadPart < kCluster;
}

// The shell's delete and DeleteFile refuse a read-only file; a folder's mark only keeps Explorer
// from customising it and stays.
void MakeTreeWritable(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (attributes & FILE_ATTRIBUTE_READONLY) {
            SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
        }
        return;
    }
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        std::wstring name = found.cFileName;
        // A link to a folder elsewhere is removed as a link: what it points at is not the
        // package's.
        bool link = found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
        if (name != L"." && name != L".." && !link) {
            MakeTreeWritable(path + L"\\" + name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Global: an install started in another session of the machine writes the same system folders
// and the same uninstall entries.
constexpr const wchar_t* kRunLockName = L"Global\\TavoInstallRun";
} // namespace

// Handles what is already queued and returns without waiting for more.
void ProcessPendingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

Win32Platform::Win32Platform(HWND window, bool unattended)
    : window_(window), unattended_(unattended) {}

// A directory of that name does not count as a file, and a path whose attributes cannot be read
// counts as missing.
bool Win32Platform::FileExists(const std::string& path) {
    DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32Platform::DirectoryExists(const std::string& path) {
    DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string Win32Platform::FullPath(const std::string& path) {
    auto wide = ToWide(path);
    // The first call returns the size with the terminating NUL, the second the length without it:
    // for `C:\a` that is 5, then 4.
    DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return path;
    }
    std::wstring full(size, L'\0');
    DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    // A length that no longer fits means the result grew between the two calls; the path is then
    // returned as given.
    if (length == 0 || length >= size) {
        return path;
    }
    full.resize(length);
    return ToUtf8(full);
}

bool Win32Platform::MakeDirectory(const std::string& path) {
    return CreateDirectoryW(ToWide(path).c_str(), nullptr) != 0;
}

bool Win32Platform::RemoveEmptyDirectory(const std::string& path) {
    return RemoveDirectoryW(ToWide(path).c_str()) != 0;
}

bool Win32Platform::ChangeDirectory(const std::string& path) {
    return SetCurrentDirectoryW(ToWide(path).c_str()) != 0;
}

// Collects the file in chunks of 8192 bytes and converts from ANSI only at the end, so a multibyte
// character split between chunks stays intact. An empty file gives an empty string, not nullopt.
std::optional<std::string> Win32Platform::ReadWholeFile(const std::string& path) {
    int handle = OpenForReading(path);
    if (handle < 0) {
        return std::nullopt;
    }
    std::string content;
    char buffer[8192];
    long count = 0;
    while ((count = ReadChunk(handle, buffer, sizeof buffer)) > 0) {
        content.append(buffer, static_cast<std::size_t>(count));
    }
    CloseFile(handle);
    // The loop ends on 0 at the end of the file and on -1 after an error; a partly read file is
    // not returned.
    if (count < 0) {
        return std::nullopt;
    }
    return AnsiToUtf8(content);
}

// `bytes` is UTF-8 text and is stored as ANSI, the reverse of ReadWholeFile. An existing file is
// emptied on opening, so a failed write does not bring its old content back.
bool Win32Platform::WriteWholeFile(const std::string& path, const std::string& bytes) {
    int handle = CreateForWriting(path);
    if (handle < 0) {
        return false;
    }
    auto ansi = Utf8ToAnsi(bytes);
    bool ok = WriteChunk(handle, ansi.data(), ansi.size());
    CloseFile(handle);
    return ok;
}

// Sharing allows other readers only: opening fails while another program has the file open for
// writing.
int Win32Platform::OpenForReading(const std::string& path) {
    HANDLE file = CreateFileW(ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return -1;
    }
    files_[nextHandle_] = file;
    return nextHandle_++;
}

// No sharing, so nobody else can open the file until CloseFile. A read-only file fails here until
// MakeWritable has cleared it.
int Win32Platform::CreateForWriting(const std::string& path) {
    HANDLE file = CreateFileW(ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return -1;
    }
    files_[nextHandle_] = file;
    return nextHandle_++;
}

// Returns the bytes read, 0 at the end of the file and -1 on failure, so callers must test the
// sign before using the count.
long Win32Platform::ReadChunk(int handle, char* buffer, std::size_t size) {
    DWORD read = 0;
    if (!ReadFile(files_.at(handle), buffer, static_cast<DWORD>(size), &read, nullptr)) {
        return -1;
    }
    return static_cast<long>(read);
}

bool Win32Platform::WriteChunk(int handle, const char* buffer, std::size_t size) {
    DWORD written = 0;
    // A write that stores fewer bytes than asked counts as failed.
    return WriteFile(files_.at(handle), buffer, static_cast<DWORD>(size), &written, nullptr) &&
           written == size;
}

// `to` must come from CreateForWriting, as setting times needs write access. A failure is not
// reported; the target then keeps its own time.
void Win32Platform::CopyModificationTime(int from, int to) {
    FILETIME written;
    if (GetFileTime(files_.at(from), nullptr, nullptr, &written)) {
        SetFileTime(files_.at(to), nullptr, nullptr, &written);
    }
}

void Win32Platform::CloseFile(int handle) {
    CloseHandle(files_.at(handle));
    // With the entry gone, later use of the number throws instead of reaching a system handle that
    // Windows may have given out again.
    files_.erase(handle);
}

bool Win32Platform::RemoveFile(const std::string& path) {
    return DeleteFileW(ToWide(path).c_str()) != 0;
}

void Win32Platform::MakeWritable(const std::string& path) {
    MakeTreeWritable(ToWide(path));
}

void Win32Platform::DeleteAtReboot(const std::string& path) {
    // A null destination means deletion. The request needs administrator rights, and its result is
    // not passed on.
    MoveFileExW(ToWide(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

CopyResult Win32Platform::ShellCopy(const std::string& source, const std::string& destination,
                                    bool quiet) {
    auto from = DoubleNulList(source);
    auto to = DoubleNulList(destination);
    SHFILEOPSTRUCTW operation{};
    operation.hwnd = window_;
    operation.wFunc = FO_COPY;
    operation.pFrom = from.c_str();
    operation.pTo = to.c_str();
    if (quiet) {
        operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_NOCONFIRMMKDIR;
    }
    int result = SHFileOperationW(&operation);
    // Wine's shell reports a copy whose files ran out of room as done, with the files cut short.
    if (result == ERROR_DISK_FULL || result == ERROR_HANDLE_DISK_FULL || NearlyFull(destination)) {
        return CopyResult::DiskFull;
    }
    return result == 0 && !operation.fAnyOperationsAborted ? CopyResult::Done : CopyResult::Failed;
}

// Without FOF_ALLOWUNDO the files do not go to the recycle bin, and no confirmation is asked, so
// the path must be right before this call.
bool Win32Platform::ShellDelete(const std::string& path, bool showProgress) {
    auto from = DoubleNulList(path);
    SHFILEOPSTRUCTW operation{};
    operation.hwnd = showProgress ? window_ : nullptr;
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_NOCONFIRMATION | (showProgress ? 0 : FOF_SILENT);
    if (unattended_) {
        operation.fFlags |= FOF_NOERRORUI;
    }
    return SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
}

// If the folder cannot be determined the buffer stays empty and so does the result.
std::string Win32Platform::ShellFolderPath(int csidl, bool create) {
    wchar_t path[MAX_PATH] = L"";
    SHGetSpecialFolderPathW(nullptr, path, csidl, create);
    return ToUtf8(path);
}

// Needs COM initialized on this thread, which WinMain does. The link is filled in through
// IShellLinkW and written through IPersistFile, a second interface of the same object; each one
// obtained must be released.
bool Win32Platform::SaveShortcut(const std::string& target, const std::string& workingDirectory,
                                 const std::string& linkPath) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link)))) {
        return false;
    }
    link->SetPath(ToWide(target).c_str());
    link->SetWorkingDirectory(ToWide(workingDirectory).c_str());
    IPersistFile* file = nullptr;
    bool saved = false;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        saved = SUCCEEDED(file->Save(ToWide(linkPath).c_str(), TRUE));
        file->Release();
    }
    link->Release();
    return saved;
}

std::optional<unsigned long> Win32Platform::StartProgram(const std::string& file,
                                                         const std::string& parameters,
                                                         const std::string& directory, bool wait) {
    // `info` stores bare pointers, so the converted strings have to live until ShellExecuteExW
    // returns.
    auto wideFile = ToWide(file);
    auto wideParameters = ToWide(parameters);
    auto wideDirectory = ToWide(directory);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // Unattended, a missing program must end the run with its error, not wait behind the
    // shell's own "not found" box.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | (unattended_ ? SEE_MASK_FLAG_NO_UI : 0);
    info.hwnd = window_;
    info.lpFile = wideFile.c_str();
    info.lpParameters = wideParameters.c_str();
    info.lpDirectory = wideDirectory.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) {
        return std::nullopt;
    }
    ::Sleep(100);
    ProcessPendingMessages();
    DWORD code = kStillActive;
    // Ends when the program exits or the installer window is closing. In the second case `code` is
    // still kStillActive and that value is returned.
    while (wait && info.hProcess && GetExitCodeProcess(info.hProcess, &code) &&
           code == kStillActive && !InstallWindowClosing()) {
        // The window stays responsive; the short wait keeps a core free for the program.
        MsgWaitForMultipleObjects(1, &info.hProcess, FALSE, 50, QS_ALLINPUT);
        // The wait also wakes up for input; the queue must be emptied here or the window would
        // freeze while the program runs.
        ProcessPendingMessages();
    }
    // Closing leaves the value in `info.hProcess` unchanged, so the return below can still test
    // whether there was a process.
    if (info.hProcess) {
        CloseHandle(info.hProcess);
    }
    // A document opened in a program already running gives no process to wait for.
    return wait && info.hProcess ? code : 0;
}

// Gives bare names such as `notepad.exe`, without folders, and one entry per process, so names can
// repeat. If no snapshot can be taken the list is empty.
std::vector<std::string> Win32Platform::ProcessImageNames() {
    std::vector<std::string> names;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return names;
    }
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the structure's size is filled in.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        names.push_back(ToUtf8(entry.szExeFile));
    }
    CloseHandle(snapshot);
    return names;
}

namespace {
// Carries the process ids through the single LPARAM that EnumWindows hands on.
struct Closing {
    std::vector<DWORD> processes;
};

BOOL CALLBACK CloseIfOwned(HWND window, LPARAM data) {
    auto* closing = reinterpret_cast<Closing*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    for (DWORD process : closing->processes) {
        if (owner == process && IsWindowVisible(window)) {
            // Posted rather than sent, so a program that does not respond cannot block the
            // installer.
            PostMessageW(window, WM_CLOSE, 0, 0);
        }
    }
    // TRUE continues the enumeration; one process may have several visible windows, and each gets
    // the request.
    return TRUE;
}
} // namespace

// Collects the ids of all processes with this image name, then asks their visible top-level
// windows to close. It does not wait, and a program may refuse or ask its user first, so callers
// have to check again whether it is still running.
void Win32Platform::AskToClose(const std::string& fileName) {
    Closing closing;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    auto wanted = ToWide(fileName);
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        // Compared without regard to case, like Windows file names.
        if (lstrcmpiW(entry.szExeFile, wanted.c_str()) == 0) {
            closing.processes.push_back(entry.th32ProcessID);
        }
    }
    CloseHandle(snapshot);
    EnumWindows(CloseIfOwned, reinterpret_cast<LPARAM>(&closing));
}

// Keeps two cases apart: nullopt for a key that does not open, an empty list for a key without
// subkeys.
std::optional<std::vector<std::string>> Win32Platform::SubkeyNames(const std::string& key) {
    HKEY handle;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ToWide(key).c_str(), 0, KEY_READ, &handle) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        // Reset in each round because the call overwrites it with the name's length without NUL.
        // The 256 characters hold the longest key name allowed, 255, and its NUL.
        DWORD length = std::size(name);
        if (RegEnumKeyExW(handle, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        names.push_back(ToUtf8(std::wstring(name, length)));
    }
    RegCloseKey(handle);
    return names;
}

// Also creates missing parent keys; a key that already exists is opened and counts as success.
bool Win32Platform::CreateKey(const std::string& key) {
    HKEY handle;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, ToWide(key).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                        &handle, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(handle);
    return true;
}

std::optional<std::string> Win32Platform::WriteString(const std::string& key,
                                                      const std::string& name,
                                                      const std::string& value) {
    HKEY handle;
    // Opens but does not create, so the key must exist already, for instance through CreateKey.
    LONG result = RegOpenKeyExW(HKEY_LOCAL_MACHINE, ToWide(key).c_str(), 0, KEY_SET_VALUE, &handle);
    if (result == ERROR_SUCCESS) {
        auto wide = ToWide(value);
        // The size is in bytes and includes the NUL: `abc` is stored as (3 + 1) * 2 = 8.
        result = RegSetValueExW(handle, ToWide(name).c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(wide.c_str()),
                                static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(handle);
    }
    if (result == ERROR_SUCCESS) {
        return std::nullopt;
    }
    return SystemErrorText(static_cast<DWORD>(result));
}

std::optional<std::string> Win32Platform::ReadString(const std::string& key,
                                                     const std::string& name) {
    // RegGetValueW would do this in one call, but Windows XP has no such function.
    HKEY handle;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ToWide(key).c_str(), 0, KEY_QUERY_VALUE, &handle) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    wchar_t value[1024];
    DWORD type = 0;
    // Leaves 2046 bytes, or 1023 characters; a longer value makes the query fail and gives
    // nullopt.
    DWORD size = sizeof value - sizeof(wchar_t); // room for a NUL the value may lack
    LONG result = RegQueryValueExW(handle, ToWide(name).c_str(), nullptr, &type,
                                   reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(handle);
    if (result != ERROR_SUCCESS || type != REG_SZ) {
        return std::nullopt;
    }
    // The stored size may or may not include a NUL. For `abc` with one, 8 bytes give 4 characters
    // and the cut at the first NUL leaves 3; without any, `find` returns npos and the whole text
    // is kept.
    std::wstring text(value, size / sizeof(wchar_t));
    return ToUtf8(text.substr(0, text.find(L'\0')));
}

bool Win32Platform::KeyOpens(const std::string& key) {
    HKEY handle;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ToWide(key).c_str(), 0, KEY_READ, &handle) !=
        ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(handle);
    return true;
}

KeyDeletion Win32Platform::DeleteKey(const std::string& key) {
    if (!KeyOpens(key)) {
        return KeyDeletion::NotOpened;
    }
    // RegDeleteKeyW refuses a key that still has subkeys, so those must be deleted first or the
    // result is Failed.
    return RegDeleteKeyW(HKEY_LOCAL_MACHINE, ToWide(key).c_str()) == ERROR_SUCCESS
               ? KeyDeletion::Deleted
               : KeyDeletion::Failed;
}

bool Win32Platform::ClaimRunLock(unsigned waitMilliseconds) {
    if (runLock_ == nullptr) {
        runLock_ = CreateMutexW(nullptr, FALSE, kRunLockName);
    }
    if (runLock_ == nullptr) {
        return false;
    }
    // Abandoned: its holder ended without letting it go, so the claim is this process's now.
    DWORD waited = WaitForSingleObject(runLock_, waitMilliseconds);
    return waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

std::optional<VersionInfo> Win32Platform::QueryVersion() {
    OSVERSIONINFOEXA info{};
    info.dwOSVersionInfoSize = sizeof info;
    // Windows checks the size field to tell which structure it was given, so the layout must not
    // change with compiler settings.
    static_assert(sizeof(OSVERSIONINFOEXA) == 156);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) {
        return std::nullopt;
    }
#pragma GCC diagnostic pop
    return VersionInfo{info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion,
                       info.wProductType, info.szCSDVersion};
}

// A 64-bit process proves a 64-bit system. A 32-bit one asks whether it runs under WOW64, and
// nullopt means that the question itself failed.
std::optional<bool> Win32Platform::Is64BitWindows() {
    if (IsSixtyFourBitProcess()) {
        return true;
    }
    using IsWow64Fn = BOOL(WINAPI*)(HANDLE, PBOOL);
    auto query = reinterpret_cast<IsWow64Fn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "IsWow64Process")));
    // A Windows without this function has no WOW64, so it is a 32-bit one.
    if (!query) {
        return false;
    }
    BOOL wow64 = FALSE;
    if (!query(GetCurrentProcess(), &wow64)) {
        return std::nullopt;
    }
    return wow64 != FALSE;
}

std::string Win32Platform::WindowsFolder() {
    wchar_t path[256] = L"";
    GetWindowsDirectoryW(path, std::size(path));
    return ToUtf8(path);
}

std::string Win32Platform::SystemFolder() {
    wchar_t path[256] = L"";
    // A 64-bit process sees the 64-bit system folder as "System32"; the 32-bit files go to
    // the folder that 32-bit programs see by that name.
    if (IsSixtyFourBitProcess()) {
        GetSystemWow64DirectoryW(path, std::size(path));
    } else {
        GetSystemDirectoryW(path, std::size(path));
    }
    return ToUtf8(path);
}

// For a 32-bit process Windows redirects `System32` to the 32-bit folder; the `Sysnative` alias
// gets past that.
std::string Win32Platform::NativeSystemFolder() {
    if (IsSixtyFourBitProcess()) {
        wchar_t path[256] = L"";
        GetSystemDirectoryW(path, std::size(path));
        return ToUtf8(path);
    }
    // The alias exists only on 64-bit Windows, so check Is64BitWindows first. `C:\Windows` becomes
    // `C:\Windows\Sysnative`.
    return (WindowsFolder() + "\\Sysnative").substr(0, 255);
}

std::string Win32Platform::ProgramFolder() {
    std::wstring path(32768, L'\0');
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    // Cuts at the last backslash and drops it too: `C:\Setup\a.exe` gives `C:\Setup`.
    return ToUtf8(path.substr(0, path.find_last_of(L'\\')));
}

std::string Win32Platform::ErrorText(unsigned long code) {
    auto text = SystemErrorText(static_cast<DWORD>(code));
    // `rfind` from position 0 is a test for the beginning of the text; a message starting with
    // `Erro ` is returned as empty.
    return text.rfind("Erro ", 0) == 0 ? std::string() : text;
}

void Win32Platform::Pause(unsigned milliseconds) {
    ::Sleep(milliseconds);
}

void Win32Platform::ShowProgress(int percent, const std::string& caption) {
    HWND bar = GetDlgItem(window_, kProgressBarId);
    SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    // Paints the bar at once, because the installer works on the window's thread and may not get
    // back to a message loop soon.
    UpdateWindow(bar);
    SetWindowTextW(window_, ToWide(caption).c_str());
}

void Win32Platform::ShowLabel(const std::string& text) {
    SetWindowTextW(GetDlgItem(window_, kLabelId), ToWide(text).c_str());
}

void Win32Platform::SetHourglass(bool busy) {
    // Lasts only until the pointer's next move over a window, when that window sets its own
    // cursor.
    SetCursor(LoadCursor(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

} // namespace kardiv
