#include "services/net/HttpCloudRemote.h"

#include <httplib.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/Log.h"
#include "services/CloudMergeRules.h"
#include "services/CloudWire.h"

namespace svc {

namespace {

// Rows of `later` joined into `into` by the shared rules: the later write of each variable, the larger totals of
// each counter entry, and of each base the older one (what the cloud held before any of the queued pushes).
void JoinPush(CloudPush& into, const CloudPush& later) {
    std::map<std::string, size_t> vars, bases;
    std::map<std::pair<std::string, std::string>, size_t> counters;
    for (size_t i = 0; i < into.rows.variables.size(); ++i) vars[into.rows.variables[i].key] = i;
    for (size_t i = 0; i < into.bases.size(); ++i) bases[into.bases[i].key] = i;
    for (size_t i = 0; i < into.rows.counters.size(); ++i)
        counters[{into.rows.counters[i].key, into.rows.counters[i].device}] = i;
    for (const StoredVariable& v : later.rows.variables) {
        auto it = vars.find(v.key);
        if (it == vars.end()) {
            vars[v.key] = into.rows.variables.size();
            into.rows.variables.push_back(v);
        } else if (CloudMergeRules::IncomingWins(&into.rows.variables[it->second], v)) {
            into.rows.variables[it->second] = v;
        }
    }
    for (const StoredVariable& b : later.bases)
        if (!bases.count(b.key)) {
            bases[b.key] = into.bases.size();
            into.bases.push_back(b);
        }
    for (const StoredCounter& c : later.rows.counters) {
        auto it = counters.find({c.key, c.device});
        if (it == counters.end()) {
            counters[{c.key, c.device}] = into.rows.counters.size();
            into.rows.counters.push_back(c);
        } else {
            into.rows.counters[it->second] = CloudMergeRules::Join(&into.rows.counters[it->second], c);
        }
    }
}

bool Empty(const CloudPush& push) { return push.rows.empty(); }

}  // namespace

HttpCloudRemote::HttpCloudRemote(std::string url, std::string token)
    : url_(std::move(url)), token_(std::move(token)), worker_([this] { Work(); }) {}

HttpCloudRemote::~HttpCloudRemote() {
    {
        std::lock_guard guard(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

bool HttpCloudRemote::Connect(std::string* error) {
    if (!token_.empty()) return true;
    *error = "this data folder is not signed in to " + url_ + " (runes cloud login)";
    return false;
}

std::optional<CloudSnapshot> HttpCloudRemote::Pull(std::string* error) {
    std::lock_guard guard(lock_);
    news_ = false;
    if (!latest_) *error = lastError_;
    return latest_;
}

bool HttpCloudRemote::PushJoined(const CloudPush& push, std::string* error) {
    (void)error;
    {
        std::lock_guard guard(lock_);
        JoinPush(outbox_, push);
    }
    wake_.notify_all();
    return true;
}

bool HttpCloudRemote::HasNews() {
    std::lock_guard guard(lock_);
    return news_;
}

std::optional<int64_t> HttpCloudRemote::CloudClockMs() {
    std::lock_guard guard(lock_);
    if (!serverNowMs_) return std::nullopt;
    using namespace std::chrono;
    return *serverNowMs_ + duration_cast<milliseconds>(steady_clock::now() - serverNowAt_).count();
}

bool HttpCloudRemote::WaitIdle(int ms) {
    std::unique_lock guard(lock_);
    pullWanted_ = true;
    const int before = exchanges_;
    wake_.notify_all();
    wake_.wait_for(guard, std::chrono::milliseconds(ms),
                   [&] { return !busy_ && Empty(outbox_) && !pullWanted_ && exchanges_ > before; });
    return lastOk_ && Empty(outbox_) && !pullWanted_;
}

void HttpCloudRemote::KeepInOutbox(CloudPush push) {
    // The pushes queued since are later than the one that failed: they are joined over it.
    JoinPush(push, outbox_);
    outbox_ = std::move(push);
}

void HttpCloudRemote::Work() {
    int backoffMs = 0;
    std::unique_lock guard(lock_);
    while (true) {
        const auto due = std::chrono::milliseconds(backoffMs > 0 ? backoffMs : kPollMs);
        wake_.wait_for(guard, due, [&] { return stop_ || (backoffMs == 0 && (!Empty(outbox_) || pullWanted_)); });
        if (stop_ && Empty(outbox_)) break;
        CloudPush sending = std::exchange(outbox_, {});
        pullWanted_ = false;
        busy_ = true;
        guard.unlock();
        Answer answer = Exchange(Empty(sending) ? nullptr : &sending);
        guard.lock();
        busy_ = false;
        ++exchanges_;
        lastOk_ = answer.ok;
        refused_ = answer.unauthorized;
        if (answer.ok) {
            if (!lastError_.empty() && latest_) eng::LogInfo("cloud save: " + url_ + " answers again");
            lastError_.clear();
            latest_ = std::move(answer.rows);
            news_ = true;
            backoffMs = 0;
            if (answer.serverNowMs) {
                serverNowMs_ = answer.serverNowMs;
                serverNowAt_ = std::chrono::steady_clock::now();
            }
        } else {
            if (lastError_ != answer.error)
                eng::LogWarning("cloud save: " + url_ + ": " + answer.error + "; will retry");
            lastError_ = answer.error;
            if (!Empty(sending)) KeepInOutbox(std::move(sending));
            pullWanted_ = true;
            backoffMs = answer.unauthorized ? kMaxBackoffMs : std::clamp(backoffMs * 2, 250, kMaxBackoffMs);
            // The last pushes get one try when the game ends; what stays is pushed again at the next sign-in.
            if (stop_) break;
        }
        wake_.notify_all();
    }
    wake_.notify_all();
}

HttpCloudRemote::Answer HttpCloudRemote::Exchange(const CloudPush* push) {
    Answer answer;
    httplib::Client client(url_);
    if (!client.is_valid()) {
        answer.error = "not an address of a cloud server";
        return answer;
    }
    client.set_connection_timeout(3, 0);
    client.set_read_timeout(10, 0);
    client.set_write_timeout(10, 0);
    client.set_bearer_token_auth(token_.c_str());
    httplib::Result result =
        push ? client.Post("/v1/save", CloudWire::Dump(*push), "application/json") : client.Get("/v1/save");
    if (!result) {
        answer.error = "no answer (" + httplib::to_string(result.error()) + ")";
        return answer;
    }
    if (result->status != 200) {
        answer.unauthorized = result->status == 401;
        answer.error = answer.unauthorized ? "the server does not know this sign-in (runes cloud login again)"
                                           : "the server answered " + std::to_string(result->status);
        return answer;
    }
    std::string why;
    std::optional<eng::Json> body = eng::JsonParse(result->body);
    std::optional<CloudPush> rows = body ? CloudWire::FromJson(*body, &why) : std::nullopt;
    if (!rows) {
        answer.error = "the server's answer does not read (" + (why.empty() ? "not JSON" : why) + ")";
        return answer;
    }
    answer.ok = true;
    answer.rows = std::move(rows->rows);
    if (body->contains("now") && (*body)["now"].is_number_integer()) answer.serverNowMs = (*body)["now"].get<int64_t>();
    return answer;
}

}  // namespace svc
