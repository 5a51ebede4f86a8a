#include "script_file.h"

#include "bounded_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace kardiv {
namespace {

Notice Reason(NoticeCode code, const std::string& path) {
    return {code, {path, std::strerror(errno)}};
}

} // namespace

std::filesystem::path PathFromUtf8(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

ScriptFileRead ReadScriptFile(const std::string& path) {
    BoundedFileRead read = ReadBoundedFile(path, MaxScriptFileSize, BoundedFileKinds::AnyFile);
    errno = read.error;
    switch (read.fault) {
    case BoundedFileFault::None:
        return {SplitScriptLines(read.text), {}};
    case BoundedFileFault::CannotOpen:
        return {std::nullopt, Reason(NoticeCode::CannotOpen, path)};
    case BoundedFileFault::CannotRead:
        return {std::nullopt, Reason(NoticeCode::CannotRead, path)};
    case BoundedFileFault::NotRegular:
    case BoundedFileFault::TooLarge:
        break;
    }
    // Far beyond any script: refused like any other file that is not one.
    return {std::nullopt, {NoticeCode::NotAScript, {}}};
}

bool WriteScriptFile(const std::string& path, const ScriptLines& lines, Notice& error) {
    errno = 0;
    std::ofstream out(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
    const std::string text = JoinScriptLines(lines);
    if (out) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
    }
    if (!out) {
        error = Reason(NoticeCode::CannotWrite, path);
        return false;
    }
    return true;
}

} // namespace kardiv
