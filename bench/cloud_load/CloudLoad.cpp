// cloud_load: simulated devices pulling and pushing random changes against cloud servers, then a check that every
// account holds exactly what its devices sent. Prints requests per second, p50/p99 latency and "lost: N".
// Usage: cloud_load --urls URL[,URL...] [--accounts 250] [--devices 1000] [--seconds 60] [--threads 64]
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Json.h"

namespace {

using Clock = std::chrono::steady_clock;

// What one simulated device claims to have done so far. added and removed are running totals that
// only grow, indexed like kCurrencies, and they are also what the final check expects to find.
struct Device {
    int account = 0;
    std::string id;
    std::string url;
    int64_t added[2] = {0, 0};
    int64_t removed[2] = {0, 0};
    int64_t nameStamp = 0;  // of this device's latest name write
    std::string name;
};

// The mutex makes this type impossible to move or copy, so the list of accounts is created at full
// size and never grows. The lock guards clock; token is written during setup and only read
// afterwards.
struct Account {
    std::string token;
    std::mutex lock;
    int64_t clock = 1000;  // the account's devices stamp from one clock, as devices on real clocks roughly do
};

constexpr const char* kCurrencies[2] = {"CrystalCurrency", "GameCurrency"};

// Empty pieces are dropped: "a,,b," gives a and b.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// The number alone decides name and passphrase, so the creation and the sign-in of an account
// agree without storing either. Digits need no JSON escaping.
std::string Credentials(int account) {
    return R"({"name":"bench)" + std::to_string(account) + R"(","passphrase":"bench passphrase )" +
           std::to_string(account) + R"("})";
}

// Sends the device's whole state, not the latest change: after adding 30 and then 20 the body says
// 50, so sending it twice claims nothing extra. The name is left out until the device has written
// one.
std::string PushBody(const Device& d) {
    eng::Json body = eng::Json::object();
    body["counters"] = eng::Json::array();
    for (int c = 0; c < 2; ++c)
        body["counters"].push_back(
            {{"key", kCurrencies[c]}, {"device", d.id}, {"added", d.added[c]}, {"removed", d.removed[c]}});
    body["variables"] = eng::Json::array();
    if (d.nameStamp > 0)
        body["variables"].push_back(
            {{"key", "PlayerName"}, {"type", "text"}, {"value", d.name}, {"stamp", d.nameStamp}, {"device", d.id}});
    return eng::JsonDump(body);
}

// The first match wins, and a name standing last, without a value, gives the fallback. Text that
// is no number becomes 0, which main's range check refuses.
long Arg(int argc, char** argv, const char* name, long fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == name) return std::atol(argv[i + 1]);
    return fallback;
}

std::string ArgText(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == name) return argv[i + 1];
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> urls = Split(ArgText(argc, argv, "--urls"));
    const int accounts = static_cast<int>(Arg(argc, argv, "--accounts", 250));
    const int deviceCount = static_cast<int>(Arg(argc, argv, "--devices", 1000));
    const int seconds = static_cast<int>(Arg(argc, argv, "--seconds", 60));
    const int threads = static_cast<int>(Arg(argc, argv, "--threads", 64));
    // At least one device per account is required, so that the round-robin below leaves no account
    // without one.
    if (urls.empty() || accounts < 1 || deviceCount < accounts || seconds < 1 || threads < 1) {
        std::fprintf(stderr,
                     "usage: cloud_load --urls URL[,URL...] [--accounts N] [--devices N] [--seconds S] "
                     "[--threads N]\n");
        return 2;
    }
    std::vector<Account> accountList(accounts);
    // Accounts and sign-ins first, spread over the servers and a few threads (each costs an Argon2id hash).
    std::atomic<int> next = 0, failedSetup = 0;
    std::vector<std::thread> setup;
    for (int t = 0; t < 8; ++t)
        setup.emplace_back([&] {
            // The atomic increment hands each account number to exactly one thread, so the threads
            // write tokens to separate elements and need no lock.
            for (int a; (a = next++) < accounts;) {
                httplib::Client client(urls[a % urls.size()]);
                client.set_read_timeout(60, 0);
                // The answer is not looked at: an account that already exists can still sign in,
                // and one that could not be made shows up as a failed sign-in.
                client.Post("/v1/accounts", Credentials(a), "application/json");
                auto res = client.Post("/v1/sessions", Credentials(a), "application/json");
                auto j = res && res->status == 200 ? eng::JsonParse(res->body) : std::nullopt;
                if (!j) {
                    ++failedSetup;
                    continue;
                }
                accountList[a].token = (*j)["token"].get<std::string>();
            }
        });
    for (std::thread& t : setup) t.join();
    if (failedSetup > 0) {
        std::fprintf(stderr, "cloud_load: %d accounts could not sign in\n", failedSetup.load());
        return 1;
    }

    std::vector<Device> devices(deviceCount);
    for (int i = 0; i < deviceCount; ++i) {
        // With 250 accounts and 3 servers, devices 0, 250 and 500 share account 0 but talk to
        // servers 0, 1 and 2, so one account is changed through several servers.
        devices[i].account = i % accounts;
        devices[i].id = "bench-device-" + std::to_string(i);
        devices[i].url = urls[i % urls.size()];
    }
    std::atomic<long> requests = 0, failures = 0;
    // One list per thread, so recording a latency needs no lock; they are merged after the join.
    std::vector<std::vector<double>> latencies(threads);
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    const auto started = Clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            // A fixed seed per thread repeats the same sequence of choices in every run, though
            // the timing between threads still varies.
            std::mt19937 random(static_cast<unsigned>(t + 1));
            std::map<std::string, std::unique_ptr<httplib::Client>> clients;
            auto client = [&](const std::string& url) -> httplib::Client& {
                auto& c = clients[url];
                if (!c) {
                    c = std::make_unique<httplib::Client>(url);
                    c->set_connection_timeout(2, 0);
                    c->set_read_timeout(20, 0);
                    c->set_keep_alive(true);
                }
                return *c;
            };
            // This thread's devices: every threads-th one, so no device is ever used by two threads at once.
            std::vector<Device*> mine;
            for (int i = t; i < deviceCount; i += threads) mine.push_back(&devices[i]);
            // With more threads than devices some threads own none, and the modulo by mine.size()
            // below would divide by zero.
            if (mine.empty()) return;
            while (Clock::now() < end) {
                Device& d = *mine[random() % mine.size()];
                Account& account = accountList[d.account];
                const bool push = random() % 3 != 0;
                // The change is made on a copy so that the body can be built before the device's
                // own record moves on.
                Device planned = d;
                if (push) {
                    const int c = static_cast<int>(random() % 2);
                    if (random() % 4 == 0)
                        planned.removed[c] += random() % 20;
                    else
                        planned.added[c] += 1 + random() % 50;
                    if (random() % 5 == 0) {
                        // Devices of one account may belong to different threads. Taking stamps
                        // under the lock keeps them unique within the account, so the final check
                        // has exactly one latest name.
                        std::lock_guard guard(account.lock);
                        planned.nameStamp = ++account.clock;
                        planned.name = "name " + std::to_string(planned.nameStamp) + " of " + d.id;
                    }
                }
                auto& http = client(d.url);
                // Set for every request, because a client is shared by all of this thread's
                // devices on that server, whatever their account.
                http.set_bearer_token_auth(account.token.c_str());
                const auto sent = Clock::now();
                auto res = push ? http.Post("/v1/save", PushBody(planned), "application/json") : http.Get("/v1/save");
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
                // A lost reply does not tell whether the server stored the push. Keeping the new
                // totals covers both cases, since the next push repeats them.
                if (!res || res->status != 200) {
                    // Not taken: the device keeps its change to send again (a repeat is harmless).
                    if (push) d = planned;
                    ++failures;
                    // Destroys the client that http refers to, so http must not be used after
                    // this. The next request to that server opens a new connection.
                    clients.erase(d.url);
                    continue;
                }
                d = planned;
                ++requests;
                latencies[t].push_back(ms);
            }
        });
    for (std::thread& t : workers) t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();

    // Every device sends its latest state until a server takes it, then every account is read back.
    for (Device& d : devices) {
        for (int attempt = 0;; ++attempt) {
            httplib::Client http(d.url);
            http.set_bearer_token_auth(accountList[d.account].token.c_str());
            auto res = http.Post("/v1/save", PushBody(d), "application/json");
            if (res && res->status == 200) break;
            // Gives up at the 102nd failure, after 101 pauses of 100 ms, or about ten seconds plus
            // the time of the requests.
            if (attempt > 100) {
                std::fprintf(stderr, "cloud_load: %s cannot reach %s\n", d.id.c_str(), d.url.c_str());
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    long lost = 0;
    for (int a = 0; a < accounts; ++a) {
        // The server is picked by account number, not by where the devices pushed, so the totals
        // match only if the servers share their saves.
        httplib::Client http(urls[a % urls.size()]);
        http.set_bearer_token_auth(accountList[a].token.c_str());
        auto res = http.Get("/v1/save");
        auto j = res && res->status == 200 ? eng::JsonParse(res->body) : std::nullopt;
        if (!j) {
            std::fprintf(stderr, "cloud_load: account %d cannot be read back\n", a);
            return 1;
        }
        std::map<std::string, std::pair<int64_t, int64_t>> kept;
        for (const eng::Json& c : (*j)["counters"])
            kept[c["key"].get<std::string>() + "/" + c["device"].get<std::string>()] = {c["added"].get<int64_t>(),
                                                                                        c["removed"].get<int64_t>()};
        int64_t held[2] = {0, 0}, expected[2] = {0, 0};
        const Device* latest = nullptr;
        for (const Device& d : devices) {
            if (d.account != a) continue;
            for (int c = 0; c < 2; ++c) {
                auto it = kept.find(std::string(kCurrencies[c]) + "/" + d.id);
                // A counter missing from the answer adds nothing to held while expected still
                // includes it: a device with 50 added and 12 removed leaves a gap of 38.
                if (it != kept.end()) held[c] += it->second.first - it->second.second;
                expected[c] += d.added[c] - d.removed[c];
            }
            if (d.nameStamp > 0 && (!latest || d.nameStamp > latest->nameStamp)) latest = &d;
        }
        // Counts mismatches, not amounts: an account adds at most three to lost, one for each
        // currency and one for the name.
        for (int c = 0; c < 2; ++c)
            if (held[c] != expected[c]) ++lost;
        if (latest) {
            std::string name;
            for (const eng::Json& v : (*j)["variables"])
                if (v["key"] == "PlayerName") name = v["value"].get<std::string>();
            // A missing PlayerName leaves the text empty, which differs from every written name
            // and so counts as lost.
            if (name != latest->name) ++lost;
        }
    }
    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    // Takes the sample at the truncated position: of 150 sorted latencies, p99 is index 148 (148.5
    // cut down). The bound keeps a q of 1 inside the list.
    auto at = [&](double q) { return all.empty() ? 0.0 : all[std::min(all.size() - 1, size_t(q * all.size()))]; };
    std::printf("servers: %zu, accounts: %d, devices: %d, seconds: %.1f\n", urls.size(), accounts, deviceCount,
                elapsed);
    std::printf("requests: %ld answered, %ld not (a server down or busy; sent again)\n", requests.load(),
                failures.load());
    // Covers only the workers' answered requests; sign-ins, the final pushes and the read-back are
    // in neither the count nor the time.
    std::printf("requests/s: %.0f\n", requests / elapsed);
    std::printf("latency p50: %.2f ms, p99: %.2f ms\n", at(0.50), at(0.99));
    std::printf("lost: %ld\n", lost);
    return lost == 0 ? 0 : 1;
}
