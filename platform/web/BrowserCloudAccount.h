// The page's account on its own origin's cloud server: the player screen's panel signs in and out through the
// browser's fetch, and the outcome reaches the cloud save on a later frame (Poll). The token is kept as the
// desktop keeps it, in the save folder, which lives in the browser's storage of this origin alone. The account is
// the current one once the origin is known to be a cloud server (a sign-in kept for it, or its health answered).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/CloudAccount.h"
#include "services/CloudRemote.h"
#include "services/CloudRequest.h"

namespace plat {

class BrowserCloudAccount : public svc::CloudAccount {
public:
    // The remote the page starts with: the sign-in kept in `dataDir` for `origin`, or null.
    static std::shared_ptr<svc::CloudRemote> KeptRemote(const std::string& origin, const std::string& dataDir);

    // `use` hands the cloud save its remote after a sign-in, and null after a sign-out.
    BrowserCloudAccount(std::string origin, std::string dataDir,
                        std::function<void(std::shared_ptr<svc::CloudRemote>)> use);
    ~BrowserCloudAccount() override;
    BrowserCloudAccount(const BrowserCloudAccount&) = delete;
    BrowserCloudAccount& operator=(const BrowserCloudAccount&) = delete;

    std::string server() const override { return origin_; }
    std::string signedInName() const override { return name_; }
    bool busy() const override { return request_ != 0 || done_.has_value(); }
    std::string message() const override { return message_; }
    void SignIn(const std::string& name, const std::string& passphrase) override;
    void SignOut() override;
    void Poll() override;

private:
    struct Outcome {
        bool signedIn = false;
        bool signedOut = false;
        std::string name;
        std::string token;
        std::string message;
    };
    static constexpr int kProbeAgainMs = 15000;

    void Ask(const svc::CloudRequest& request, const std::string& token,
             std::function<Outcome(const svc::CloudReply&)> read);
    void Probe();

    std::string origin_;
    std::string dataDir_;
    std::function<void(std::shared_ptr<svc::CloudRemote>)> use_;
    std::string name_;
    std::string token_;
    std::string message_;
    int request_ = 0;
    int probe_ = 0;
    std::optional<Outcome> done_;
};

}  // namespace plat
