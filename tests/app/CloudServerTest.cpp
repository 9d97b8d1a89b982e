/*
 * Runs a real cloud server beside the game's command line and checks what passes between them,
 * both through simulated devices and through plain HTTP requests. The fixture starts one server
 * for each test; a test then makes accounts, signs data folders in and compares the saves of those
 * folders with what the server returns for their tokens. An account must exist before a folder can
 * sign in, and a folder's token can be read only while it is signed in. Tests that restart the
 * server pass on the old port and database, so the signed-in folders go on working.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/Json.h"
#include "services/CloudWire.h"
#include "tests/app/CloudServerProcess.h"
#include "tests/app/RunProcess.h"
#include "tests/app/SavedState.h"

using testing_app::CloudServerProcess;
using testing_app::RunRunes;
using testing_app::SaveOf;

namespace {

// Also written out literally in a few request bodies and in the panel's script below, so a change
// here has to be made there too.
constexpr const char* kCloudPassphrase = "owl feather ink";

// A server on a free port with accounts made through the command line, and data folders signed in to them.
class CloudServerTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests may take the server as
    // ready.
    void SetUp() override {
        dir = testing_app::TempDir();
        server = std::make_unique<CloudServerProcess>(dir);
        ASSERT_TRUE(server->ready()) << server->Log();
    }

    // The passphrase goes in as a line on standard input and not as an argument. Call this through
    // a fixture whose server is running.
    void MakeAccount(const std::string& name) {
        auto r = RunRunes({"cloud", "account", "create", "--cloud", server->url(), "--name", name},
                          std::string(kCloudPassphrase) + "\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    // A new data folder signed in to `name`'s account.
    std::string Device(const std::string& folder, const std::string& name) {
        // Each folder name stands for one device; two folders signed in with one name are two
        // devices of the same account.
        const std::string device = dir + "/" + folder;
        auto r = RunRunes({"cloud", "login", "--cloud", server->url(), "--name", name, "--data-dir", device},
                          std::string(kCloudPassphrase) + "\n");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return device;
    }
    // Reads the token from the folder's sign-in file. A missing file, bad JSON or a token that is
    // no string gives an empty string, and Client then sends no token at all.
    std::string TokenOf(const std::string& device) {
        auto j = eng::JsonParse(testing_app::Slurp(device + "/cloud-signin.json"));
        return j && j->is_object() && (*j)["token"].is_string() ? (*j)["token"].get<std::string>() : "";
    }
    testing_app::ProcessResult Sim(const std::string& device, std::vector<std::string> args,
                                   const std::vector<std::string>& env = {}) {
        // The shared arguments go in front, so a caller passes only what differs: {"--frames",
        // "120"} becomes sim, --data-dir, the folder, --cloud, the address and then the frames.
        args.insert(args.begin(), {"sim", "--data-dir", device, "--cloud", server->url()});
        auto r = RunRunes(args, "", env);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r;
    }
    httplib::Client Client(const std::string& token = "") {
        httplib::Client client(server->url());
        // Checking a passphrase is slow by design and a burst of them may queue, so an answer is
        // given up to 20 seconds.
        client.set_read_timeout(20, 0);
        if (!token.empty()) client.set_bearer_token_auth(token.c_str());
        return client;
    }
    // What the server holds for the token's account, as it sends it. A failed request is recorded
    // and gives an empty object, so the caller goes on to its own checks.
    eng::Json CloudSave(const std::string& token) {
        auto res = Client(token).Get("/v1/save");
        EXPECT_TRUE(res && res->status == 200);
        auto j = res ? eng::JsonParse(res->body) : std::nullopt;
        return j ? *j : eng::Json::object();
    }

    std::string dir;
    // Held by pointer so that a test can put a second server in its place after stopping the
    // first.
    std::unique_ptr<CloudServerProcess> server;
};

// Two devices of one account and one of another play in turn. The order matters: A's run has to
// reach the cloud before B starts and fetches it.
TEST_F(CloudServerTest, DevicesOfOneAccountShareARunsLootAndAnotherAccountSeesNone) {
    MakeAccount("ann");
    MakeAccount("cid");
    const std::string a = Device("A", "ann"), b = Device("B", "ann"), c = Device("C", "cid");
    Sim(a, {"--frames", "120"});
    // The seed fixes the run, so the bot brings home the same loot each time.
    Sim(a, {"--run", "cellar", "--bot", "--seed", "8"});
    const eng::Json afterRun = SaveOf(a);
    Sim(b, {"--frames", "120"});
    Sim(c, {"--frames", "120"});
    const eng::Json shared = SaveOf(b), other = SaveOf(c);

    // A folder that was never played serves as the baseline. Without this check the equalities
    // below would also hold if nobody had found anything.
    ASSERT_NE(afterRun["Inventory"], SaveOf(dir + "/nowhere")["Inventory"]) << "the run brought loot";
    EXPECT_EQ(shared["Inventory"], afterRun["Inventory"]);
    EXPECT_EQ(shared["CrystalCurrency"], afterRun["CrystalCurrency"]);
    EXPECT_EQ(shared["MapFragment"], afterRun["MapFragment"]);
    EXPECT_NE(other["Inventory"], afterRun["Inventory"]);
    // What the other account's token reads holds no row written by the first account's devices.
    const eng::Json cids = CloudSave(TokenOf(c)), anns = CloudSave(TokenOf(a));
    // The loops below would pass on an empty list without comparing anything, so A's rows must be
    // there first.
    ASSERT_FALSE(anns["variables"].empty());
    // Every row of ann is held against every row of cid: the rows name the device that wrote them,
    // and no device may appear in both accounts.
    for (const eng::Json& row : anns["variables"])
        for (const eng::Json& mine : cids["variables"]) EXPECT_NE(mine["device"], row["device"]);
}

// Tries the three routes that need a token with each kind of bad token, then sends one oversized
// body with a good one.
TEST_F(CloudServerTest, EverySaveRouteRefusesAMissingOrUnknownTokenAndABodyPastTheLimit) {
    MakeAccount("ann");
    const std::string a = Device("A", "ann");
    const std::string revoked = Device("R", "ann");
    const std::string revokedToken = TokenOf(revoked);
    // Signing out revokes the token on the server. It was read before this call because the
    // sign-in file does not outlast it.
    ASSERT_EQ(RunRunes({"cloud", "logout", "--data-dir", revoked}).exitCode, 0);
    struct Case {
        const char* name;
        std::string token;
    };
    // The made-up token has the 64 characters of a real one, so it can be refused only by looking
    // it up and not for its shape.
    const std::vector<Case> tokens = {{"no token", ""},
                                      {"a made-up token", std::string(64, 'a')},
                                      {"a token of another length", "abc"},
                                      {"a revoked token", revokedToken}};
    // A valid, empty push, so that a 401 can come from nothing but the token.
    const std::string body = R"({"variables":[],"counters":[]})";
    for (const Case& t : tokens) {
        SCOPED_TRACE(t.name);
        auto client = Client(t.token);
        auto get = client.Get("/v1/save");
        auto post = client.Post("/v1/save", body, "application/json");
        auto out = client.Delete("/v1/sessions");
        ASSERT_TRUE(get && post && out);
        EXPECT_EQ(get->status, 401);
        EXPECT_EQ(post->status, 401);
        EXPECT_EQ(out->status, 401);
    }
    // 1 << 20 is 1048576 bytes of spaces. The token is good here, so the refusal is for the size
    // alone, and 413 sets it apart from the 400 of a body that is no JSON.
    auto big = Client(TokenOf(a)).Post("/v1/save", std::string(1 << 20, ' '), "application/json");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);
    EXPECT_EQ(server->Log().find(TokenOf(a)), std::string::npos) << "tokens never reach the log";
    EXPECT_EQ(server->Log().find(kCloudPassphrase), std::string::npos) << "nor passphrases";
    struct stat kept {};
    ASSERT_EQ(stat((a + "/cloud-signin.json").c_str(), &kept), 0);
    // The mask drops the file type bits and leaves the permissions: only the owner may read or
    // write the stored token.
    EXPECT_EQ(kept.st_mode & 0777, 0600u);
}

// First the refused bodies, one fault in each, then valid pushes that show the same account still
// accepts what the game does write.
TEST_F(CloudServerTest, APushHoldingAnythingTheGameNeverWritesIsRefused) {
    MakeAccount("ann");
    const std::string token = TokenOf(Device("A", "ann"));
    // A valid row, sent along with the counters further down to show that both parts of one push
    // are kept.
    const std::string name = R"({"key":"PlayerName","type":"text","value":"Wren","stamp":1000,"device":"d1"})";
    // The overlong text is 200 * 1024 = 204800 characters. It answers 400 like the other cases, so
    // it is turned down as a value and not as an oversized body.
    const std::vector<std::pair<const char*, std::string>> refused = {
        {"an unknown variable", R"({"variables":[{"key":"Gold","type":"int","value":1,"stamp":1,"device":"d1"}]})"},
        {"the wrong type", R"({"variables":[{"key":"Stamina","type":"text","value":"9","stamp":1,"device":"d1"}]})"},
        {"a currency as a variable",
         R"({"variables":[{"key":"CrystalCurrency","type":"currency","value":9,"stamp":1,"device":"d1"}]})"},
        {"a negative total", R"({"counters":[{"key":"CrystalCurrency","device":"d1","added":-5,"removed":0}]})"},
        {"a counter of a text", R"({"counters":[{"key":"PlayerName","device":"d1","added":5,"removed":0}]})"},
        {"a text past its size", R"({"variables":[{"key":"PlayerName","type":"text","value":")" +
                                     std::string(200 * 1024, 'x') + R"(","stamp":1,"device":"d1"}]})"},
        {"not JSON", "{"},
        {"a text holding NUL", R"({"variables":[{"key":"PlayerName","type":"text","value":"Wr\u0000en","stamp":1,)"
                               R"("device":"d1"}]})"},
    };
    for (const auto& [what, body] : refused) {
        SCOPED_TRACE(what);
        auto res = Client(token).Post("/v1/save", body, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400);
    }
    // The refused rows must leave no trace, and the check comes before the first valid push for
    // that reason.
    EXPECT_TRUE(CloudSave(token)["variables"].empty()) << "nothing of a refused push is kept";

    // Totals only grow: a smaller one sent later is a stale retry and changes nothing.
    auto post = [&](int added) {
        // Each call sends the device's whole total and not the amount gained since the last push.
        const std::string body = R"({"counters":[{"key":"CrystalCurrency","device":"d1","added":)" +
                                 std::to_string(added) + R"(,"removed":0}],"variables":[)" + name + "]}";
        auto res = Client(token).Post("/v1/save", body, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
    };
    post(50);
    // The smaller total is answered with 200 as well: a device that repeats an old push must not
    // take it for an error and send it for ever.
    post(20);
    const eng::Json kept = CloudSave(token);
    ASSERT_EQ(kept["counters"].size(), 1u);
    // After 50 and then 20 the larger total stays; adding the two would have given 70.
    EXPECT_EQ(kept["counters"][0]["added"], 50);
    EXPECT_EQ(kept["variables"][0]["value"], "Wren");
}

// A currency's totals are kept per device: an account takes a generous number of devices, then no more.
TEST_F(CloudServerTest, ACurrencyKeepsTheTotalsOfABoundedNumberOfDevices) {
    MakeAccount("ann");
    const std::string token = TokenOf(Device("A", "ann"));
    // Builds one push for the devices numbered from `from` up to but not including `to`, each with
    // a total of 1: counters(0, 200) names device0 to device199.
    auto counters = [](int from, int to) {
        std::string body = R"({"counters":[)";
        for (int i = from; i < to; ++i)
            body += std::string(i > from ? "," : "") + R"({"key":"CrystalCurrency","device":"device)" +
                    std::to_string(i) + R"(","added":1,"removed":0})";
        return body + "]}";
    };
    // An unanswered request gives -1, which matches no expected status.
    auto post = [&](const std::string& body) {
        auto res = Client(token).Post("/v1/save", body, "application/json");
        return res ? res->status : -1;
    };
    // 200 devices and then 56 more fill the account to exactly 256, so the last permitted device
    // is tested along with the first refused one.
    EXPECT_EQ(post(counters(0, 200)), 200);
    EXPECT_EQ(post(counters(200, 256)), 200);
    EXPECT_EQ(post(counters(0, 10)), 200) << "devices it keeps already may go on";
    // A range of one, device256, would be the 257th.
    EXPECT_EQ(post(counters(256, 257)), 400) << "one device past the cap";
    // The refused device was not stored, and the ten sent again did not get second rows.
    EXPECT_EQ(CloudSave(token)["counters"].size(), 256u);
}

// A joined record merges by gain: the server adds what a device found since its base instead of
// letting the latest value win.
TEST_F(CloudServerTest, TwoDevicesAddingToAJoinedRecordFromOneBaseBothCount) {
    MakeAccount("ann");
    const std::string token = TokenOf(Device("A", "ann"));
    // Sends a device's present value together with the base it counted from, which is the same in
    // each push here: the value 2 that d0 wrote at stamp 100.
    auto push = [&](const char* device, int fragments, int stamp) {
        const std::string row = R"({"key":"MapFragment","type":"int","value":)" + std::to_string(fragments) +
                                R"(,"stamp":)" + std::to_string(stamp) + R"(,"device":")" + device + R"("})";
        const std::string base = R"({"key":"MapFragment","type":"int","value":2,"stamp":100,"device":"d0"})";
        auto res = Client(token).Post("/v1/save", R"({"variables":[)" + row + R"(],"bases":[)" + base + "]}",
                                      "application/json");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << res->body;
    };
    // Puts the base in the cloud: value 2, written by d0 at stamp 100.
    push("d0", 2, 100);
    // Both found one fragment and then three more, each against the two they last saw in the cloud.
    push("d1", 3, 200);
    // d2 never saw d1's fragment. Its gain is 5 - 2 = 3, which is added to the stored 3 and makes
    // 6; taking the later value as it stands would have lost d1's fragment and kept 5.
    push("d2", 5, 300);
    const eng::Json kept = CloudSave(token);
    ASSERT_EQ(kept["variables"].size(), 1u);
    EXPECT_EQ(kept["variables"][0]["value"], 2 + 1 + 3);
    // A push repeated after a lost answer joins nothing twice, even once another device's join is stored.
    push("d2", 5, 300);
    // Adding the gain of 3 again would give 9, so the server must know that this push of d2 is
    // already counted.
    EXPECT_EQ(CloudSave(token)["variables"][0]["value"], 2 + 1 + 3);
    // The harder repeat: the stored row was last written by d2, yet d1's gain of 1 must still be
    // known as counted, or the value would become 7.
    push("d1", 3, 200);
    EXPECT_EQ(CloudSave(token)["variables"][0]["value"], 2 + 1 + 3);
    // d2's answer was lost and it found two more: its outbox sends the later value with the oldest base. The
    // stored row carries d2's stamp but d1's fragment too, which must not be written over.
    push("d2", 7, 400);
    // Against the old base d2 now claims 7 - 2 = 5, of which 3 are counted already. Only the other
    // 2 are added, so 6 becomes 8; storing the pushed value would give 7.
    EXPECT_EQ(CloudSave(token)["variables"][0]["value"], 2 + 1 + 3 + 2);
}

// The same sign-in as the command line's, but made by pressing buttons and typing in the game's
// own panel.
TEST_F(CloudServerTest, ThePlayerScreensPanelSignsAFolderInAndOut) {
    MakeAccount("ann");
    const std::string device = dir + "/Panel";
    auto panel = [&](const std::string& steps) {
        const std::string script = dir + "/panel.json";
        // Both uses write the same file. The stream closes with the statement, so the script is
        // complete before the game reads it.
        std::ofstream(script) << "[" << steps << "]";
        return Sim(device, {"--scene", "Tower", "--open", "player", "--script", script});
    };
    // Text goes to the field in use at that frame, so the passphrase field is pressed before the
    // passphrase is typed and the sign-in comes last.
    panel(R"({"frame": 10, "button": "CloudButton"}, {"frame": 20, "text": "ann"},
             {"frame": 30, "button": "CloudPassphraseInput"}, {"frame": 40, "text": "owl feather ink"},
             {"frame": 50, "button": "CloudSignIn"})");
    const std::string token = TokenOf(device);
    // TokenOf gives an empty string when no sign-in was kept, which fails here and not later as a
    // puzzling 401.
    ASSERT_EQ(token.size(), 64u) << "the panel kept a sign-in";
    struct stat kept {};
    ASSERT_EQ(stat((device + "/cloud-signin.json").c_str(), &kept), 0);
    EXPECT_EQ(kept.st_mode & 0777, 0600u);
    // An ordinary run of the signed-in folder, with no panel open, is what sends its save.
    Sim(device, {"--frames", "120"});
    EXPECT_FALSE(CloudSave(token)["variables"].empty()) << "the signed-in folder's save reached the cloud";

    panel(R"({"frame": 10, "button": "CloudButton"}, {"frame": 20, "button": "CloudSignOut"})");
    EXPECT_FALSE(std::filesystem::exists(device + "/cloud-signin.json"));
    // The token was read before signing out. The file is gone by now, so only this copy can show
    // that the server has forgotten it too.
    auto res = Client(token).Get("/v1/save");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 401) << "signing out revoked the token";
}

// Counts attempts one after another; the next test sends them all at once.
TEST_F(CloudServerTest, SignInsFailingAgainAndAgainAreRefusedForAWhile) {
    MakeAccount("ann");
    const std::string wrong = R"({"name":"ann","passphrase":"not the passphrase"})";
    const std::string right = R"({"name":"ann","passphrase":")" + std::string(kCloudPassphrase) + R"("})";
    int last = 0;
    for (int i = 0; i < 6; ++i) {
        auto res = Client().Post("/v1/sessions", wrong, "application/json");
        ASSERT_TRUE(res);
        last = res->status;
        // Attempts 0 to 4 reach the passphrase check and answer 401. The sixth is turned away with
        // 429 before it, which is checked after the loop.
        if (i < 5) {
            EXPECT_EQ(res->status, 401) << "attempt " << i;
        }
    }
    EXPECT_EQ(last, 429);
    // Sent at once after the sixth attempt, so the wait is still running.
    auto res = Client().Post("/v1/sessions", right, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 429) << "the right passphrase waits too, or guessing would go on";
}

// Guesses sent at once are counted as they are let through, not once each is hashed: no more of them are tried
// than the limit, however many arrive together.
TEST_F(CloudServerTest, WrongSignInsSentAtOnceAreTriedNoMoreThanTheLimitAllows) {
    MakeAccount("ann");
    const std::string wrong = R"({"name":"ann","passphrase":"not the passphrase"})";
    // Well above the five attempts allowed, so a limit that counted only finished attempts would
    // let more than five through.
    constexpr int kBurst = 24;
    // Sized before the threads start, so each one writes its own element without a lock and
    // nothing moves. A 0 means that no answer came.
    std::vector<int> statuses(kBurst, 0);
    std::vector<std::thread> guesses;
    for (int i = 0; i < kBurst; ++i)
        guesses.emplace_back([&, i] {
            // A burst can overflow the listening queue and lose a connection: the guesser sends that one again.
            for (int tries = 0; tries < 3 && statuses[i] <= 0; ++tries) {
                // Every try makes a new client and so a new connection. An answer of any status
                // ends the tries, because sending an answered guess again would count twice.
                auto res = Client().Post("/v1/sessions", wrong, "application/json");
                statuses[i] = res ? res->status : 0;
            }
        });
    // The statuses may be read only after all threads have ended.
    for (std::thread& t : guesses) t.join();
    std::map<int, int> counts;
    for (int status : statuses) ++counts[status];
    EXPECT_GE(counts[401], 1);
    // With 24 guesses and at most 5 tried, at least 24 - 5 = 19 must be refused with 429, as the
    // next check asks.
    EXPECT_LE(counts[401], 5) << "only the account's five attempts may reach the passphrase";
    EXPECT_GE(counts[429], kBurst - 5);
    // Guesses that never got an answer are counted under 0, so the sum falls short of 24 if any
    // was lost or got some other status.
    EXPECT_EQ(counts[401] + counts[429] + counts[503], kBurst) << "every guess answered 401, 429 or busy";
}

// The limit goes by address and not by name: each account here has a name of its own, and all
// requests come from the loopback address.
TEST_F(CloudServerTest, AccountsMadeFromOneAddressAreLimited) {
    MakeAccount("ann");  // the first of this address's ten
    auto create = [&](int i) {
        const std::string body =
            R"({"name":"player)" + std::to_string(i) + R"(","passphrase":")" + std::string(kCloudPassphrase) + R"("})";
        auto res = Client().Post("/v1/accounts", body, "application/json");
        return res ? res->status : -1;
    };
    // Nine more accounts, numbered 2 to 10, use up the allowance of ten.
    for (int i = 2; i <= 10; ++i) EXPECT_EQ(create(i), 201) << "account " << i;
    auto res =
        Client().Post("/v1/accounts", R"({"name":"player11","passphrase":"owl feather ink"})", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 429);
    // The refusal must also tell the client how long to wait.
    EXPECT_FALSE(res->get_header_value("Retry-After").empty());
}

// Device A plays a run with nobody answering, and its loot must still arrive at device B once a
// server is back.
TEST_F(CloudServerTest, ChangesMadeWhileTheServerIsDownReachItWhenItAnswersAgain) {
    MakeAccount("ann");
    const std::string a = Device("A", "ann"), b = Device("B", "ann");
    Sim(a, {"--frames", "120"});
    // Remembered so that the second server listens where the folder's sign-in expects it.
    const int port = server->port();
    server->Stop(SIGTERM);
    auto offline = RunRunes({"sim", "--data-dir", a, "--cloud", "http://127.0.0.1:" + std::to_string(port), "--run",
                             "cellar", "--bot", "--seed", "8"});
    EXPECT_EQ(offline.exitCode, 0) << offline.err;
    // The offline run still exits with 0: an unreachable cloud is worth a message but must not
    // cost the player the game.
    EXPECT_NE(offline.err.find("did not answer"), std::string::npos) << offline.err;
    const eng::Json played = SaveOf(a);

    // The new server is constructed before the old object is destroyed. That works on one port
    // because the old process has already been stopped and waited for.
    server = std::make_unique<CloudServerProcess>(dir, port, server->db());
    ASSERT_TRUE(server->ready()) << server->Log();
    // A has to run first to send what it kept back, and only then can B fetch it.
    Sim(a, {"--frames", "120"});
    Sim(b, {"--frames", "120"});
    EXPECT_EQ(SaveOf(b)["Inventory"], played["Inventory"]);
    EXPECT_EQ(SaveOf(b)["CrystalCurrency"], played["CrystalCurrency"]);
}

// Orders two renames by real time although one device's clock is set to 2099. Last write by raw
// stamp would let that device win for decades.
TEST_F(CloudServerTest, ADeviceWhoseClockRunsYearsAheadDoesNotWinTheLaterRename) {
    MakeAccount("ann");
    const std::string ahead = Device("Ahead", "ann"), today = Device("Today", "ann");
    auto rename = [&](const std::string& device, const char* name, const std::vector<std::string>& cloud,
                      const std::vector<std::string>& env) {
        // The name is part of the file name, so each rename has its own script.
        const std::string script = dir + "/rename-" + name + ".json";
        std::ofstream(script) << R"([{"frame": 5, "text": ")" << name
                              << R"("}, {"frame": 20, "button": "RenameConfirm"}])";
        std::vector<std::string> args = {"sim",    "--data-dir", device,     "--scene", "Tower",
                                         "--open", "rename",     "--script", script};
        // An empty `cloud` leaves out --cloud and makes the rename offline; the test uses that for
        // the probe and for the later rename.
        args.insert(args.end(), cloud.begin(), cloud.end());
        auto r = RunRunes(args, "", env);
        EXPECT_EQ(r.exitCode, 0) << r.err;
    };
    const std::string faketime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
    if (!std::filesystem::exists(faketime))
        GTEST_SKIP() << "no " << faketime << " (Debian: faketime) to run a clock ahead";
    // The sanitizers' runtime would refuse to start behind the preloaded clock without the last option.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The clock starts at the given moment and runs on from there. The monotonic clock is left
    // real so that timeouts and waits behave normally.
    const std::vector<std::string> in2099 = {
        "LD_PRELOAD=" + faketime, "FAKETIME=@2099-06-01 12:00:00", "FAKETIME_DONT_FAKE_MONOTONIC=1",
        std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0"};
    // Without a cloud to hear a clock from, a rename behind the preloaded clock is stamped in 2099: else the
    // preload did not take and the test below would pass without a clock ahead.
    const std::string probe = dir + "/Probe";
    rename(probe, "Sorrel", {}, in2099);
    // The save is opened for reading only, after the game has ended, to see the stamp exactly as
    // it was stored.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((probe + "/cloudsave.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stamp = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT stamp_ms FROM variables WHERE key = 'PlayerName';", -1, &stamp, nullptr),
              SQLITE_OK);
    const bool found = sqlite3_step(stamp) == SQLITE_ROW;
    // The value is copied out before the statement is finalized, since the column cannot be read
    // afterwards.
    const int64_t stampMs = found ? sqlite3_column_int64(stamp, 0) : 0;
    sqlite3_finalize(stamp);
    sqlite3_close(db);
    ASSERT_TRUE(found);
    // The bound is 2099-01-01 in milliseconds, five months before the faked date, so time zones
    // and the length of the run do not matter.
    ASSERT_GT(stampMs, int64_t{4070908800000})
        << "the rename is not stamped after 2099-01-01: the clock did not run ahead";
    // This run hears the server's clock before the rename is made, so the rename can be stamped
    // close to real time.
    Sim(ahead, {"--frames", "120"}, in2099);
    rename(ahead, "Fennel", {"--cloud", server->url()}, in2099);
    ASSERT_EQ(SaveOf(ahead)["PlayerName"], "Fennel");
    // Renamed later, on a device that has not heard of the first rename: only real time orders the two.
    rename(today, "Tansy", {}, {});
    // The offline rename reaches the cloud with this run.
    Sim(today, {"--frames", "120"});
    // The device with the fast clock comes back last. It must take over Tansy and not push its own
    // older name over it.
    Sim(ahead, {"--frames", "120"}, in2099);
    EXPECT_EQ(SaveOf(ahead)["PlayerName"], "Tansy");
    EXPECT_EQ(SaveOf(today)["PlayerName"], "Tansy");
}

// An answer of 200 is a promise that the change is stored. The server is killed in the middle of
// its work and the promises are checked against what a new one finds.
TEST_F(CloudServerTest, AServerKilledUnderLoadKeepsEveryChangeItAnswered) {
    MakeAccount("ann");
    const std::string token = TokenOf(Device("A", "ann"));
    // Several devices push growing totals as fast as they can; each keeps the last total answered 200.
    constexpr int kDevices = 4;
    // One slot for each device, written by its thread and read after the joins. The count of all
    // answers is shared, so the main thread can see when the load is well under way.
    std::vector<std::atomic<long>> acknowledged(kDevices);
    std::atomic<bool> stop = false;
    std::atomic<long> answered = 0;
    std::vector<std::thread> devices;
    for (int d = 0; d < kDevices; ++d)
        devices.emplace_back([&, d] {
            // Every thread has its own client and connection, so the pushes really arrive side by
            // side.
            httplib::Client client(server->url());
            client.set_bearer_token_auth(token.c_str());
            for (long total = 1; !stop; ++total) {
                const std::string body = R"({"counters":[{"key":"GameCurrency","device":"dev)" + std::to_string(d) +
                                         R"(","added":)" + std::to_string(total) + R"(,"removed":0}]})";
                auto res = client.Post("/v1/save", body, "application/json");
                // No answer means that the server is gone. The total just sent stays unrecorded,
                // as nothing was promised for it.
                if (!res) break;
                if (res->status == 200) {
                    // Recorded only after the answer, so the slot never runs ahead of what the
                    // server confirmed.
                    acknowledged[d] = total;
                    ++answered;
                }
            }
        });
    // Keeps a server that stops answering from hanging the test for ever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (answered < 200 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_GE(answered.load(), 200) << server->Log();
    const int port = server->port();
    // The kill comes before the stop flag, so the devices are still pushing and some requests are
    // cut off halfway.
    server->Stop(SIGKILL);
    stop = true;
    for (std::thread& t : devices) t.join();

    // The new server opens the database the killed one left behind, with no orderly shutdown in
    // between.
    server = std::make_unique<CloudServerProcess>(dir, port, server->db());
    ASSERT_TRUE(server->ready()) << server->Log();
    std::map<std::string, long> kept;
    const eng::Json after = CloudSave(token);
    // Gathers the totals by device. One that lost its row reads as 0 below and so falls short of
    // any confirmed total.
    for (const eng::Json& c : after["counters"]) kept[c["device"].get<std::string>()] = c["added"].get<long>();
    // At least, and not exactly: a push may have been stored while its answer was lost in the
    // kill, so 57 may be kept where 56 was the last one confirmed.
    for (int d = 0; d < kDevices; ++d)
        EXPECT_GE(kept["dev" + std::to_string(d)], acknowledged[d].load()) << "device " << d << ": " << after;
}

}  // namespace
