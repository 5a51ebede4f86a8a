/*
 * Converts text between UTF-8, the ANSI code page and UTF-16 with the Win32 calls, and turns a
 * system error code into a message. UTF-16 is the hub: ANSI to UTF-8 and back each take two
 * conversions through it.
 */
#include "win32_text.h"

namespace kardiv {

namespace {
std::wstring Widen(UINT codePage, const std::string& text) {
    if (text.empty()) {
        return {};
    }
    int size = static_cast<int>(text.size());
    // Called without an output buffer, the function only returns the length needed; the second
    // call fills a string of exactly that size. The input size is passed explicitly, so no
    // terminator is counted.
    int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string Narrow(UINT codePage, const std::wstring& wide) {
    if (wide.empty()) {
        return {};
    }
    int size = static_cast<int>(wide.size());
    int length = WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}
} // namespace

std::wstring ToWide(const std::string& utf8) {
    return Widen(CP_UTF8, utf8);
}

std::string ToUtf8(const std::wstring& wide) {
    return Narrow(CP_UTF8, wide);
}

std::string AnsiToUtf8(const std::string& ansi) {
    return ToUtf8(Widen(CP_ACP, ansi));
}

std::string Utf8ToAnsi(const std::string& utf8) {
    return Narrow(CP_ACP, ToWide(utf8));
}

std::string SystemErrorText(DWORD error) {
    wchar_t* text = nullptr;
    // The system allocates the buffer and stores its address in text, hence the cast; LocalFree
    // releases it once the message has been copied.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message =
        length ? ToUtf8(std::wstring(text, length)) : "Erro " + std::to_string(error);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    return message;
}

} // namespace kardiv
