/*
 * Reads, replaces and appends to files, reporting failure through the return value. A replacement
 * is written in full under a temporary name before the rename, so a failed write leaves the old
 * target in place. Appending opens the target directly.
 */
#include "zarurireruda/file_text.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace zarurireruda {
namespace fs = std::filesystem;

namespace {

bool writeWith(const fs::path& path, std::string_view text, std::ios::openmode mode) {
    std::ofstream file(path, std::ios::binary | mode);
    if (!file) {
        return false;
    }
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffered text, so a full disk may show only now; the state is therefore
    // checked after the close.
    file.close();
    return !file.fail();
}

}  // namespace

bool writeFileText(const fs::path& path, std::string_view text) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error) {
        return false;
    }
    fs::path temporary = path;
    // The suffix is added to the whole name, so "a.json" is written as "a.json.tmp" in the same
    // folder.
    temporary += ".tmp";
    if (!writeWith(temporary, text, std::ios::trunc)) {
        fs::remove(temporary, error);
        return false;
    }
    fs::rename(temporary, path, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

bool appendFileText(const fs::path& path, std::string_view text) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    return !error && writeWith(path, text, std::ios::app);
}

std::optional<std::string> readFileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    // An empty file gives an empty text, which differs from none.
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace zarurireruda
