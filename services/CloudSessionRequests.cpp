/*
 * Builds the request that opens a session and turns the reply into a token and one line for the
 * player. Nothing is sent or kept here: the caller carries the request and hands the reply back
 * with the same name. Success shows only in the token, which stays empty on every other path.
 */
#include "services/CloudSessionRequests.h"

#include <optional>

#include "engine/Json.h"

namespace svc {

CloudRequest CloudSessionRequests::SignIn(const std::string& name, const std::string& passphrase) {
    eng::Json body = eng::Json::object();
    body["name"] = name;
    body["passphrase"] = passphrase;
    return {"POST", "/v1/sessions", eng::JsonDump(body)};
}

CloudSessionRequests::SignInResult CloudSessionRequests::ReadSignIn(const CloudReply& reply, const std::string& name) {
    SignInResult result;
    if (reply.status == 0) {
        result.message = "The cloud cannot be reached; try again later";
        return result;
    }
    std::optional<eng::Json> j = eng::JsonParse(reply.body);
    // A 200 counts only with a non-empty text token; with any other body it falls through and
    // reads "The cloud said no (200)".
    if (reply.status == 200 && j && j->is_object() && j->contains("token") && (*j)["token"].is_string() &&
        !(*j)["token"].get<std::string>().empty()) {
        result.token = (*j)["token"].get<std::string>();
        result.message = "Signed in as " + name;
    } else if (reply.status == 429) {
        result.message = "Too many tries; wait a few minutes";
    } else if (reply.status == 401) {
        result.message = "No account has that name and passphrase";
    } else {
        result.message = "The cloud said no (" + std::to_string(reply.status) + ")";
    }
    return result;
}

}  // namespace svc
