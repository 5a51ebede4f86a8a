// The system libraries that only some steps of a program need (the common dialogs, the shell) are
// loaded when first used rather than at start: each one costs the start its loading and the
// memory of what it pulls in after it. They come from the system folder only, never from the
// search path, where a planted copy could stand in for them.
#pragma once

namespace kardiv {

// A function of a system library, loading the library on first use; nullptr when either is
// missing.
void (*SystemFunction(const wchar_t* library, const char* name))();

// The same, as the function's own type.
template <class Function> Function SystemFunctionAs(const wchar_t* library, const char* name) {
    return reinterpret_cast<Function>(SystemFunction(library, name));
}

} // namespace kardiv
