#pragma once

#include <string>
#include <windows.h>

namespace kardiv {

// The installer's texts are in the ANSI code page, as its script and paths are.
std::wstring ToWide(const std::string& ansi);
std::string ToAnsi(const std::wstring& wide);
std::string SystemErrorText(DWORD error);

} // namespace kardiv
