// Where the player's saves live: the --data-dir folder when one is given, else $XDG_DATA_HOME/runes,
// else ~/.local/share/runes. Resolving never creates anything; the stores create the folder when they open.
#pragma once

#include <optional>
#include <string>

namespace svc {

// An empty override counts as none. A relative XDG_DATA_HOME is ignored, as the base-directory rules require.
std::string ResolveDataDir(const std::optional<std::string>& overrideDir = std::nullopt);

// Whether `dir` is the player's own save folder (ResolveDataDir() with no override), however it is spelled:
// relative paths, `..` and links are resolved as far as the folders exist.
bool IsPlayersDataDir(const std::string& dir);

// `dir` joined with a file name (no doubled separator).
std::string DataFilePath(const std::string& dir, const std::string& fileName);

}  // namespace svc
