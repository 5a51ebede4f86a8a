#include "replaced_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

namespace kardiv {

bool WriteFileWhole(const std::string& path, const std::function<void(std::ostream&)>& write,
                    std::string& error) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    // Beside the target, so that the rename stays on one file system; a random part so that two
    // writers of the same path do not share it.
    const fs::path aside = target.parent_path() / ("." + target.filename().string() + ".tmp" +
                                                   std::to_string(std::random_device{}()));
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + path + ": " + std::strerror(errno);
            return false;
        }
        try {
            write(out);
        } catch (...) {
            out.close();
            std::error_code ignored;
            fs::remove(aside, ignored);
            throw;
        }
        out.close();
        if (!out) {
            error = "cannot write " + path + ": " + std::strerror(errno);
            std::error_code ignored;
            fs::remove(aside, ignored);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(aside, target, ec);
    if (ec) {
        error = "cannot write " + path + ": " + ec.message();
        fs::remove(aside, ec);
        return false;
    }
    return true;
}

} // namespace kardiv
