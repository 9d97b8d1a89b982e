#include "app/cloud/SignInLimiter.h"

namespace app {

namespace {

// Past this many remembered windows the ended ones are dropped, so a flood of names cannot fill the memory.
constexpr size_t kRememberedWindows = 10000;

}  // namespace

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
    if (w.failures == 0 || nowMs - w.startMs >= kWindowMs) w = {nowMs, 0};
    ++w.failures;
}

void SignInLimiter::Forget(int64_t nowMs) {
    for (auto* windows : {&accounts_, &addresses_}) {
        if (windows->size() < kRememberedWindows) continue;
        for (auto it = windows->begin(); it != windows->end();)
            it = nowMs - it->second.startMs >= kWindowMs ? windows->erase(it) : std::next(it);
    }
}

bool SignInLimiter::Allowed(const std::string& account, const std::string& address, int64_t nowMs) {
    std::lock_guard guard(lock_);
    const bool accountFull = Full(accounts_, account, kPerAccount, nowMs);
    const bool addressFull = Full(addresses_, address, kPerAddress, nowMs);
    return !accountFull && !addressFull;
}

void SignInLimiter::Failed(const std::string& account, const std::string& address, int64_t nowMs) {
    std::lock_guard guard(lock_);
    Forget(nowMs);
    Count(accounts_, account, nowMs);
    Count(addresses_, address, nowMs);
}

void SignInLimiter::Succeeded(const std::string& account) {
    std::lock_guard guard(lock_);
    accounts_.erase(account);
}

}  // namespace app
