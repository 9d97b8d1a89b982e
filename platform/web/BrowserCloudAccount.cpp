/*
 * Signs the player in and out through fetches that answer between frames. Ask sends one request
 * and parks what its reader made of the reply in done_; Poll later applies that to the name, token
 * and message, and hands use_ a new remote or null. A sign-in kept on disk makes the account
 * current at once; otherwise Probe must first get a healthy answer.
 */
#include "platform/web/BrowserCloudAccount.h"

#include "engine/Json.h"
#include "platform/web/BrowserCloudRemote.h"
#include "platform/web/BrowserFetch.h"
#include "services/CloudSessionRequests.h"
#include "services/net/CloudSignInFile.h"

namespace plat {

namespace {

// A sign-in kept for another server counts as none, so its token is not sent to this one. An
// unreadable file ends the same way, with the error dropped.
std::optional<svc::CloudSignIn> KeptFor(const std::string& origin, const std::string& dataDir) {
    std::string error;
    std::optional<svc::CloudSignIn> kept = svc::CloudSignInFile::Read(dataDir, &error);
    if (kept && kept->url == origin && !kept->token.empty()) return kept;
    return std::nullopt;
}

// Status 200 alone is not enough: a server that answers unknown paths with a page would pass, so
// the body must be a JSON object whose "ok" is true.
bool SaysHealthy(const svc::CloudReply& reply) {
    std::optional<eng::Json> j = eng::JsonParse(reply.body);
    return reply.status == 200 && j && j->is_object() && j->contains("ok") && (*j)["ok"] == true;
}

}  // namespace

std::shared_ptr<svc::CloudRemote> BrowserCloudAccount::KeptRemote(const std::string& origin,
                                                                  const std::string& dataDir) {
    std::optional<svc::CloudSignIn> kept = KeptFor(origin, dataDir);
    return kept ? std::make_shared<BrowserCloudRemote>(origin, kept->token) : nullptr;
}

BrowserCloudAccount::BrowserCloudAccount(std::string origin, std::string dataDir,
                                         std::function<void(std::shared_ptr<svc::CloudRemote>)> use)
    : origin_(std::move(origin)), dataDir_(std::move(dataDir)), use_(std::move(use)) {
    // use_ is not called for a kept sign-in; the page gets that remote from KeptRemote.
    if (std::optional<svc::CloudSignIn> kept = KeptFor(origin_, dataDir_)) {
        name_ = kept->name;
        token_ = kept->token;
        svc::CloudAccount::SetCurrent(this);
        return;
    }
    Probe();
}

// A page served without the cloud (the plain page server) offers no sign-in. A page started with no network asks
// again now and then, so the sign-in comes once the phone is back online, without a reload.
void BrowserCloudAccount::Probe() {
    // probe_ holds the id of either the request or the pause before the next one, so the
    // destructor has one thing to cancel.
    probe_ = BrowserFetch::Send({"GET", "/v1/health", ""}, "", [this](const svc::CloudReply& reply) {
        probe_ = 0;
        if (SaysHealthy(reply)) {
            svc::CloudAccount::SetCurrent(this);
        } else if (reply.status == 0) {
            // Only status 0, no answer at all, is tried again; any other unhealthy reply ends the
            // probing.
            probe_ = BrowserFetch::Later(kProbeAgainMs, [this] {
                probe_ = 0;
                Probe();
            });
        }
    });
}

// The waiting callbacks hold a bare pointer to this object, so they must be cancelled before it
// goes.
BrowserCloudAccount::~BrowserCloudAccount() {
    if (request_) BrowserFetch::Cancel(request_);
    if (probe_) BrowserFetch::Cancel(probe_);
    if (svc::CloudAccount::Current() == this) svc::CloudAccount::SetCurrent(nullptr);
}

void BrowserCloudAccount::Ask(const svc::CloudRequest& request, const std::string& token,
                              std::function<Outcome(const svc::CloudReply&)> read) {
    // A second request while one is under way is ignored, not queued.
    if (request_) return;
    message_ = "Asking " + origin_ + "...";
    request_ = BrowserFetch::Send(request, token, [this, read = std::move(read)](const svc::CloudReply& reply) {
        request_ = 0;
        done_ = read(reply);
    });
}

void BrowserCloudAccount::SignIn(const std::string& name, const std::string& passphrase) {
    Ask(svc::CloudSessionRequests::SignIn(name, passphrase), "", [this, name](const svc::CloudReply& reply) {
        svc::CloudSessionRequests::SignInResult result = svc::CloudSessionRequests::ReadSignIn(reply, name);
        Outcome outcome;
        outcome.name = name;
        outcome.message = result.message;
        // An empty token marks a refused or failed sign-in; the message tells why.
        if (result.token.empty()) return outcome;
        std::string error;
        // The file is written before the outcome counts as signed in. If that fails, Poll shows
        // the message and leaves name, token and remote as they were.
        if (!svc::CloudSignInFile::Write(dataDir_, {origin_, name, result.token}, &error)) {
            outcome.message = "Signed in, but the sign-in cannot be kept on this device";
            return outcome;
        }
        outcome.signedIn = true;
        outcome.token = result.token;
        return outcome;
    });
}

void BrowserCloudAccount::SignOut() {
    if (token_.empty()) return;
    Ask(svc::CloudSessionRequests::SignOut(), token_, [this](const svc::CloudReply& reply) {
        std::string error;
        // The kept file goes whatever the server replied, even with no network; the reply only
        // decides the message.
        svc::CloudSignInFile::Remove(dataDir_, &error);
        Outcome outcome;
        outcome.signedOut = true;
        outcome.message = svc::CloudSessionRequests::SignOutMessage(reply);
        return outcome;
    });
}

void BrowserCloudAccount::Poll() {
    if (!done_) return;
    Outcome outcome = std::move(*done_);
    // Moving from the value leaves the optional filled, so it is reset, or the next Poll would
    // apply the outcome again.
    done_.reset();
    message_ = outcome.message;
    if (outcome.signedIn) {
        name_ = outcome.name;
        token_ = outcome.token;
        use_(std::make_shared<BrowserCloudRemote>(origin_, token_));
    } else if (outcome.signedOut) {
        name_.clear();
        token_.clear();
        use_(nullptr);
    }
}

}  // namespace plat
