// How many failed sign-ins the cloud server lets through, per account and per address, in a window of time:
// past either limit every sign-in of that account or from that address is refused until the window has passed.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace app {

class SignInLimiter {
public:
    static constexpr int kPerAccount = 5;
    static constexpr int kPerAddress = 20;
    static constexpr int64_t kWindowMs = 5 * 60 * 1000;

    // Whether a sign-in may be tried now; false: the answer is 429.
    bool Allowed(const std::string& account, const std::string& address, int64_t nowMs);
    void Failed(const std::string& account, const std::string& address, int64_t nowMs);
    // A right passphrase clears the account's failures (not the address's: one address may try many accounts).
    void Succeeded(const std::string& account);

private:
    struct Window {
        int64_t startMs = 0;
        int failures = 0;
    };
    static bool Full(std::map<std::string, Window>& windows, const std::string& key, int limit, int64_t nowMs);
    static void Count(std::map<std::string, Window>& windows, const std::string& key, int64_t nowMs);
    void Forget(int64_t nowMs);

    std::mutex lock_;
    std::map<std::string, Window> accounts_;
    std::map<std::string, Window> addresses_;
};

}  // namespace app
