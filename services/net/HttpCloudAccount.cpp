/*
 * Signs in to and out of a cloud server without blocking the caller. SignIn and SignOut hand a
 * request to Start, which runs it on a worker thread and leaves the outcome in done_. Poll, which
 * the owner must keep calling, takes that outcome, updates the name and token and passes a new
 * remote, or null, to the callback. The lock guards the state both threads touch.
 */
#include "services/net/HttpCloudAccount.h"

#include <httplib.h>

#include "services/CloudSessionRequests.h"
#include "services/net/CloudSignInFile.h"
#include "services/net/HttpCloudRemote.h"

namespace svc {

HttpCloudAccount::HttpCloudAccount(std::string url, std::string dataDir,
                                   std::function<void(std::shared_ptr<CloudRemote>)> use)
    : url_(std::move(url)), dataDir_(std::move(dataDir)), use_(std::move(use)) {
    std::string error;
    // One address written with or without its trailing slash is the same server.
    auto bare = [](std::string url) {
        while (!url.empty() && url.back() == '/') url.pop_back();
        return url;
    };
    // A sign-in kept for another server is ignored, so its token is not sent to this one. The
    // callback is not called here.
    if (std::optional<CloudSignIn> kept = CloudSignInFile::Read(dataDir_, &error);
        kept && bare(kept->url) == bare(url_)) {
        name_ = kept->name;
        token_ = kept->token;
    }
}

HttpCloudAccount::~HttpCloudAccount() {
    // The worker uses this object, so destruction waits for a request still running.
    if (worker_.joinable()) worker_.join();
}

std::string HttpCloudAccount::signedInName() const {
    std::lock_guard guard(lock_);
    return name_;
}

bool HttpCloudAccount::busy() const {
    std::lock_guard guard(lock_);
    return busy_;
}

std::string HttpCloudAccount::message() const {
    std::lock_guard guard(lock_);
    return message_;
}

// Runs one request at a time: a call while busy is dropped. busy_ stays set until Poll has taken
// the outcome, so no outcome is overwritten by the next.
void HttpCloudAccount::Start(std::function<Outcome()> work) {
    {
        std::lock_guard guard(lock_);
        if (busy_) return;
        busy_ = true;
        message_ = "Asking " + url_ + "...";
    }
    // The earlier worker has already stored its outcome by now, so this wait is short; assigning
    // over a joinable thread would end the program.
    if (worker_.joinable()) worker_.join();
    worker_ = std::thread([this, work = std::move(work)] {
        Outcome outcome = work();
        std::lock_guard guard(lock_);
        done_ = std::move(outcome);
    });
}

namespace {

CloudReply Send(const std::string& url, const CloudRequest& request, const std::string& token) {
    httplib::Client client(url);
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(30, 0);
    if (!token.empty()) client.set_bearer_token_auth(token.c_str());
    httplib::Result res = request.method == "DELETE" ? client.Delete(request.path)
                                                     : client.Post(request.path, request.body, "application/json");
    CloudReply reply;
    // No response arrived at all; an HTTP error status still counts as a reply and is passed on
    // below.
    if (!res) {
        reply.failure = httplib::to_string(res.error());
        return reply;
    }
    reply.status = res->status;
    reply.body = res->body;
    return reply;
}

}  // namespace

void HttpCloudAccount::SignIn(const std::string& name, const std::string& passphrase) {
    Start([this, name, request = CloudSessionRequests::SignIn(name, passphrase)] {
        CloudSessionRequests::SignInResult result = CloudSessionRequests::ReadSignIn(Send(url_, request, ""), name);
        Outcome outcome;
        outcome.name = name;
        outcome.message = result.message;
        // The outcome keeps its name but not signedIn, which Poll reads as a failed sign-in.
        if (result.token.empty()) return outcome;
        std::string error;
        // The file is written before success is reported; if that fails, the account stays as it
        // was.
        if (!CloudSignInFile::Write(dataDir_, {url_, name, result.token}, &error)) {
            outcome.message = "Signed in, but the sign-in cannot be kept on this device";
            return outcome;
        }
        outcome.signedIn = true;
        outcome.token = result.token;
        return outcome;
    });
}

void HttpCloudAccount::SignOut() {
    std::string token;
    {
        // Copied under the lock, so the worker needs no access to token_.
        std::lock_guard guard(lock_);
        token = token_;
    }
    Start([this, token] {
        const CloudReply reply = Send(url_, CloudSessionRequests::SignOut(), token);
        std::string error;
        // The kept sign-in is removed whatever the server replied, even when it could not be
        // reached.
        CloudSignInFile::Remove(dataDir_, &error);
        Outcome outcome;
        outcome.message = CloudSessionRequests::SignOutMessage(reply);
        return outcome;
    });
}

void HttpCloudAccount::Poll() {
    std::optional<Outcome> outcome;
    {
        std::lock_guard guard(lock_);
        if (!done_) return;
        outcome = std::exchange(done_, std::nullopt);
        busy_ = false;
        message_ = outcome->message;
        if (outcome->signedIn) {
            name_ = outcome->name;
            token_ = outcome->token;
        } else if (outcome->name.empty()) {
            name_.clear();
            token_.clear();
        } else {
            return;  // a sign-in that failed changes nothing
        }
    }
    // Called after the lock is released, so the callback can use the getters, which take the same
    // lock.
    if (outcome->signedIn)
        use_(std::make_shared<HttpCloudRemote>(url_, outcome->token));
    else
        use_(nullptr);
}

}  // namespace svc
