#include "app/HeadlessServices.h"

#include "game/scenes/AdvertisingSettings.h"
#include "services/DataFolder.h"

namespace app {

HeadlessServices::HeadlessServices(eng::World& world, const ContentDatabase& content,
                                   const std::optional<std::string>& dataDir, const std::string& who, std::ostream& err)
    : claim_(dataDir, SaveFolderClaim::WithoutDataDir::Scratch, who) {
    if (!claim_.ok()) {
        err << "runes sim: " << claim_.refusal() << "\n";
        return;
    }
    svc::CloudSaveConfig config;
    config.dataDir = claim_.dir();
    save_ = std::make_unique<svc::CloudSaveService>(world, config);
    advertising_ = std::make_unique<svc::LocalAdvertising>(world, AdvertisingSettings::Read(content).local);
    analytics_ = std::make_unique<svc::LocalAnalytics>(svc::DataFilePath(claim_.dir(), svc::LocalAnalytics::kFileName));
    if (!save_->HasStore()) err << "runes sim: the save in " << claim_.dir() << " cannot be used; playing in memory\n";
}

}  // namespace app
