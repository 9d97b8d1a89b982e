/*
 * Runs the exchanges of a cloud save on one worker thread, so that callers only touch a queue in
 * memory. Pushes and pull wishes go into queue_ under lock_; Work takes a request out, sends it
 * with the lock released and files the reply, which Pull reads later. Both sides share lock_ and
 * wake_, and the destructor stops and joins the worker after a last try at waiting pushes.
 */
#include "services/net/HttpCloudRemote.h"

#include <httplib.h>

namespace svc {

// worker_ is the last member declared, so the thread starts once the lock, the queue and the flags
// it uses exist.
HttpCloudRemote::HttpCloudRemote(std::string url, std::string token)
    : url_(std::move(url)), token_(std::move(token)), queue_(url_), worker_([this] { Work(); }) {}

HttpCloudRemote::~HttpCloudRemote() {
    {
        // Set under the lock, so the worker cannot check stop_, miss the change and then sleep
        // through the wake-up.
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
    // Read with the rows under one lock: an answer coming in between would make stale rows look fresh.
    pullMissesPushes_ = queue_.AnswerLacksPushes();
    return queue_.TakeLatest(error);
}

bool HttpCloudRemote::PullMissesPushes() {
    std::lock_guard guard(lock_);
    return pullMissesPushes_;
}

bool HttpCloudRemote::PushJoined(const CloudPush& push, std::string* error) {
    (void)error;
    {
        std::lock_guard guard(lock_);
        queue_.Queue(push);
    }
    wake_.notify_all();
    return true;
}

bool HttpCloudRemote::HasNews() {
    std::lock_guard guard(lock_);
    return queue_.news();
}

std::optional<int64_t> HttpCloudRemote::CloudClockMs() {
    std::lock_guard guard(lock_);
    return queue_.CloudClockMs();
}

bool HttpCloudRemote::WaitIdle(int ms) {
    std::unique_lock guard(lock_);
    queue_.WantPull();
    // The count is taken before the wait, so an exchange that ended earlier does not pass for the
    // answer to this pull.
    const int before = queue_.exchanges();
    wake_.notify_all();
    wake_.wait_for(guard, std::chrono::milliseconds(ms), [&] {
        return !queue_.busy() && !queue_.HasPushes() && !queue_.pullWanted() && queue_.exchanges() > before;
    });
    return queue_.lastOk() && !queue_.HasPushes() && !queue_.pullWanted();
}

void HttpCloudRemote::Work() {
    std::unique_lock guard(lock_);
    while (true) {
        wake_.wait_for(guard, std::chrono::milliseconds(queue_.WaitMs()), [&] { return stop_ || queue_.Ready(); });
        if (stop_ && !queue_.HasPushes()) break;
        const CloudRequest request = queue_.Begin();
        const bool last = stop_;
        // The lock is free during the network call, so Pull and PushJoined do not wait for the
        // server.
        guard.unlock();
        CloudReply reply = Send(request, last);
        guard.lock();
        queue_.Finish(reply);
        // The last pushes get one try when the game ends; what stays is pushed again at the next sign-in.
        if (stop_ && !queue_.lastOk()) break;
        wake_.notify_all();
    }
    wake_.notify_all();
}

CloudReply HttpCloudRemote::Send(const CloudRequest& request, bool last) {
    CloudReply reply;
    httplib::Client client(url_);
    if (!client.is_valid()) {
        reply.failure = "not an address of a cloud server";
        return reply;
    }
    // The game is ending on the last send: connecting, sending and reading share kFinalPushMs between them.
    using std::chrono::milliseconds;
    // With kFinalPushMs at 5000 this gives 1000 ms to connect, 2000 to read and 2000 to write.
    client.set_connection_timeout(last ? milliseconds(kFinalPushMs / 5) : milliseconds(3000));
    client.set_read_timeout(last ? milliseconds(kFinalPushMs * 2 / 5) : milliseconds(10000));
    client.set_write_timeout(last ? milliseconds(kFinalPushMs * 2 / 5) : milliseconds(10000));
    client.set_bearer_token_auth(token_.c_str());
    httplib::Result result = request.method == "POST" ? client.Post(request.path, request.body, "application/json")
                                                      : client.Get(request.path);
    // No result means that no HTTP answer came; an error status such as 500 is an answer and goes
    // on in reply.status.
    if (!result) {
        reply.failure = httplib::to_string(result.error());
        return reply;
    }
    reply.status = result->status;
    reply.body = result->body;
    return reply;
}

}  // namespace svc
