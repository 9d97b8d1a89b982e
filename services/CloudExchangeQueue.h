// What a remote on a cloud server does between its requests, whatever carries them: the outbox of pushes (joined
// row by row, so a repeated push is harmless), the pause growing after failures, the latest rows the server sent
// and its clock. Not locked: the desktop's remote holds its own lock round every call, the page has one thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "services/CloudRecords.h"
#include "services/CloudRequest.h"

namespace svc {

class CloudExchangeQueue {
public:
    // How often the server is asked for other devices' changes while nothing is to be pushed.
    static constexpr int kPollMs = 10000;
    // The longest pause after failures.
    static constexpr int kMaxBackoffMs = 30000;

    explicit CloudExchangeQueue(std::string url) : url_(std::move(url)) {}

    void Queue(const CloudPush& push);
    void WantPull() { pullWanted_ = true; }
    // Something waits to be sent and no pause after a failure holds it back: the next exchange may start now.
    bool Ready() const { return backoffMs_ == 0 && (HasPushes() || pullWanted_); }
    // How long to wait before the next exchange when it is not Ready: the pause after failures, or the poll.
    int WaitMs() const { return backoffMs_ > 0 ? backoffMs_ : kPollMs; }
    bool HasPushes() const { return !outbox_.rows.empty(); }
    // Pushes queued or under way that no answer holds yet: the latest rows lack them.
    bool AnswerLacksPushes() const { return HasPushes() || !sending_.rows.empty(); }
    bool pullWanted() const { return pullWanted_; }
    bool busy() const { return busy_; }
    bool lastOk() const { return lastOk_; }
    int exchanges() const { return exchanges_; }

    // The next exchange: the outbox's rows sent (the answer holds the rows after the merge), or a pull.
    CloudRequest Begin();
    // The server's answer to the exchange Begin started. A failed push goes back to the outbox, under what was
    // queued since; a push the server refuses as it is (a 4xx other than 401, 408, 429) is dropped.
    void Finish(const CloudReply& reply);

    // The latest rows the server sent (nullopt and `error` before any), and no news until the next answer.
    std::optional<CloudSnapshot> TakeLatest(std::string* error);
    bool news() const { return news_; }
    // The server's clock as last heard, run on since by this device's steady clock.
    std::optional<int64_t> CloudClockMs() const;

private:
    struct Reading {
        bool ok = false;
        bool unauthorized = false;
        bool refused = false;  // the request can never be taken as it is
        std::string error;
        std::optional<CloudSnapshot> rows;
        std::optional<int64_t> serverNowMs;
    };
    static Reading Read(const CloudReply& reply);

    std::string url_;
    CloudPush outbox_;
    CloudPush sending_;
    bool pullWanted_ = true;
    bool busy_ = false;
    bool news_ = false;
    bool lastOk_ = false;
    int backoffMs_ = 0;
    int exchanges_ = 0;
    std::string lastError_ = "the cloud has not answered yet";
    std::optional<CloudSnapshot> latest_;
    std::optional<int64_t> serverNowMs_;
    std::chrono::steady_clock::time_point serverNowAt_;
};

}  // namespace svc
