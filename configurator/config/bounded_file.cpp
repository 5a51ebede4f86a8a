/*
 * Reads a file into memory up to a size limit and reports the outcome as a fault code, with errno
 * for a failed open or read.
 */
#include "bounded_file.h"

#include "script_file.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace kardiv {

BoundedFileRead ReadBoundedFile(const std::string& path, std::size_t limit,
                                BoundedFileKinds kinds) {
    const std::filesystem::path file = PathFromUtf8(path);
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // A path that names nothing is left to the open, whose errno says so.
    if (kinds == BoundedFileKinds::RegularOnly && !ec &&
        status.type() != std::filesystem::file_type::regular) {
        return {{}, BoundedFileFault::NotRegular, 0};
    }
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return {{}, BoundedFileFault::CannotOpen, errno};
    }
    BoundedFileRead read;
    // Room for one byte past the limit: with a limit of 100, reading 101 proves the file too
    // large, while exactly 100 passes.
    read.text.resize(limit + 1);
    in.read(read.text.data(), static_cast<std::streamsize>(read.text.size()));
    if (in.bad()) {
        return {{}, BoundedFileFault::CannotRead, errno};
    }
    // Reaching the end early sets failbit, not badbit, so gcount gives the length.
    read.text.resize(static_cast<std::size_t>(in.gcount()));
    if (read.text.size() > limit) {
        return {{}, BoundedFileFault::TooLarge, 0};
    }
    return read;
}

} // namespace kardiv
