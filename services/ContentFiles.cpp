/*
 * Reads whole files from one folder into memory and tells whether a file or folder exists. Both
 * file functions check the name before joining it to the folder, so "a/b" or ".." is turned down
 * without touching the disk. The filesystem queries take an error code, so a path that cannot be
 * examined counts as absent instead of throwing.
 */
#include "services/ContentFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace svc {

namespace {

bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}

}  // namespace

std::optional<std::string> ReadContentFile(const std::string& folder, const std::string& name, std::string* error) {
    if (!IsPlainName(name)) {
        if (error) *error = name + ": not a plain file name";
        return std::nullopt;
    }
    std::filesystem::path path = std::filesystem::path(folder) / name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        if (error) *error = path.string() + ": no such file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path.string() + ": cannot be opened";
        return std::nullopt;
    }
    std::ostringstream text;
    // Copying an empty file sets the fail bit on `text`, not on `in`, so it still returns an empty
    // string rather than nullopt.
    text << in.rdbuf();
    if (in.bad()) {
        if (error) *error = path.string() + ": read failed";
        return std::nullopt;
    }
    return text.str();
}

bool ContentFileExists(const std::string& folder, const std::string& name) {
    std::error_code ec;
    return IsPlainName(name) && std::filesystem::is_regular_file(std::filesystem::path(folder) / name, ec);
}

bool ContentFolderExists(const std::string& folder) {
    std::error_code ec;
    return std::filesystem::is_directory(folder, ec);
}

std::string ContentFolder(const std::string& fallback) {
    const char* fromEnvironment = std::getenv("RUNES_CONTENT_DIR");
    // A variable that is set but empty counts as unset.
    return (fromEnvironment && *fromEnvironment) ? fromEnvironment : fallback;
}

}  // namespace svc
