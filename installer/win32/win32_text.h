#pragma once

#include <string>
#include <windows.h>

namespace kardiv {

// Inside the program every text is UTF-8, so the Portuguese texts and the paths stay right on
// any system code page; the system is called with wide texts. Text files (the script, the
// answers file, the log, the report) stay in the ANSI code page on disk.
std::wstring ToWide(const std::string& utf8);
std::string ToUtf8(const std::wstring& wide);
std::string AnsiToUtf8(const std::string& ansi);
std::string Utf8ToAnsi(const std::string& utf8);
std::string SystemErrorText(DWORD error);

} // namespace kardiv
