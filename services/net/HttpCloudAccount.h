// The window's account on its cloud server: sign-in and sign-out run on a thread of their own, and their outcome
// reaches the cloud save on the game's thread (Poll). The token is kept in the data folder as `runes cloud login`
// keeps it; the passphrase is dropped as soon as it is sent.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "services/CloudAccount.h"
#include "services/CloudRemote.h"

namespace svc {

class HttpCloudAccount : public CloudAccount {
public:
    // `use` hands the cloud save its remote after a sign-in, and null after a sign-out.
    HttpCloudAccount(std::string url, std::string dataDir, std::function<void(std::shared_ptr<CloudRemote>)> use);
    ~HttpCloudAccount() override;
    HttpCloudAccount(const HttpCloudAccount&) = delete;
    HttpCloudAccount& operator=(const HttpCloudAccount&) = delete;

    std::string server() const override { return url_; }
    std::string signedInName() const override;
    bool busy() const override;
    std::string message() const override;
    void SignIn(const std::string& name, const std::string& passphrase) override;
    void SignOut() override;
    void Poll() override;

private:
    struct Outcome {
        bool signedIn = false;
        std::string name;
        std::string token;
        std::string message;
    };
    void Start(std::function<Outcome()> work);

    std::string url_;
    std::string dataDir_;
    std::function<void(std::shared_ptr<CloudRemote>)> use_;
    mutable std::mutex lock_;
    std::string name_;
    std::string token_;
    std::string message_;
    bool busy_ = false;
    std::optional<Outcome> done_;
    std::thread worker_;
};

}  // namespace svc
