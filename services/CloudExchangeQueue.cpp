#include "services/CloudExchangeQueue.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "engine/Json.h"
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

}  // namespace

void CloudExchangeQueue::Queue(const CloudPush& push) { JoinPush(outbox_, push); }

CloudRequest CloudExchangeQueue::Begin() {
    sending_ = std::exchange(outbox_, {});
    pullWanted_ = false;
    busy_ = true;
    if (sending_.rows.empty()) return {"GET", "/v1/save", ""};
    return {"POST", "/v1/save", CloudWire::Dump(sending_)};
}

void CloudExchangeQueue::Finish(const CloudReply& reply) {
    Reading answer = Read(reply);
    busy_ = false;
    ++exchanges_;
    lastOk_ = answer.ok;
    if (answer.ok) {
        if (!lastError_.empty() && latest_) eng::LogInfo("cloud save: " + url_ + " answers again");
        lastError_.clear();
        latest_ = std::move(answer.rows);
        news_ = true;
        backoffMs_ = 0;
        sending_ = {};
        if (answer.serverNowMs) {
            serverNowMs_ = answer.serverNowMs;
            serverNowAt_ = std::chrono::steady_clock::now();
        }
        return;
    }
    if (answer.refused && !sending_.rows.empty()) {
        // Sent again it would be refused again, and every later push joined into it with it: this one goes, the
        // device keeps its save, and the next pushes carry their own rows.
        eng::LogWarning("cloud save: " + url_ + " refused a push (" + answer.error + "); it is not sent again");
        sending_ = {};
        lastError_ = answer.error;
        pullWanted_ = true;
        return;
    }
    if (lastError_ != answer.error) eng::LogWarning("cloud save: " + url_ + ": " + answer.error + "; will retry");
    lastError_ = answer.error;
    // The pushes queued since are later than the one that failed: they are joined over it.
    if (!sending_.rows.empty()) {
        JoinPush(sending_, outbox_);
        outbox_ = std::exchange(sending_, {});
    }
    pullWanted_ = true;
    // A token the server no longer knows gets nowhere sooner: it waits for the longest pause.
    backoffMs_ = answer.unauthorized ? kMaxBackoffMs : std::clamp(backoffMs_ * 2, 250, kMaxBackoffMs);
}

std::optional<CloudSnapshot> CloudExchangeQueue::TakeLatest(std::string* error) {
    news_ = false;
    if (!latest_) *error = lastError_;
    return latest_;
}

std::optional<int64_t> CloudExchangeQueue::CloudClockMs() const {
    if (!serverNowMs_) return std::nullopt;
    using namespace std::chrono;
    return *serverNowMs_ + duration_cast<milliseconds>(steady_clock::now() - serverNowAt_).count();
}

CloudExchangeQueue::Reading CloudExchangeQueue::Read(const CloudReply& reply) {
    Reading answer;
    if (reply.status == 0) {
        answer.error = "no answer (" + reply.failure + ")";
        return answer;
    }
    if (reply.status != 200) {
        answer.unauthorized = reply.status == 401;
        // The server's word on the request itself, not on this moment (a sign-in, a timeout, a pace).
        answer.refused = reply.status >= 400 && reply.status < 500 && reply.status != 401 && reply.status != 408 &&
                         reply.status != 429;
        answer.error = answer.unauthorized ? "the server does not know this sign-in (sign in again)"
                                           : "the server answered " + std::to_string(reply.status);
        return answer;
    }
    std::string why;
    std::optional<eng::Json> body = eng::JsonParse(reply.body);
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
