#include "services/net/HttpCloudAccount.h"

#include <httplib.h>

#include "engine/Json.h"
#include "services/net/CloudSignInFile.h"
#include "services/net/HttpCloudRemote.h"

namespace svc {

HttpCloudAccount::HttpCloudAccount(std::string url, std::string dataDir,
                                   std::function<void(std::shared_ptr<CloudRemote>)> use)
    : url_(std::move(url)), dataDir_(std::move(dataDir)), use_(std::move(use)) {
    std::string error;
    if (std::optional<CloudSignIn> kept = CloudSignInFile::Read(dataDir_, &error); kept && kept->url == url_) {
        name_ = kept->name;
        token_ = kept->token;
    }
}

HttpCloudAccount::~HttpCloudAccount() {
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

void HttpCloudAccount::Start(std::function<Outcome()> work) {
    {
        std::lock_guard guard(lock_);
        if (busy_) return;
        busy_ = true;
        message_ = "Asking " + url_ + "...";
    }
    if (worker_.joinable()) worker_.join();
    worker_ = std::thread([this, work = std::move(work)] {
        Outcome outcome = work();
        std::lock_guard guard(lock_);
        done_ = std::move(outcome);
    });
}

void HttpCloudAccount::SignIn(const std::string& name, const std::string& passphrase) {
    eng::Json body = eng::Json::object();
    body["name"] = name;
    body["passphrase"] = passphrase;
    Start([this, name, text = eng::JsonDump(body)] {
        httplib::Client client(url_);
        client.set_connection_timeout(5, 0);
        client.set_read_timeout(30, 0);
        auto res = client.Post("/v1/sessions", text, "application/json");
        Outcome outcome;
        outcome.name = name;
        if (!res) {
            outcome.message = "The cloud cannot be reached; try again later";
            return outcome;
        }
        std::optional<eng::Json> j = eng::JsonParse(res->body);
        if (res->status == 200 && j && j->is_object() && (*j)["token"].is_string()) {
            outcome.token = (*j)["token"].get<std::string>();
            std::string error;
            if (!CloudSignInFile::Write(dataDir_, {url_, name, outcome.token}, &error)) {
                outcome.message = "Signed in, but the sign-in cannot be kept on this device";
                outcome.token.clear();
                return outcome;
            }
            outcome.signedIn = true;
            outcome.message = "Signed in as " + name;
        } else if (res->status == 429) {
            outcome.message = "Too many tries; wait a few minutes";
        } else if (res->status == 401) {
            outcome.message = "No account has that name and passphrase";
        } else {
            outcome.message = "The cloud said no (" + std::to_string(res->status) + ")";
        }
        return outcome;
    });
}

void HttpCloudAccount::SignOut() {
    std::string token;
    {
        std::lock_guard guard(lock_);
        token = token_;
    }
    Start([this, token] {
        httplib::Client client(url_);
        client.set_connection_timeout(5, 0);
        client.set_bearer_token_auth(token.c_str());
        auto res = client.Delete("/v1/sessions");
        std::string error;
        CloudSignInFile::Remove(dataDir_, &error);
        Outcome outcome;
        const bool revoked = res && (res->status == 204 || res->status == 401);
        outcome.message = revoked ? "Signed out" : "Signed out here; the cloud could not be told yet";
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
    if (outcome->signedIn)
        use_(std::make_shared<HttpCloudRemote>(url_, outcome->token));
    else
        use_(nullptr);
}

}  // namespace svc
