// How many failed sign-ins the cloud server lets through, per account and per address, in a window of time:
// past either limit every sign-in of that account or from that address is refused until the window has passed.
// An attempt counts as failed from the moment it is let through, so guesses sent at once cannot pass together.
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
    // Accounts made from one address in a window: enough for a family's devices, too few to flood the hashing.
    static constexpr int kCreationsPerAddress = 10;
    static constexpr int64_t kWindowMs = 5 * 60 * 1000;

    // Whether a sign-in may be tried now, counted as failed until Succeeded says otherwise; false: the answer
    // is 429 and nothing is counted.
    bool Allowed(const std::string& account, const std::string& address, int64_t nowMs);
    // A right passphrase takes back the attempt and clears the account's failures (not the address's others:
    // one address may try many accounts).
    void Succeeded(const std::string& account, const std::string& address);
    // Takes back an attempt that never reached the passphrase (the server was too busy to try it).
    void Refund(const std::string& account, const std::string& address);
    // Whether an account may be made from `address` now, counted when it may; false: the answer is 429.
    bool CreationAllowed(const std::string& address, int64_t nowMs);

private:
    struct Window {
        int64_t startMs = 0;
        int failures = 0;
    };
    static bool Full(std::map<std::string, Window>& windows, const std::string& key, int limit, int64_t nowMs);
    static void Count(std::map<std::string, Window>& windows, const std::string& key, int64_t nowMs);
    static void Uncount(std::map<std::string, Window>& windows, const std::string& key);
    void Forget(int64_t nowMs);

    std::mutex lock_;
    std::map<std::string, Window> accounts_;
    std::map<std::string, Window> addresses_;
    std::map<std::string, Window> creations_;
};

}  // namespace app
