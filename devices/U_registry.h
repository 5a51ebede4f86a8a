// The registry accessor: one open key at a time under a root key. The device lookup, the
// friendly-name rewrite and the administrator probe go through it, so the lookup runs against the
// system's registry on Windows and against an in-memory one in tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace kardiv {

class ERegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TRegistry {
public:
    virtual ~TRegistry() = default; // closes the open key

    // A path that begins with a backslash is taken from the root, any other from the key open
    // now (from the root when none is). The opened key becomes the current one.
    virtual bool OpenKey(const std::string& path, bool canCreate) = 0;
    virtual bool OpenKeyReadOnly(const std::string& path) = 0;

    // Empty when the value is absent; ERegistryError "Invalid registry data type: \"name\"" when
    // it is neither a text nor an expandable text.
    virtual std::string ReadString(const std::string& name) = 0;
    // Size in bytes whatever the type; -1 when the value is absent.
    virtual int GetDataSize(const std::string& name) = 0;
    // Raw bytes whatever the type; the count read, 0 when absent.
    virtual int ReadBinaryData(const std::string& name, void* buffer, int size) = 0;
    // ERegistryError "Failed to set data for value \"name\"" when refused.
    virtual void WriteString(const std::string& name, const std::string& value) = 0;
    virtual void CloseKey() = 0;
};

using TRegistryFactory = std::function<std::unique_ptr<TRegistry>()>;

// The accessor on the local-machine root of the system's registry (Windows only).
std::unique_ptr<TRegistry> CreateSystemRegistry();

} // namespace kardiv
