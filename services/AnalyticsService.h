// Analytics: records a named event with a map of text keys to values. The local service appends
// one JSON line per event to a file in the player's data folder (or keeps them in memory headless).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace svc {

struct AnalyticsEvent {
    std::string name;
    std::map<std::string, std::string> values;
};

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void CustomEvent(const std::string& name, const std::map<std::string, std::string>& values) = 0;
};

// Keeps every event in memory and, when a path is given, appends it to that file.
class LocalAnalytics : public AnalyticsService {
public:
    explicit LocalAnalytics(std::string path = "") : path_(std::move(path)) {}
    void CustomEvent(const std::string& name, const std::map<std::string, std::string>& values) override;
    const std::vector<AnalyticsEvent>& events() const { return events_; }

private:
    std::string path_;
    std::vector<AnalyticsEvent> events_;
};

}  // namespace svc
