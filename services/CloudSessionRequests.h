// The sign-in and sign-out of a cloud server's account, whatever carries them: what is asked, and what the
// answer means for the player in one line. The passphrase goes into the request's body only, never into a line.
#pragma once

#include <string>

#include "services/CloudRequest.h"

namespace svc {

class CloudSessionRequests {
public:
    struct SignInResult {
        std::string token;    // empty: not signed in
        std::string message;  // for the player
    };

    static CloudRequest SignIn(const std::string& name, const std::string& passphrase);
    static CloudRequest SignOut() { return {"DELETE", "/v1/sessions", ""}; }
    static SignInResult ReadSignIn(const CloudReply& reply, const std::string& name);
    // Whether the server dropped the token (or never knew it): the device is signed out either way.
    static bool Revoked(const CloudReply& reply) { return reply.status == 204 || reply.status == 401; }
    static std::string SignOutMessage(const CloudReply& reply) {
        return Revoked(reply) ? "Signed out" : "Signed out here; the cloud could not be told yet";
    }
};

}  // namespace svc
