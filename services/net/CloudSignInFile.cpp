/*
 * Keeps one sign-in per data folder as a small JSON file. Write prepares a temporary file and
 * renames it over the old one, so Read meets either the former sign-in or the new one.
 */
#include "services/net/CloudSignInFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/Json.h"

namespace svc {

std::string CloudSignInFile::PathIn(const std::string& dataDir) { return dataDir + "/" + kFileName; }

std::optional<CloudSignIn> CloudSignInFile::Read(const std::string& dataDir, std::string* error) {
    // A missing file leaves this empty, which tells "no sign-in" from one that does not read.
    error->clear();
    std::ifstream in(PathIn(dataDir));
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    std::optional<eng::Json> j = eng::JsonParse(text.str());
    // The object check comes before the key lookups, which need an object.
    if (!j || !j->is_object() || !(*j)["url"].is_string() || !(*j)["name"].is_string() || !(*j)["token"].is_string()) {
        *error = PathIn(dataDir) + " does not read as a sign-in";
        return std::nullopt;
    }
    return CloudSignIn{(*j)["url"].get<std::string>(), (*j)["name"].get<std::string>(),
                       (*j)["token"].get<std::string>()};
}

bool CloudSignInFile::Write(const std::string& dataDir, const CloudSignIn& signIn, std::string* error) {
    eng::Json j = eng::Json::object();
    j["url"] = signIn.url;
    j["name"] = signIn.name;
    j["token"] = signIn.token;
    const std::string text = eng::JsonDump(j) + "\n";
    const std::string path = PathIn(dataDir);
    // In the same folder as the target, so the rename stays within one file system and replaces
    // the old file in one step.
    const std::string temp = path + ".new";
    // Made with the owner's rights alone from the start: the token is never readable by others, not even briefly.
    ::unlink(temp.c_str());
    // O_EXCL refuses a name that exists, which is why any leftover is unlinked first.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = "cannot write " + temp + ": " + std::strerror(errno);
        return false;
    }
    // The data is synced before the rename, so the final name is not given to contents still
    // unwritten.
    bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
              ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even when an earlier step failed.
    ok = ::close(fd) == 0 && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
    *error = "cannot write " + path + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
}

bool CloudSignInFile::Remove(const std::string& dataDir, std::string* error) {
    const std::string path = PathIn(dataDir);
    // A file already gone counts as removed, so signing out twice succeeds.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    *error = "cannot remove " + path + ": " + std::strerror(errno);
    return false;
}

}  // namespace svc
