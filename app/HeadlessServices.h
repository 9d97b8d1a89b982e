// The services a headless session of the game plays with: the save in the data folder, local advertising and the
// play statistics beside the save. A save that cannot be used is said once and the session plays in memory.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "services/AnalyticsService.h"
#include "services/CloudSaveService.h"
#include "services/LocalAdvertising.h"

class ContentDatabase;
namespace eng {
class World;
}

namespace app {

class HeadlessServices {
public:
    // `dataDir` absent: the player's own data folder.
    HeadlessServices(eng::World& world, const ContentDatabase& content, const std::optional<std::string>& dataDir,
                     std::ostream& err);

    const std::string& dataDir() const { return config_.dataDir; }

private:
    svc::CloudSaveConfig config_;
    svc::CloudSaveService save_;
    svc::LocalAdvertising advertising_;
    svc::LocalAnalytics analytics_;
};

}  // namespace app
