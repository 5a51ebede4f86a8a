/*
 * Implements TRegistry on the Windows registry API, with at most one key open per object. Both
 * open methods go through Change, which swaps in the new key only on success, and the reading and
 * writing methods work on that key. With no key open, reads return an empty or failure result,
 * while WriteString throws. A key is closed by the next successful open, by CloseKey or by the
 * destructor.
 */
#include "U_registry.h"
#include "wide_text.h"

#include <vector>
#include <windows.h>

namespace kardiv {

namespace {

class TWinRegistry : public TRegistry {
public:
    // Virtual dispatch does not reach derived classes from a destructor; the qualified name makes
    // that plain.
    ~TWinRegistry() override { TWinRegistry::CloseKey(); }

    bool OpenKey(const std::string& path, bool canCreate) override {
        HKEY key = nullptr;
        const std::string sub = SubPath(path);
        const LONG result =
            canCreate
                ? RegCreateKeyExA(Base(path), sub.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr)
                : RegOpenKeyExA(Base(path), sub.c_str(), 0, KEY_ALL_ACCESS, &key);
        return Change(result, key, true);
    }

    bool OpenKeyReadOnly(const std::string& path) override {
        HKEY key = nullptr;
        const LONG result = RegOpenKeyExA(Base(path), SubPath(path).c_str(), 0, KEY_READ, &key);
        return Change(result, key, false);
    }

    // The wide call: the ANSI one hands back the system code page, not UTF-8, so an accented
    // friendly name would come out as replacement characters.
    std::string ReadString(const std::string& name) override {
        const std::wstring wideName = Wide(name);
        DWORD type = 0;
        DWORD size = 0;
        if (!current || RegQueryValueExW(current, wideName.c_str(), nullptr, &type, nullptr,
                                         &size) != ERROR_SUCCESS) {
            return "";
        }
        if (type != REG_SZ && type != REG_EXPAND_SZ) {
            throw ERegistryError("Invalid registry data type: \"" + name + "\"");
        }
        // The size is in bytes, and the extra element stays zero so that Utf8 finds an end: 10
        // stored bytes without a zero give five characters and the terminator.
        std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
        if (RegQueryValueExW(current, wideName.c_str(), nullptr, &type,
                             reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS) {
            return "";
        }
        return Utf8(text.data()); // the stored text may or may not carry its zero
    }

    int GetDataSize(const std::string& name) override {
        DWORD size = 0;
        if (!current || RegQueryValueExA(current, name.c_str(), nullptr, nullptr, nullptr, &size) !=
                            ERROR_SUCCESS) {
            return -1;
        }
        return static_cast<int>(size);
    }

    // A value larger than the buffer counts as a failure and gives 0, not its first part, so the
    // buffer should be sized with GetDataSize.
    int ReadBinaryData(const std::string& name, void* buffer, int size) override {
        DWORD got = static_cast<DWORD>(size);
        if (!current || size <= 0 ||
            RegQueryValueExA(current, name.c_str(), nullptr, nullptr, static_cast<BYTE*>(buffer),
                             &got) != ERROR_SUCCESS) {
            return 0;
        }
        return static_cast<int>(got);
    }

    void WriteString(const std::string& name, const std::string& value) override {
        const std::wstring text = Wide(value);
        // The byte count includes the closing zero, as REG_SZ expects: "7" is stored as 4 bytes.
        if (!current || RegSetValueExW(current, Wide(name).c_str(), 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(text.c_str()),
                                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) !=
                            ERROR_SUCCESS) {
            throw ERegistryError("Failed to set data for value \"" + name + "\"");
        }
    }

    void CloseKey() override {
        if (current) {
            if (writable) {
                RegFlushKey(current);
            }
            RegCloseKey(current);
            // Cleared so that a second call, such as the destructor's after an explicit CloseKey,
            // does nothing.
            current = nullptr;
        }
    }

private:
    // A leading backslash means a path from the root of HKEY_LOCAL_MACHINE; any other path is
    // relative to the open key, or to that root when none is open.
    HKEY Base(const std::string& path) const {
        return !path.empty() && path[0] == '\\' ? HKEY_LOCAL_MACHINE
               : current                        ? current
                                                : HKEY_LOCAL_MACHINE;
    }
    static std::string SubPath(const std::string& path) {
        return !path.empty() && path[0] == '\\' ? path.substr(1) : path;
    }
    bool Change(LONG result, HKEY key, bool forWriting) {
        if (result != ERROR_SUCCESS) {
            return false;
        }
        // The old key is closed only now: it may have been the base for opening the new one, and
        // after a failed open it stays current.
        CloseKey();
        current = key;
        writable = forWriting;
        return true;
    }

    HKEY current = nullptr;
    bool writable = false;
};

} // namespace

std::unique_ptr<TRegistry> CreateSystemRegistry() {
    return std::make_unique<TWinRegistry>();
}

} // namespace kardiv
