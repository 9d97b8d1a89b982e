#include "services/AnalyticsService.h"

#include <algorithm>
#include <chrono>
#include <fstream>

#include "engine/Log.h"

namespace svc {

namespace {

std::vector<AnalyticsService*>& AnalyticsServices() {
    static std::vector<AnalyticsService*> all;
    return all;
}

double SecondsSinceEpoch() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

AnalyticsService::AnalyticsService() { AnalyticsServices().push_back(this); }

AnalyticsService::~AnalyticsService() {
    auto& all = AnalyticsServices();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

AnalyticsService* AnalyticsService::Current() { return AnalyticsServices().empty() ? nullptr : AnalyticsServices().back(); }

void AnalyticsService::Record(const std::string& name, const AnalyticsParams& params) {
    if (AnalyticsService* service = Current()) service->CustomEvent(name, params);
}

LocalAnalytics::LocalAnalytics(std::string path, std::function<double()> clock)
    : path_(std::move(path)), clock_(clock ? std::move(clock) : std::function<double()>(SecondsSinceEpoch)) {}

std::string LocalAnalytics::Line(const AnalyticsEvent& event) {
    eng::Json line = eng::Json::object();
    line["event"] = event.name;
    eng::Json params = eng::Json::object();
    for (const auto& [key, value] : event.params) params[key] = value;
    line["params"] = std::move(params);
    line["time"] = event.time;
    return eng::JsonDump(line);
}

void LocalAnalytics::CustomEvent(const std::string& name, const AnalyticsParams& params) {
    events_.push_back({name, params, clock_()});
    if (path_.empty()) return;
    const std::string line = Line(events_.back()) + "\n";
    bool written = false;
    if (std::ofstream out(path_, std::ios::app | std::ios::binary); out) {
        out << line;
        out.flush();
        written = static_cast<bool>(out);
    }
    if (written) return;
    // One warning, however many events follow: the game goes on without them.
    if (dropped_++ == 0)
        eng::LogWarning("analytics: cannot append event \"" + name + "\" to " + path_ + "; it is dropped");
}

}  // namespace svc
