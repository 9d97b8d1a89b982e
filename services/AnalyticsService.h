// Analytics: records a named event with a map of text keys to values. Game code finds the service through
// Current() and skips the event without one. The local service appends one JSON line per event to a file in the
// player's data folder (or keeps them in memory headless).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Json.h"

namespace svc {

using AnalyticsParams = std::map<std::string, eng::Json>;

struct AnalyticsEvent {
    std::string name;
    AnalyticsParams params;
};

class AnalyticsService {
public:
    virtual ~AnalyticsService();
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    // The most recently made service still alive, or null.
    static AnalyticsService* Current();
    // Records the event through Current(), if there is one.
    static void Record(const std::string& name, const AnalyticsParams& params);

    virtual void CustomEvent(const std::string& name, const AnalyticsParams& params) = 0;

protected:
    AnalyticsService();
};

// Keeps every event in memory and, when a path is given, appends it to that file.
class LocalAnalytics : public AnalyticsService {
public:
    explicit LocalAnalytics(std::string path = "") : path_(std::move(path)) {}
    void CustomEvent(const std::string& name, const AnalyticsParams& params) override;
    const std::vector<AnalyticsEvent>& events() const { return events_; }

private:
    std::string path_;
    std::vector<AnalyticsEvent> events_;
};

}  // namespace svc
