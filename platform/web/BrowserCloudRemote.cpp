/*
 * Runs the queue's exchanges with at most one fetch and one timer. Push and pull only touch the
 * queue and return at once; Next chooses between exchanging now and waiting, and each answer leads
 * back to it, so the cycle lasts until the destructor cancels it.
 */
#include "platform/web/BrowserCloudRemote.h"

#include "platform/web/BrowserFetch.h"

namespace plat {

BrowserCloudRemote::BrowserCloudRemote(std::string origin, std::string token)
    : origin_(std::move(origin)), token_(std::move(token)), queue_(origin_) {
    Next();
}

BrowserCloudRemote::~BrowserCloudRemote() {
    if (request_) BrowserFetch::Cancel(request_);
    if (timer_) BrowserFetch::Cancel(timer_);
}

// Checks for a token only; the server is not asked.
bool BrowserCloudRemote::Connect(std::string* error) {
    if (!token_.empty()) return true;
    *error = "this page is not signed in to " + origin_;
    return false;
}

std::optional<svc::CloudSnapshot> BrowserCloudRemote::Pull(std::string* error) { return queue_.TakeLatest(error); }

bool BrowserCloudRemote::PushJoined(const svc::CloudPush& push, std::string*) {
    queue_.Queue(push);
    Next();
    return true;
}

void BrowserCloudRemote::Next() {
    if (request_) return;  // its answer calls again
    if (queue_.Ready()) {
        // A timer left running would start an extra exchange later and keep Next from setting the
        // new pause.
        if (timer_) BrowserFetch::Cancel(timer_);
        timer_ = 0;
        Exchange();
        return;
    }
    if (timer_) return;
    // The end of a pause (or of the poll) starts an exchange whatever is queued: a retry, or a fresh pull.
    timer_ = BrowserFetch::Later(queue_.WaitMs(), [this] {
        timer_ = 0;
        if (!request_) Exchange();
    });
}

void BrowserCloudRemote::Exchange() {
    request_ = BrowserFetch::Send(queue_.Begin(), token_, [this](const svc::CloudReply& reply) {
        // Cleared first, since Next returns at once while it is set.
        request_ = 0;
        queue_.Finish(reply);
        Next();
    });
}

}  // namespace plat
