/*
 * Works out the save folder from an override, the environment or the account entry, and tells
 * whether another path leads to the same place. The environment is read anew on each call, so a
 * change to it shows in the next answer.
 */
#include "services/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace svc {

namespace {

// Unset and empty look the same to callers, which test only for empty.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string HomeDir() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    // A service started without HOME still has an account entry.
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    // A zero result with `found` null means there is no entry for this user. The folder's name
    // points into `buf`, so it is copied into the returned string before `buf` goes.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir) return found->pw_dir;
    return ".";
}

}  // namespace

// Slashes at the front of the name are dropped when there is a folder: "/a/" and "/b" give "/a/b".
// With an empty folder the name comes back unchanged.
std::string DataFilePath(const std::string& dir, const std::string& fileName) {
    if (dir.empty()) return fileName;
    std::string name = fileName;
    while (!name.empty() && name.front() == '/') name.erase(name.begin());
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string ResolveDataDir(const std::optional<std::string>& overrideDir) {
    if (overrideDir && !overrideDir->empty()) return *overrideDir;
    std::string xdg = Env("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.front() == '/') return DataFilePath(xdg, "runes");
    return DataFilePath(HomeDir(), ".local/share/runes");
}

bool IsPlayersDataDir(const std::string& dir) {
    if (dir.empty()) return false;
    std::error_code ec;
    const std::filesystem::path given = std::filesystem::weakly_canonical(std::filesystem::absolute(dir, ec), ec);
    // A path that cannot be resolved counts as not the player's.
    if (ec) return false;
    const std::filesystem::path own = std::filesystem::weakly_canonical(ResolveDataDir(), ec);
    if (ec) return false;
    // A trailing separator makes an empty last part: the same folder either way.
    auto bare = [](std::filesystem::path p) { return p.has_filename() ? p : p.parent_path(); };
    return bare(given) == bare(own);
}

}  // namespace svc
