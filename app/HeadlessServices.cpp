/*
 * Sets up a headless session's save, advertising and statistics around one resolved data folder.
 */
#include "app/HeadlessServices.h"

#include "game/scenes/AdvertisingSettings.h"
#include "services/DataFolder.h"

namespace app {

namespace {

svc::CloudSaveConfig ConfigFor(const std::optional<std::string>& dataDir) {
    svc::CloudSaveConfig config;
    config.dataDir = svc::ResolveDataDir(dataDir);
    return config;
}

}  // namespace

// Members are initialised in the order the header declares them: `config_` must stay first,
// because `save_` and `analytics_` are built from it.
HeadlessServices::HeadlessServices(eng::World& world, const ContentDatabase& content,
                                   const std::optional<std::string>& dataDir, std::ostream& err)
    : config_(ConfigFor(dataDir)),
      save_(world, config_),
      advertising_(world, AdvertisingSettings::Read(content).local),
      analytics_(svc::DataFilePath(config_.dataDir, svc::LocalAnalytics::kFileName)) {
    if (!save_.HasStore())
        err << "runes sim: the save in " << config_.dataDir << " cannot be used; playing in memory\n";
}

}  // namespace app
