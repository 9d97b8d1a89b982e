// The cloud save's remote on a cloud server over HTTP: every request runs on a worker thread, never on the frame.
// Pushes wait in an outbox (joined row by row, so a repeated push is harmless) until the server takes them; a
// failed exchange is tried again with a growing pause. Pull hands over the latest answer the server gave.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "services/CloudExchangeQueue.h"
#include "services/CloudRemote.h"

namespace svc {

class HttpCloudRemote : public CloudRemote {
public:
    static constexpr int kPollMs = CloudExchangeQueue::kPollMs;
    static constexpr int kMaxBackoffMs = CloudExchangeQueue::kMaxBackoffMs;
    // How long the last push may take when the game ends (a send already under way keeps its own timeouts).
    static constexpr int kFinalPushMs = 5000;

    HttpCloudRemote(std::string url, std::string token);
    ~HttpCloudRemote() override;
    HttpCloudRemote(const HttpCloudRemote&) = delete;
    HttpCloudRemote& operator=(const HttpCloudRemote&) = delete;

    // Signed in when a token is kept; the server's word on it comes with the first answer.
    bool Connect(std::string* error) override;
    std::optional<CloudSnapshot> Pull(std::string* error) override;
    bool Push(const CloudSnapshot& rows, std::string* error) override { return PushJoined({rows, {}}, error); }
    bool PushJoined(const CloudPush& push, std::string* error) override;
    bool HasNews() override;
    bool PullMissesPushes() override;
    bool WaitIdle(int ms) override;
    std::optional<int64_t> CloudClockMs() override;

    // The server's answers so far, for the tools.
    int exchanges() const { return queue_.exchanges(); }

private:
    void Work();
    CloudReply Send(const CloudRequest& request, bool last);

    std::string url_;
    std::string token_;
    std::mutex lock_;
    std::condition_variable wake_;
    CloudExchangeQueue queue_;
    bool stop_ = false;
    bool pullMissesPushes_ = false;
    std::thread worker_;
};

}  // namespace svc
