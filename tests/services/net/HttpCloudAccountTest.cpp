/*
 * Checks that HttpCloudAccount finds a sign-in kept on disk by its server address, ignoring a
 * trailing slash but not a different port. The test writes the file with CloudSignInFile, builds
 * an account on the same folder and reads the name straight away.
 */
#include <gtest/gtest.h>

#include "services/net/CloudSignInFile.h"
#include "services/net/HttpCloudAccount.h"
#include "tests/services/TestSupport.h"

namespace {

// A login kept with or without the address's trailing slash signs the same server in, whichever way it is named.
TEST(HttpCloudAccountTest, AKeptSignInIsFoundWithOrWithoutTheTrailingSlash) {
    const std::pair<const char*, const char*> addresses[] = {
        {"http://127.0.0.1:9/", "http://127.0.0.1:9"},
        {"http://127.0.0.1:9", "http://127.0.0.1:9/"},
        {"http://127.0.0.1:9", "http://127.0.0.1:9"},
    };
    for (const auto& [kept, asked] : addresses) {
        SCOPED_TRACE(std::string(kept) + " asked as " + asked);
        // A fresh folder for each pair, so a file kept for an earlier pair can't answer for this
        // one.
        testsupport::TempDir dir;
        std::string error;
        ASSERT_TRUE(svc::CloudSignInFile::Write(dir.path(), {kept, "ann", std::string(64, 'a')}, &error)) << error;
        svc::HttpCloudAccount account(asked, dir.path(), [](std::shared_ptr<svc::CloudRemote>) {});
        EXPECT_EQ(account.signedInName(), "ann");
    }
    testsupport::TempDir other;
    std::string error;
    ASSERT_TRUE(svc::CloudSignInFile::Write(other.path(), {"http://127.0.0.1:9", "ann", std::string(64, 'a')}, &error));
    // Only the port differs from the kept address.
    svc::HttpCloudAccount account("http://127.0.0.1:10", other.path(), [](std::shared_ptr<svc::CloudRemote>) {});
    EXPECT_EQ(account.signedInName(), "") << "another server's sign-in is not this one's";
}

}  // namespace
