// The cloud save's remote on the page's own server, through the browser's fetch: the desktop's outbox, pauses
// and answers (svc::CloudExchangeQueue) with the browser carrying the requests. One exchange at a time, started
// from a push, a timer or the last answer; the game's frame never waits for one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "services/CloudExchangeQueue.h"
#include "services/CloudRemote.h"

namespace plat {

class BrowserCloudRemote : public svc::CloudRemote {
public:
    BrowserCloudRemote(std::string origin, std::string token);
    ~BrowserCloudRemote() override;
    BrowserCloudRemote(const BrowserCloudRemote&) = delete;
    BrowserCloudRemote& operator=(const BrowserCloudRemote&) = delete;

    bool Connect(std::string* error) override;
    std::optional<svc::CloudSnapshot> Pull(std::string* error) override;
    bool Push(const svc::CloudSnapshot& rows, std::string* error) override { return PushJoined({rows, {}}, error); }
    bool PushJoined(const svc::CloudPush& push, std::string* error) override;
    bool HasNews() override { return queue_.news(); }
    // One thread: nothing is answered between the Pull and this.
    bool PullMissesPushes() override { return queue_.AnswerLacksPushes(); }
    std::optional<int64_t> CloudClockMs() override { return queue_.CloudClockMs(); }
    // The page cannot wait: whether everything queued has been taken by now.
    bool WaitIdle(int) override { return queue_.lastOk() && !queue_.busy() && !queue_.HasPushes(); }

private:
    // Starts the next exchange when it is due, or the timer that makes it due.
    void Next();
    void Exchange();

    std::string origin_;
    std::string token_;
    svc::CloudExchangeQueue queue_;
    int request_ = 0;  // the exchange under way, 0 when none
    int timer_ = 0;    // the pause or poll waiting, 0 when none
};

}  // namespace plat
