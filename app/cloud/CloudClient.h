// What `--cloud http://HOST:PORT` gives a session of the game: the server's remote, signed in with the token the
// data folder keeps for that very server (a token is never sent to another address than the one it came from).
#pragma once

#include <memory>
#include <string>

#include "services/CloudAccount.h"
#include "services/CloudRemote.h"

namespace svc {
class CloudSaveService;
}

namespace app {

// Whether a --cloud value names a cloud server rather than a cloud file.
inline bool IsCloudServerUrl(const std::string& value) {
    return value.rfind("http://", 0) == 0 || value.rfind("https://", 0) == 0;
}

// The remote of the server at `url` for the data folder `dataDir`; null and `error` when the folder is not
// signed in to it (the session then plays on the device alone).
std::shared_ptr<svc::CloudRemote> CloudServerRemote(const std::string& url, const std::string& dataDir,
                                                    std::string* error);

// The account the sign-in panel signs `dataDir` in to the server at `url` with, or out of; it hands `service` its
// remote. It is the current account while it lives.
class CloudAccountInUse {
public:
    CloudAccountInUse(const std::string& url, const std::string& dataDir, svc::CloudSaveService& service);
    ~CloudAccountInUse();
    CloudAccountInUse(const CloudAccountInUse&) = delete;
    CloudAccountInUse& operator=(const CloudAccountInUse&) = delete;

private:
    std::unique_ptr<svc::CloudAccount> account_;
};

}  // namespace app
