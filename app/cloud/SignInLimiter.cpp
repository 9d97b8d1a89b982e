/*
 * Counts attempts in fixed windows held in three maps: sign-ins by account, sign-ins by address
 * and account creations by address. An attempt that passes is counted under the same lock as the
 * check, and Succeeded or Refund later takes it back. The static helpers and Forget take no lock
 * of their own, so they run only while a public method holds lock_.
 */
#include "app/cloud/SignInLimiter.h"

namespace app {

namespace {

// Past this many remembered windows the ended ones are dropped, so a flood of names cannot fill the memory.
constexpr size_t kRememberedWindows = 10000;

}  // namespace

// The window is measured from its first count and later counts do not extend it: one begun at 1000
// ms still refuses at 300999 and is erased at 301000.
bool SignInLimiter::Full(std::map<std::string, Window>& windows, const std::string& key, int limit, int64_t nowMs) {
    auto it = windows.find(key);
    if (it == windows.end()) return false;
    if (nowMs - it->second.startMs >= kWindowMs) {
        windows.erase(it);
        return false;
    }
    return it->second.failures >= limit;
}

void SignInLimiter::Count(std::map<std::string, Window>& windows, const std::string& key, int64_t nowMs) {
    Window& w = windows[key];
    // A window refunded to zero starts afresh, so its old start time cannot cut the new one short.
    if (w.failures == 0 || nowMs - w.startMs >= kWindowMs) w = {nowMs, 0};
    ++w.failures;
}

void SignInLimiter::Forget(int64_t nowMs) {
    for (auto* windows : {&accounts_, &addresses_, &creations_}) {
        if (windows->size() < kRememberedWindows) continue;
        for (auto it = windows->begin(); it != windows->end();)
            it = nowMs - it->second.startMs >= kWindowMs ? windows->erase(it) : std::next(it);
    }
}

bool SignInLimiter::Allowed(const std::string& account, const std::string& address, int64_t nowMs) {
    std::lock_guard guard(lock_);
    // Both limits are checked before either count is raised, so a refusal by one leaves the other
    // untouched.
    const bool accountFull = Full(accounts_, account, kPerAccount, nowMs);
    const bool addressFull = Full(addresses_, address, kPerAddress, nowMs);
    if (accountFull || addressFull) return false;
    Forget(nowMs);
    Count(accounts_, account, nowMs);
    Count(addresses_, address, nowMs);
    return true;
}

void SignInLimiter::Uncount(std::map<std::string, Window>& windows, const std::string& key) {
    if (auto it = windows.find(key); it != windows.end() && it->second.failures > 0) --it->second.failures;
}

void SignInLimiter::Succeeded(const std::string& account, const std::string& address) {
    std::lock_guard guard(lock_);
    accounts_.erase(account);
    Uncount(addresses_, address);
}

void SignInLimiter::Refund(const std::string& account, const std::string& address) {
    std::lock_guard guard(lock_);
    Uncount(accounts_, account);
    Uncount(addresses_, address);
}

bool SignInLimiter::CreationAllowed(const std::string& address, int64_t nowMs) {
    std::lock_guard guard(lock_);
    if (Full(creations_, address, kCreationsPerAddress, nowMs)) return false;
    Forget(nowMs);
    Count(creations_, address, nowMs);
    return true;
}

}  // namespace app
