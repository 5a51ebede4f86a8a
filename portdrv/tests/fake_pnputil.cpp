#include <cstdio>
#include <cstdlib>
#include <string>
#include <windows.h>

// Writes its command line to pnputil-args.txt beside itself and exits with the code in
// KARDIV_PNPUTIL_EXIT (0 without it), after KARDIV_PNPUTIL_MS milliseconds.
int main() {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string log(path, length);
    log = log.substr(0, log.find_last_of('\\')) + "\\pnputil-args.txt";
    if (FILE* file = std::fopen(log.c_str(), "w")) {
        std::fprintf(file, "%s\n", GetCommandLineA());
        std::fclose(file);
    }
    const char* wait = std::getenv("KARDIV_PNPUTIL_MS");
    Sleep(wait ? static_cast<DWORD>(std::atoi(wait)) : 0);
    const char* code = std::getenv("KARDIV_PNPUTIL_EXIT");
    return code ? std::atoi(code) : 0;
}
