/*
 * Checks both ends of a sign-in without a connection: replies written by hand are turned into a
 * token and a line for the player, and a name and passphrase into a JSON request.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/Json.h"
#include "services/CloudSessionRequests.h"

using svc::CloudReply;
using svc::CloudSessionRequests;

// What a sign-in answer tells the player; only a 200 with a token signs in.
TEST(CloudSessionRequestsTest, EachSignInAnswerHasItsLineAndOnlyATokenSignsIn) {
    struct Case {
        CloudReply reply;
        std::string token;
        std::string message;
    };
    // An empty expected token means not signed in. A 200 without a usable token gets the same line
    // as an unexpected status, and status 0 is a request that got no answer, with the reason in
    // the last field.
    const Case cases[] = {
        {{200, "{\"token\":\"abc123\"}", ""}, "abc123", "Signed in as Wren"},
        {{200, "{\"token\":\"\"}", ""}, "", "The cloud said no (200)"},
        {{200, "{}", ""}, "", "The cloud said no (200)"},
        {{401, "{\"error\":\"x\"}", ""}, "", "No account has that name and passphrase"},
        {{429, "", ""}, "", "Too many tries; wait a few minutes"},
        {{0, "", "timed out"}, "", "The cloud cannot be reached; try again later"},
        {{404, "", ""}, "", "The cloud said no (404)"},
    };
    for (const Case& c : cases) {
        const CloudSessionRequests::SignInResult result = CloudSessionRequests::ReadSignIn(c.reply, "Wren");
        EXPECT_EQ(result.token, c.token) << c.reply.status << " " << c.reply.body;
        EXPECT_EQ(result.message, c.message) << c.reply.status << " " << c.reply.body;
    }
    const svc::CloudRequest request = CloudSessionRequests::SignIn("Wren \"the\" Bold", "pass\"word");
    std::optional<eng::Json> body = eng::JsonParse(request.body);
    // Must be ASSERT, since the lines below dereference the parsed body.
    ASSERT_TRUE(body) << "names and passphrases with quotes stay one JSON body";
    EXPECT_EQ((*body)["name"], "Wren \"the\" Bold");
    EXPECT_EQ((*body)["passphrase"], "pass\"word");
}
