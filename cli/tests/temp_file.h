// A file with the given content for the length of a test.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace kardiv {

class TempFile {
public:
    explicit TempFile(const std::string& content, const std::string& extension = ".tvk") {
        // The object's own address goes into the name, so two files alive at once in one process
        // do not collide.
        path_ = (std::filesystem::temp_directory_path() /
                 ("kardiv-cli-test-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) +
                  extension))
                    .string();
        // The unnamed stream closes at the end of the statement, so the content is written out
        // before a test opens the path.
        std::ofstream(path_, std::ios::binary) << content;
    }
    ~TempFile() { std::remove(path_.c_str()); }
    // A copy would remove the same file a second time, while the other object still used it.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace kardiv
