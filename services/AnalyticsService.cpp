#include "services/AnalyticsService.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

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

// Appends `line` to the file whole or not at all: a write cut short (a full disk) is taken back, so a reader
// never meets half an event. A line left unfinished before (a crash mid-write) is ended first, so that this one
// stands on a line of its own.
bool AppendWholeLine(const std::string& path, std::string line) {
    int fd = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    const off_t before = st.st_size;
    char last = '\n';
    if (before > 0 && pread(fd, &last, 1, before - 1) == 1 && last != '\n') line.insert(line.begin(), '\n');
    size_t done = 0;
    while (done < line.size()) {
        ssize_t n = write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool whole = done == line.size();
    if (!whole && done > 0) {
        // Should taking it back fail too, the next whole line still starts on a line of its own.
        [[maybe_unused]] const int undone = ftruncate(fd, before);
    }
    close(fd);
    return whole;
}

}  // namespace

AnalyticsService::AnalyticsService() { AnalyticsServices().push_back(this); }

AnalyticsService::~AnalyticsService() {
    auto& all = AnalyticsServices();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

AnalyticsService* AnalyticsService::Current() {
    return AnalyticsServices().empty() ? nullptr : AnalyticsServices().back();
}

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
    if (AppendWholeLine(path_, Line(events_.back()) + "\n")) return;
    // One warning, however many events follow: the game goes on without them.
    if (dropped_++ == 0)
        eng::LogWarning("analytics: cannot append event \"" + name + "\" to " + path_ + "; it is dropped");
}

}  // namespace svc
