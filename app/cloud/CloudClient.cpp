/*
 * Gives a game session its link to a cloud server in two ways: a remote built at once from the
 * sign-in kept in the data folder, or an account that hands the save service each remote it
 * produces. The account's callback holds the service by reference, so the service must outlive it.
 */
#include "app/cloud/CloudClient.h"

#include "services/CloudSaveService.h"
#include "services/net/CloudSignInFile.h"
#include "services/net/HttpCloudAccount.h"
#include "services/net/HttpCloudRemote.h"

namespace app {

namespace {

std::string WithoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

std::shared_ptr<svc::CloudRemote> CloudServerRemote(const std::string& url, const std::string& dataDir,
                                                    std::string* error) {
    std::optional<svc::CloudSignIn> signIn = svc::CloudSignInFile::Read(dataDir, error);
    if (!signIn) {
        // An empty error after a failed read means there is simply no sign-in; a read failure
        // keeps its own text. The caller's string must therefore start empty.
        if (error->empty()) *error = dataDir + " is not signed in to " + url + " (runes cloud login)";
        return nullptr;
    }
    if (WithoutTrailingSlash(signIn->url) != WithoutTrailingSlash(url)) {
        *error = dataDir + " is signed in to " + signIn->url + ", not to " + url + " (runes cloud login)";
        return nullptr;
    }
    return std::make_shared<svc::HttpCloudRemote>(WithoutTrailingSlash(url), signIn->token);
}

CloudAccountInUse::CloudAccountInUse(const std::string& url, const std::string& dataDir, svc::CloudSaveService& service)
    : account_(std::make_unique<svc::HttpCloudAccount>(
          WithoutTrailingSlash(url), dataDir,
          [&service](std::shared_ptr<svc::CloudRemote> remote) { service.UseRemote(std::move(remote)); })) {
    svc::CloudAccount::SetCurrent(account_.get());
}

CloudAccountInUse::~CloudAccountInUse() {
    // A newer account may have become current meanwhile; it stays.
    if (svc::CloudAccount::Current() == account_.get()) svc::CloudAccount::SetCurrent(nullptr);
}

}  // namespace app
