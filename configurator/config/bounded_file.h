// A small file read whole: a script, a settings file, a hub's slot map. A file larger than the
// bound is not one of these, however it begins: a device such as /dev/zero is never read to its
// end. Where a pipe has no use (a slot map), only a regular file is read, since opening a FIFO
// waits until something writes to it.
#pragma once

#include <cstddef>
#include <string>

namespace kardiv {

enum class BoundedFileKinds {
    RegularOnly,
    AnyFile, // a pipe too, as a shell's <(...) gives a script
};

enum class BoundedFileFault { None, CannotOpen, CannotRead, NotRegular, TooLarge };

struct BoundedFileRead {
    std::string text;
    BoundedFileFault fault = BoundedFileFault::None;
    int error = 0; // errno of an open or read that failed
};

// path is UTF-8, as PathFromUtf8 takes it.
BoundedFileRead ReadBoundedFile(const std::string& path, std::size_t limit, BoundedFileKinds kinds);

} // namespace kardiv
