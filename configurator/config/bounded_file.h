// A small file read whole: a script, a settings file, a hub's slot map. Only a regular file is
// read: opening a FIFO waits until something writes to it, and a device such as /dev/zero never
// ends. A file larger than the bound is not one of these, however it begins.
#pragma once

#include <cstddef>
#include <string>

namespace kardiv {

enum class BoundedFileFault { None, CannotOpen, CannotRead, NotRegular, TooLarge };

struct BoundedFileRead {
    std::string text;
    BoundedFileFault fault = BoundedFileFault::None;
    int error = 0; // errno of an open or read that failed
};

// path is UTF-8, as PathFromUtf8 takes it.
BoundedFileRead ReadBoundedFile(const std::string& path, std::size_t limit);

} // namespace kardiv
