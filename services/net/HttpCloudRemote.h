// The cloud save's remote on a cloud server over HTTP: every request runs on a worker thread, never on the frame.
// Pushes wait in an outbox (joined row by row, so a repeated push is harmless) until the server takes them; a
// failed exchange is tried again with a growing pause. Pull hands over the latest answer the server gave.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "services/CloudRemote.h"

namespace svc {

class HttpCloudRemote : public CloudRemote {
public:
    // How often the worker asks for other devices' changes while nothing is to be pushed.
    static constexpr int kPollMs = 10000;
    // The longest pause after failures, and how long the last pushes may take when the game ends.
    static constexpr int kMaxBackoffMs = 30000;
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
    bool WaitIdle(int ms) override;
    std::optional<int64_t> CloudClockMs() override;

    // The server's answers so far, for the tools.
    int exchanges() const { return exchanges_; }

private:
    struct Answer {
        bool ok = false;
        bool unauthorized = false;
        std::string error;
        std::optional<CloudSnapshot> rows;
        std::optional<int64_t> serverNowMs;
    };
    void Work();
    Answer Exchange(const CloudPush* push);
    void KeepInOutbox(CloudPush push);

    std::string url_;
    std::string token_;
    std::mutex lock_;
    std::condition_variable wake_;
    CloudPush outbox_;
    bool pullWanted_ = true;
    bool busy_ = false;
    bool stop_ = false;
    bool news_ = false;
    bool lastOk_ = false;
    bool refused_ = false;  // the server no longer knows the token: nothing gets through until a new sign-in
    std::string lastError_ = "the cloud has not answered yet";
    std::optional<CloudSnapshot> latest_;
    std::optional<int64_t> serverNowMs_;
    std::chrono::steady_clock::time_point serverNowAt_;
    int exchanges_ = 0;
    std::thread worker_;
};

}  // namespace svc
