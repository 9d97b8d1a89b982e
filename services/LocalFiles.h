// Whole-file reads and writes in the player's data folder, for the game, which never opens files itself.
// A write goes to a temporary file that is synced and then renamed over the old one: a crash leaves either.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace svc {

bool FileExists(const std::string& path);
// Whether the file is there and holds at least a byte: an empty log or journal is as good as none.
bool FileHasContent(const std::string& path);
// The bytes of the file, or nullopt with `error`; a file larger than maxBytes is refused unread.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error = nullptr,
                                         size_t maxBytes = 16u << 20);
// Creates the folder when missing; replaces an existing file only once the new one is complete on disk.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error = nullptr);

}  // namespace svc
