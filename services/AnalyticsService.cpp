/*
 * Tracks the living analytics services and hands each event recorded through the static entry
 * point to the newest one. The local service keeps the event in memory and, given a path, also
 * writes it out as a line of JSON.
 */
#include "services/AnalyticsService.h"

#include <algorithm>
#include <fstream>

#include "engine/Log.h"

namespace svc {

namespace {

// Services alive, oldest first: the newest is the current one.
std::vector<AnalyticsService*>& Live() {
    static std::vector<AnalyticsService*> live;
    return live;
}

}  // namespace

AnalyticsService::AnalyticsService() { Live().push_back(this); }

AnalyticsService::~AnalyticsService() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

AnalyticsService* AnalyticsService::Current() { return Live().empty() ? nullptr : Live().back(); }

void AnalyticsService::Record(const std::string& name, const AnalyticsParams& params) {
    if (AnalyticsService* service = Current()) service->CustomEvent(name, params);
}

void LocalAnalytics::CustomEvent(const std::string& name, const AnalyticsParams& params) {
    // Stored before the file is tried, so a failed append still leaves the event in memory.
    events_.push_back({name, params});
    if (path_.empty()) return;
    eng::Json line = eng::Json::object();
    line["event"] = name;
    eng::Json data = eng::Json::object();
    for (const auto& [k, v] : params) data[k] = v;
    line["params"] = data;
    // Opened for each event and closed on return, which flushes the line; append mode keeps the
    // earlier lines.
    std::ofstream out(path_, std::ios::app);
    if (!out) {
        eng::LogWarning("analytics: cannot append to " + path_);
        return;
    }
    out << eng::JsonDump(line) << '\n';
}

}  // namespace svc
