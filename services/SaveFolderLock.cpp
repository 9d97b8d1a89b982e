#include "services/SaveFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "services/DataFolder.h"

namespace svc {

namespace {

constexpr size_t kMostHolderChars = 160;
constexpr int kHolderReads = 10;
constexpr useconds_t kHolderReadGapUs = 20000;

// The holder's line is written by another process, or by anyone who can write the folder: only its first line,
// in printable characters, and not too long, reaches the player's one line.
std::string Printable(const std::string& raw) {
    std::string out;
    for (char c : raw) {
        if (c == '\n' || c == '\r') break;
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f) out += c;
        if (out.size() >= kMostHolderChars) break;
    }
    return out;
}

}  // namespace

SaveFolderLock::SaveFolderLock(const std::string& dataDir, const std::string& who)
    : path_(DataFilePath(dataDir, kFileName)) {
    std::error_code ec;
    if (!dataDir.empty()) std::filesystem::create_directories(dataDir, ec);
    Take(who);
}

SaveFolderLock::~SaveFolderLock() {
    if (fd_ < 0) return;
    // Emptied before it is let go, so a line left in the file only ever names a game that ended without closing.
    if (state_ == State::Held) {
        // A failure changes nothing that matters: the lock goes with the descriptor all the same.
        [[maybe_unused]] const int emptied = ftruncate(fd_, 0);
    }
    close(fd_);
}

void SaveFolderLock::Take(const std::string& who) {
    // Never through a link, and never waiting on a pipe someone left under the lock's name.
    fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd_ < 0) {
        problem_ = path_ + " cannot be opened: " + std::strerror(errno);
        return;
    }
    struct stat st {};
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem_ = path_ + " is not a regular file";
        close(fd_);
        fd_ = -1;
        return;
    }
    int rc;
    do {
        rc = flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        if (errno == EWOULDBLOCK) {
            state_ = State::InUse;
            holder_ = ReadHolder();
        } else {
            problem_ = path_ + " cannot be locked: " + std::strerror(errno);
        }
        close(fd_);
        fd_ = -1;
        return;
    }
    state_ = State::Held;
    const std::string line = who + ", process " + std::to_string(getpid()) + "\n";
    if (ftruncate(fd_, 0) != 0 || pwrite(fd_, line.data(), line.size(), 0) != static_cast<ssize_t>(line.size()))
        problem_ = path_ + ": the holder's name could not be written: " + std::strerror(errno);
}

std::string SaveFolderLock::ReadHolder() const {
    // A holder that has only just taken the lock writes its name a moment later.
    for (int attempt = 0; attempt < kHolderReads; ++attempt) {
        if (attempt > 0) usleep(kHolderReadGapUs);
        char buffer[kMostHolderChars * 2];
        const ssize_t n = pread(fd_, buffer, sizeof buffer, 0);
        std::string holder = n > 0 ? Printable(std::string(buffer, static_cast<size_t>(n))) : std::string();
        if (!holder.empty()) return holder;
    }
    return "another copy of the game";
}

}  // namespace svc
