/*
 * Checks, reads and replaces whole files through POSIX descriptors. Failures go through Fail into
 * the caller's `error`, and each exit after a successful open closes the descriptor. A write
 * passes through a fixed order of temporary file, sync, rename and folder sync, and the old file
 * stays whole until the rename. The temporary name depends on the path alone, so one path must
 * have one writer at a time.
 */
#include "services/LocalFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/Fail.h"

namespace svc {

namespace {

using eng::Fail;

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

bool FileExists(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a regular file counts; a folder does not.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileHasContent(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error, size_t maxBytes) {
    // Without O_NONBLOCK, opening a named pipe waits for a writer that may never come; the check below then
    // refuses everything that is not a regular file.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        Fail(error, Errno("cannot open " + path));
        return std::nullopt;
    }
    struct stat st {};
    // Asks the open descriptor, not the path, so the file judged is the file read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        Fail(error, path + " is not a regular file");
        return std::nullopt;
    }
    // Exactly maxBytes is still accepted: with the default, 16777216 bytes pass and 16777217 do
    // not.
    if (static_cast<size_t>(st.st_size) > maxBytes) {
        close(fd);
        Fail(error, path + " is larger than " + std::to_string(maxBytes) + " bytes");
        return std::nullopt;
    }
    std::string bytes;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            Fail(error, Errno("cannot read " + path));
            return std::nullopt;
        }
        // End of file. An empty file therefore gives an empty string, not nullopt.
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
        // The size seen above is only a snapshot. Checking after each block keeps a growing file
        // from passing the limit by more than one buffer.
        if (bytes.size() > maxBytes) {
            close(fd);
            Fail(error, path + " grew past " + std::to_string(maxBytes) + " bytes while read");
            return std::nullopt;
        }
    }
    close(fd);
    return bytes;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error) {
    std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    std::error_code ec;
    // A folder that already exists is no error. A bare file name has no folder part and skips
    // this.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) return Fail(error, "cannot create folder " + folder.string() + ": " + ec.message());

    // Beside the target, because rename replaces a file in one step only within one file system.
    const std::string temp = path + ".tmp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, Errno("cannot create " + temp));
    size_t done = 0;
    // One write may take only part: if 60000 of 100000 bytes go, the next starts at 60000 with
    // 40000 left.
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // The message is made first, since close and unlink may change errno.
            std::string why = Errno("cannot write " + temp);
            close(fd);
            unlink(temp.c_str());
            return Fail(error, why);
        }
        done += static_cast<size_t>(n);
    }
    // Must come before the rename, or a crash could leave the final name on data that never
    // reached the disk.
    if (fsync(fd) != 0) {
        std::string why = Errno("cannot sync " + temp);
        close(fd);
        unlink(temp.c_str());
        return Fail(error, why);
    }
    close(fd);
    if (rename(temp.c_str(), path.c_str()) != 0) {
        std::string why = Errno("cannot replace " + path);
        unlink(temp.c_str());
        return Fail(error, why);
    }
    // The rename itself lasts only once the folder's entry is on disk.
    int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place here, so a folder that cannot be opened or synced does not
    // turn the result into a failure.
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

}  // namespace svc
