/*
 * Sets up a headless session in a fixed order: the claim on the save folder, the cloud settings,
 * the save service, then advertising and statistics. A refused claim ends the constructor before
 * the rest is made and leaves `save_` null, which is what `ready()` tests. A cloud value is either
 * a server's address, looked up with the folder's sign-in, or a path kept as given.
 */
#include "app/HeadlessServices.h"

#include "app/cloud/CloudClient.h"
#include "game/scenes/AdvertisingSettings.h"
#include "services/DataFolder.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserCloudAccount.h"
#endif

namespace app {

bool ConfigureCloud(const std::string& cloud, svc::CloudSaveConfig& config, std::ostream& err) {
    if (!IsCloudServerUrl(cloud)) {
        config.cloudPath = cloud;
        return true;
    }
#ifdef __EMSCRIPTEN__
    // The page's cloud is its own origin, reached through the browser; the sign-in it keeps is for that origin.
    (void)err;
    config.remote = plat::BrowserCloudAccount::KeptRemote(cloud, config.dataDir);
    return true;
#else
    std::string error;
    config.remote = CloudServerRemote(cloud, config.dataDir, &error);
    if (!config.remote) err << "runes: " << error << "; playing on this device only\n";
    return true;
#endif
}

// Defined here because the header only forward-declares CloudAccountInUse, and unique_ptr needs
// the whole type to delete it.
HeadlessServices::~HeadlessServices() = default;

// Without a sign-in nothing is waited for; otherwise the wait is given `kSettleMs`, 15 seconds.
void HeadlessServices::SettleWithCloud(std::ostream& err) const {
    if (save_ && save_->IsSignedIn() && !save_->SettleWithCloud(kSettleMs))
        err << "runes sim: the cloud did not answer; what was played waits on this device for the next sign-in\n";
}

HeadlessServices::HeadlessServices(eng::World& world, const ContentDatabase& content,
                                   const std::optional<std::string>& dataDir, const std::string& who, std::ostream& err,
                                   const std::string& cloud)
    : claim_(dataDir, SaveFolderClaim::WithoutDataDir::Scratch, who) {
    if (!claim_.ok()) {
        err << "runes sim: " << claim_.refusal() << "\n";
        return;
    }
    svc::CloudSaveConfig config;
    config.dataDir = claim_.dir();
    if (!ConfigureCloud(cloud, config, err)) return;
    save_ = std::make_unique<svc::CloudSaveService>(world, config);
#ifndef __EMSCRIPTEN__
    // Made after `save_`, which it is given, and declared after it too, so it is destroyed first.
    if (IsCloudServerUrl(cloud)) account_ = std::make_unique<CloudAccountInUse>(cloud, claim_.dir(), *save_);
#endif
    advertising_ = std::make_unique<svc::LocalAdvertising>(world, AdvertisingSettings::Read(content).local);
    analytics_ = std::make_unique<svc::LocalAnalytics>(svc::DataFilePath(claim_.dir(), svc::LocalAnalytics::kFileName));
    if (!save_->HasStore()) err << "runes sim: the save in " << claim_.dir() << " cannot be used; playing in memory\n";
}

}  // namespace app
