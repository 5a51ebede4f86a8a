/* Imports two functions that Windows XP lacks, for the import check to find. Never run. */
#include <windows.h>

int main(void) {
    DWORD size = 0;
    return (int)GetTickCount64() +
           (int)RegGetValueA(HKEY_CURRENT_USER, "", "", RRF_RT_ANY, NULL, NULL, &size);
}
