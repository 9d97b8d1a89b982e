// The services a headless session of the game plays with: the save in the data folder, local advertising and the
// play statistics beside the save. The folder is held for the session; a save that cannot be used is said once and
// the session plays in memory.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/SaveFolderClaim.h"
#include "services/AnalyticsService.h"
#include "services/CloudSaveService.h"
#include "services/LocalAdvertising.h"

class ContentDatabase;
namespace eng {
class World;
}

namespace app {

class CloudAccountInUse;

// How long a tool waits at its end for the cloud server to take what was played and answer.
constexpr int kSettleMs = 15000;

// Puts a --cloud value into `config` (whose dataDir is set): a cloud server's address with the folder's sign-in,
// or a cloud file. A folder not signed in plays on the device alone, with one line in `err`; false when this
// build cannot reach a server at all.
bool ConfigureCloud(const std::string& cloud, svc::CloudSaveConfig& config, std::ostream& err);

class HeadlessServices {
public:
    // `dataDir` absent: a scratch folder removed afterwards, so a simulation plays on the player's own save only
    // when --data-dir names it. `who` names this session to another game that finds the folder held.
    // `cloud`: a --cloud value (a cloud file, or a cloud server the folder is signed in to); empty: none.
    HeadlessServices(eng::World& world, const ContentDatabase& content, const std::optional<std::string>& dataDir,
                     const std::string& who, std::ostream& err, const std::string& cloud = "");
    ~HeadlessServices();

    // False when the session must not play (another game holds the folder): nothing was opened, and `err` had
    // the one line saying so.
    bool ready() const { return save_ != nullptr; }
    const std::string& dataDir() const { return claim_.dir(); }
    // Before the session ends: what was played reaches the cloud, and the cloud's answer is kept here.
    void SettleWithCloud(std::ostream& err) const;

private:
    SaveFolderClaim claim_;
    std::unique_ptr<svc::CloudSaveService> save_;
#ifndef __EMSCRIPTEN__
    std::unique_ptr<CloudAccountInUse> account_;  // what the sign-in panel signs in to, with a cloud server
#endif
    std::unique_ptr<svc::LocalAdvertising> advertising_;
    std::unique_ptr<svc::LocalAnalytics> analytics_;
};

}  // namespace app
