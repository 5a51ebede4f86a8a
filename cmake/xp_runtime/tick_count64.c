/* The static thread library of the posix mingw-w64 tool chain measures its timed waits with
 * GetTickCount64, which Windows XP's kernel32 lacks: an x86 program importing it does not even
 * start there. Defining the import slot here keeps that import out of the program. On Vista and
 * later the slot leads to the system's own function; on XP to a count built from the performance
 * counter, which XP has and which neither wraps after 49.7 days as GetTickCount does. */
#include <string.h>
#include <windows.h>

typedef ULONGLONG(WINAPI* TickCount64Fn)(void);

static ULONGLONG WINAPI TickCountFromPerformanceCounter(void) {
    LARGE_INTEGER frequency, now;
    if (!QueryPerformanceFrequency(&frequency) || !QueryPerformanceCounter(&now)) {
        return GetTickCount();
    }
    return (ULONGLONG)(now.QuadPart / frequency.QuadPart) * 1000u +
           (ULONGLONG)(now.QuadPart % frequency.QuadPart) * 1000u / (ULONGLONG)frequency.QuadPart;
}

static ULONGLONG WINAPI FirstTickCount64(void);

/* The name the linker resolves a dllimport of GetTickCount64 through on x86. */
TickCount64Fn kardiv_tick_count64_slot __asm__("__imp__GetTickCount64@0") = FirstTickCount64;

/* Picks the implementation on first use; later calls go straight to it. Racing first calls
 * store the same value. */
static ULONGLONG WINAPI FirstTickCount64(void) {
    FARPROC found = GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetTickCount64");
    TickCount64Fn system;
    memcpy(&system, &found, sizeof system); /* the one portable way between pointer types */
    kardiv_tick_count64_slot = system ? system : TickCountFromPerformanceCounter;
    return kardiv_tick_count64_slot();
}
