/*
 * Imitates the registry in memory, so code that uses a registry can run without a real one. Keys
 * are held in a map under upper-case paths, each with its named values as a type and raw bytes.
 * Tests fill and inspect the map through TMemoryRegistryData, while the code under test opens a
 * key through TMemoryRegistry first and then reads or writes values in it. The elevated flag
 * decides whether keys open for writing.
 */
#include "memory_registry.h"

#include <cstring>

namespace kardiv {

namespace {

std::string Upper(std::string text) {
    // Folds ASCII letters only ('a' is 97, 'A' is 65), so paths match without regard to case.
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 32);
        }
    }
    return text;
}

} // namespace

void TMemoryRegistryData::AddKey(const std::string& path) {
    // The index alone creates the key; one that exists keeps its values.
    keys[Upper(path)];
}

void TMemoryRegistryData::SetText(const std::string& path, const std::string& name,
                                  const std::string& text) {
    // The terminator is stored with the text, so GetDataSize answers 3 for "ab".
    keys[Upper(path)][name] = {TValueType::Text, text + '\0'};
}

void TMemoryRegistryData::SetMultiText(const std::string& path, const std::string& name,
                                       const std::string& texts) {
    // One terminator ends the last text and a second ends the list; the caller puts those between
    // texts in.
    keys[Upper(path)][name] = {TValueType::MultiText, texts + '\0' + '\0'};
}

void TMemoryRegistryData::SetDword(const std::string& path, const std::string& name,
                                   std::uint32_t value) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    keys[Upper(path)][name] = {TValueType::Dword, bytes};
}

std::optional<std::string> TMemoryRegistryData::Text(const std::string& path,
                                                     const std::string& name) const {
    const auto key = keys.find(Upper(path));
    if (key == keys.end() || key->second.count(name) == 0) {
        return std::nullopt;
    }
    // Stops at the first zero byte, so a multi-text value yields only its first text.
    return key->second.at(name).bytes.c_str();
}

TRegistryFactory TMemoryRegistryData::Factory() {
    // The factory keeps a pointer to this object, which must outlive it.
    return [this] { return std::make_unique<TMemoryRegistry>(*this); };
}

std::string TMemoryRegistry::Resolve(const std::string& path) const {
    // A leading backslash starts at the root and is dropped. Other paths are added to the open
    // key: with SOFTWARE open, "Foo" becomes SOFTWARE\FOO.
    if (!path.empty() && path[0] == '\\') {
        return Upper(path.substr(1));
    }
    return Upper(current ? *current + "\\" + path : path);
}

bool TMemoryRegistry::OpenKey(const std::string& path, bool canCreate) {
    const std::string full = Resolve(path);
    // Without elevation even an existing key does not open for writing. A failed open leaves the
    // earlier key and its mode in place.
    if (!data.elevated || (data.keys.count(full) == 0 && !canCreate)) {
        return false;
    }
    data.keys[full];
    current = full;
    writable = true;
    return true;
}

bool TMemoryRegistry::OpenKeyReadOnly(const std::string& path) {
    const std::string full = Resolve(path);
    if (data.keys.count(full) == 0) {
        return false;
    }
    current = full;
    writable = false;
    return true;
}

const TMemoryValue* TMemoryRegistry::Find(const std::string& name) const {
    if (!current) {
        return nullptr;
    }
    // The lookup expects the key to exist, as both open methods set current only to a path in the
    // map.
    const auto& values = data.keys.at(*current);
    const auto it = values.find(name);
    return it == values.end() ? nullptr : &it->second;
}

std::string TMemoryRegistry::ReadString(const std::string& name) {
    const TMemoryValue* value = Find(name);
    // A missing value reads as empty text here, while GetDataSize answers -1 and ReadBinaryData 0.
    if (!value) {
        return "";
    }
    if (value->type != TValueType::Text && value->type != TValueType::ExpandText) {
        throw ERegistryError("Invalid registry data type: \"" + name + "\"");
    }
    return value->bytes.c_str();
}

int TMemoryRegistry::GetDataSize(const std::string& name) {
    const TMemoryValue* value = Find(name);
    return value ? static_cast<int>(value->bytes.size()) : -1;
}

int TMemoryRegistry::ReadBinaryData(const std::string& name, void* buffer, int size) {
    const TMemoryValue* value = Find(name);
    if (!value) {
        return 0;
    }
    // Copies no more than the buffer holds; a longer value is cut without an error.
    const int count = std::min(size, static_cast<int>(value->bytes.size()));
    std::memcpy(buffer, value->bytes.data(), static_cast<std::size_t>(count));
    return count;
}

void TMemoryRegistry::WriteString(const std::string& name, const std::string& value) {
    // A key opened read-only refuses the write by an exception, as does having no key open.
    if (!current || !writable) {
        throw ERegistryError("Failed to set data for value \"" + name + "\"");
    }
    data.keys[*current][name] = {TValueType::Text, value + '\0'};
}

} // namespace kardiv
