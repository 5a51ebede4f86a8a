#include "documents.h"

#include <filesystem>

namespace kardiv {

int DocumentOpenResult(const std::string& localPath, const std::function<int()>& open) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(localPath);
    if (!fs::is_regular_file(file, ec)) {
        const fs::path folder = file.parent_path();
        return folder.empty() || fs::is_directory(folder, ec) ? DocumentFileNotFound
                                                              : DocumentPathNotFound;
    }
    return open();
}

std::string SlashedPath(std::string_view path) {
    std::string local(path);
    for (char& c : local) {
        if (c == '\\') {
            c = '/';
        }
    }
    return local;
}

std::string LocateDocument(const std::string& localPath, const std::filesystem::path& programDir) {
    namespace fs = std::filesystem;
    const fs::path asked(localPath);
    if (asked.is_absolute() || !asked.has_filename()) {
        return localPath;
    }
    const fs::path beside = programDir / asked;
    const fs::path installed = programDir / ".." / "share" / "doc" / "kardiv" / asked.filename();
    std::error_code ec;
    for (const fs::path& candidate : {asked, beside, installed}) {
        if (fs::is_regular_file(candidate, ec)) {
            return fs::absolute(candidate, ec).lexically_normal().string();
        }
    }
    const fs::path& expected = programDir.filename() == "bin" ? installed : beside;
    return fs::absolute(expected, ec).lexically_normal().string();
}

} // namespace kardiv
