/*
 * Converts text between UTF-8 and UTF-16 with two system calls each way: the first measures the
 * result, the second fills a string of that size.
 */
#include "wide_text.h"

#include <windows.h>

namespace kardiv {

std::wstring Wide(std::string_view utf8) {
    // The system call fails on a zero length, so empty text returns early.
    if (utf8.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    // With an explicit length no terminator is counted: "ção" is 5 bytes in, 3 units out.
    std::wstring out(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), static_cast<int>(out.size()));
    return out;
}

std::string Utf8(std::wstring_view wide) {
    if (wide.empty()) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    std::string out(
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), static_cast<int>(out.size()),
                        nullptr, nullptr);
    return out;
}

} // namespace kardiv
