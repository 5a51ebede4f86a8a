/*
 * Moves a script between disk and a list of lines. Reading loads raw bytes up to a size cap and
 * hands them to SplitScriptLines; writing joins the lines and replaces the file. Both clear errno
 * before opening, because Reason builds its message from whatever errno holds when the failure is
 * noticed.
 */
#include "script_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kardiv {
namespace {

std::string Reason(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

} // namespace

std::filesystem::path PathFromUtf8(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

ScriptFileRead ReadScriptFile(const std::string& path) {
    errno = 0;
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    if (!in) {
        return {std::nullopt, Reason("Não foi possível abrir", path)};
    }
    std::string content;
    // One byte beyond the limit is requested: a file of exactly 1048576 bytes passes, while a
    // longer one fills the extra byte and is refused without being read to its end.
    content.resize(MaxScriptFileSize + 1);
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    // A file shorter than the buffer sets the fail and end flags, so only bad() marks a read error
    // here.
    if (in.bad()) {
        return {std::nullopt, Reason("Não foi possível ler", path)};
    }
    content.resize(static_cast<std::size_t>(in.gcount()));
    if (content.size() > MaxScriptFileSize) {
        // Far beyond any script: refused like any other file that is not one.
        return {std::nullopt, "Arquivo não identificado"};
    }
    return {SplitScriptLines(content), {}};
}

bool WriteScriptFile(const std::string& path, const ScriptLines& lines, std::string& error) {
    errno = 0;
    std::ofstream out(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
    const std::string text = JoinScriptLines(lines);
    if (out) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing flushes the buffer, so a late write failure is already in the stream's state
        // when it is tested below.
        out.close();
    }
    if (!out) {
        error = Reason("Não foi possível gravar", path);
        return false;
    }
    return true;
}

} // namespace kardiv
