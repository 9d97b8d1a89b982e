// The save folder one `runes` game plays on, held for the whole process: the folder --data-dir names, else the
// player's own (a game) or a scratch folder made for the run and removed with it (a simulation).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "services/SaveFolderLock.h"

namespace app {

class SaveFolderClaim {
public:
    enum class WithoutDataDir {
        PlayersOwn,  // `runes play`: the player's saves
        Scratch      // `runes sim`: never the player's saves unless --data-dir names them
    };

    // `who` names this game to a second one that finds the folder held ("runes sim").
    SaveFolderClaim(const std::optional<std::string>& dataDir, WithoutDataDir without, const std::string& who);
    ~SaveFolderClaim();
    SaveFolderClaim(const SaveFolderClaim&) = delete;
    SaveFolderClaim& operator=(const SaveFolderClaim&) = delete;

    // False when the game must not start: another one holds the folder, or no scratch folder could be made.
    bool ok() const { return refusal_.empty(); }
    // One line for the player, without the command's prefix, when !ok().
    const std::string& refusal() const { return refusal_; }
    const std::string& dir() const { return dir_; }
    bool scratch() const { return !scratch_.empty(); }

private:
    std::string dir_;
    std::string scratch_;  // the folder to remove at the end, when it was made here
    std::unique_ptr<svc::SaveFolderLock> lock_;
    std::string refusal_;
};

}  // namespace app
