#include "app/SaveFolderClaim.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/Log.h"
#include "services/DataFolder.h"

namespace app {

namespace {

// A fresh folder under the system's temporary folder, or empty when none can be made.
std::string MakeScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
    std::string pattern = svc::DataFilePath(base, "runes-sim-XXXXXX");
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return mkdtemp(name.data()) ? std::string(name.data()) : std::string();
}

}  // namespace

SaveFolderClaim::SaveFolderClaim(const std::optional<std::string>& dataDir, WithoutDataDir without,
                                 const std::string& who) {
    if (!dataDir && without == WithoutDataDir::Scratch) {
        scratch_ = MakeScratchFolder();
        if (scratch_.empty()) {
            refusal_ = "no scratch folder could be made for the save (give one with --data-dir DIR)";
            return;
        }
        dir_ = scratch_;
    } else {
        dir_ = svc::ResolveDataDir(dataDir);
    }
    lock_ = std::make_unique<svc::SaveFolderLock>(dir_, who);
    switch (lock_->state()) {
        case svc::SaveFolderLock::State::Held:
            if (!lock_->problem().empty()) eng::LogWarning("save folder: " + lock_->problem());
            break;
        case svc::SaveFolderLock::State::InUse:
            refusal_ = "the save in " + dir_ + " is in use by " + lock_->holder() + "; close that game first";
            break;
        case svc::SaveFolderLock::State::Unavailable:
            // Without a lock the folder is no less the player's: the stores still judge it as they open it.
            eng::LogWarning("save folder: " + lock_->problem() + "; playing without guarding against a second game");
            break;
    }
}

SaveFolderClaim::~SaveFolderClaim() {
    lock_.reset();
    if (scratch_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(scratch_, ec);
}

}  // namespace app
