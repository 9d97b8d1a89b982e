#include "services/AnalyticsService.h"

#include <fstream>

#include "engine/Json.h"
#include "engine/Log.h"

namespace svc {

void LocalAnalytics::CustomEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    events_.push_back({name, values});
    if (path_.empty()) return;
    eng::Json line = eng::Json::object();
    line["event"] = name;
    eng::Json data = eng::Json::object();
    for (const auto& [k, v] : values) data[k] = v;
    line["values"] = data;
    std::ofstream out(path_, std::ios::app);
    if (!out) {
        eng::LogWarning("analytics: cannot append to " + path_);
        return;
    }
    out << eng::JsonDump(line) << '\n';
}

}  // namespace svc
