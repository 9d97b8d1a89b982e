// The sign-in a data folder keeps for its cloud server: the server's address, the account name and the token.
// The file is readable by its owner only (mode 0600) and is written whole or not at all.
#pragma once

#include <optional>
#include <string>

namespace svc {

struct CloudSignIn {
    std::string url;
    std::string name;
    std::string token;
};

class CloudSignInFile {
public:
    static constexpr const char* kFileName = "cloud-signin.json";
    static std::string PathIn(const std::string& dataDir);
    // nullopt when the folder keeps no sign-in, or it does not read (`error` then says why).
    static std::optional<CloudSignIn> Read(const std::string& dataDir, std::string* error);
    static bool Write(const std::string& dataDir, const CloudSignIn& signIn, std::string* error);
    static bool Remove(const std::string& dataDir, std::string* error);
};

}  // namespace svc
