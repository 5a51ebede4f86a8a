// Port numbers: COMn names and, where the system has no COM names of its own, the device path
// each number stands for (the way Wine's dosdevices map comN to a tty).
#pragma once

#include <string>
#include <string_view>

namespace kardiv {

inline constexpr int FirstPort = 1;
inline constexpr int LastPort = 99;

bool IsPortNumber(int port);

// "COM9"; from port 10 on the name needs the device namespace prefix: "\\.\COM10".
std::string PortName(int port);

// The number a name such as "COM7", "com7" or "\\.\COM12" stands for; 0 for anything else.
int PortNumberFromName(std::string_view name);

// The device path behind port n; empty when n maps to nothing (the port is then absent).
void SetPortPath(int port, std::string path);
void ClearPortPath(int port);
std::string PortPath(int port);
// The port mapped to path, or 0.
int FindPortByPath(std::string_view path);

// The port number to open for what a user typed: a COM name gives its own number, a path
// already mapped gives its port, and any other path is mapped to the lowest port that maps
// nothing yet. 0 when the text is empty or every port is taken.
int UsePortPath(std::string_view path);

} // namespace kardiv
