// An in-memory registry behind the accessor interface, with the value types the lookup meets.
#pragma once

#include "U_registry.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kardiv {

enum class TValueType { Text, ExpandText, MultiText, Dword, Binary };

struct TMemoryValue {
    TValueType type = TValueType::Text;
    std::string bytes; // texts with their terminating zeros
};

struct TMemoryRegistryData {
    // Keys by full path from the root, compared ignoring case.
    std::map<std::string, std::map<std::string, TMemoryValue>> keys;
    bool elevated = true; // writes and key creation are refused otherwise

    void AddKey(const std::string& path);
    void SetText(const std::string& path, const std::string& name, const std::string& text);
    void SetMultiText(const std::string& path, const std::string& name, const std::string& texts);
    void SetDword(const std::string& path, const std::string& name, std::uint32_t value);
    std::optional<std::string> Text(const std::string& path, const std::string& name) const;
    TRegistryFactory Factory();
};

class TMemoryRegistry : public TRegistry {
public:
    explicit TMemoryRegistry(TMemoryRegistryData& store) : data(store) {}

    bool OpenKey(const std::string& path, bool canCreate) override;
    bool OpenKeyReadOnly(const std::string& path) override;
    std::string ReadString(const std::string& name) override;
    int GetDataSize(const std::string& name) override;
    int ReadBinaryData(const std::string& name, void* buffer, int size) override;
    void WriteString(const std::string& name, const std::string& value) override;
    void CloseKey() override { current.reset(); }

private:
    std::string Resolve(const std::string& path) const;
    const TMemoryValue* Find(const std::string& name) const;

    TMemoryRegistryData& data;
    std::optional<std::string> current;
    bool writable = false;
};

} // namespace kardiv
