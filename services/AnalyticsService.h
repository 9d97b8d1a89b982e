// Analytics: records a named event with a map of text keys to values. Game code finds the service through
// Current() and skips the event without one. Recording never stops the game: an event that cannot be kept is lost.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Json.h"

namespace svc {

using AnalyticsParams = std::map<std::string, eng::Json>;

struct AnalyticsEvent {
    std::string name;
    AnalyticsParams params;
    double time = 0;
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

// Keeps every event in memory and, when a path is given, appends it to that file as one JSON line
// {"event":NAME,"params":{...},"time":SECONDS}. The time is seconds since 1970 unless another clock is given.
class LocalAnalytics : public AnalyticsService {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    explicit LocalAnalytics(std::string path = "", std::function<double()> clock = {});
    void CustomEvent(const std::string& name, const AnalyticsParams& params) override;
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    // Events that could not be written to the file.
    int dropped() const { return dropped_; }

    // The line written for `event`.
    static std::string Line(const AnalyticsEvent& event);

private:
    std::string path_;
    std::function<double()> clock_;
    std::vector<AnalyticsEvent> events_;
    int dropped_ = 0;
};

}  // namespace svc
