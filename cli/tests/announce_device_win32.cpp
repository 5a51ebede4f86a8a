// Announces a reader's USB device interface to every window, as the system does when the reader
// is plugged in: Wine sends no such notice for the stand-in readers. Announced again each second,
// since the station may still be setting up its device watch, until the file STOP is there or
// the seconds given have passed (a Wine program ended by a signal has its server dump its state).
//   announce_device PATH SECONDS STOP
// clang-format off
#include <windows.h>
#include <dbt.h>
// clang-format on

#include "device_broadcast.h"

#include <cstdio>
#include <cwchar>
#include <filesystem>

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fputs("usage: announce_device PATH SECONDS STOP\n", stderr);
        return 2;
    }
    const long seconds = std::wcstol(argv[2], nullptr, 10);
    const std::filesystem::path stop = argv[3];
    for (long second = 0; second < seconds && !std::filesystem::exists(stop); ++second) {
        kardiv::BroadcastDeviceInterface(argv[1], DBT_DEVICEARRIVAL);
        Sleep(1000);
    }
    return 0;
}
