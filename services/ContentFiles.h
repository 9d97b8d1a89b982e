// Reads the files of a content folder for the game, which never opens files itself.
// Only plain names inside the folder are read: a name with a path separator or ".." is refused.
#pragma once

#include <optional>
#include <string>

namespace svc {

// The whole file, or nullopt with `error` naming the file and the reason.
std::optional<std::string> ReadContentFile(const std::string& folder, const std::string& name,
                                           std::string* error = nullptr);
bool ContentFileExists(const std::string& folder, const std::string& name);
bool ContentFolderExists(const std::string& folder);
// The content folder: the environment's RUNES_CONTENT_DIR when set, else `fallback`.
std::string ContentFolder(const std::string& fallback);

}  // namespace svc
