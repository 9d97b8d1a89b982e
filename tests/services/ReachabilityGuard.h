// Test support: restores the network reachability (the setting and the forced offline switch) that a test
// changed, so the next test starts as the process did.
#pragma once

#include "services/NetworkReachability.h"

namespace testsupport {

class ReachabilityGuard {
public:
    ReachabilityGuard()
        : setting_(svc::NetworkReachability::setting()), offline_(svc::NetworkReachability::offline()) {}
    ~ReachabilityGuard() {
        svc::NetworkReachability::SetSetting(setting_);
        svc::NetworkReachability::SetOffline(offline_);
    }
    ReachabilityGuard(const ReachabilityGuard&) = delete;
    ReachabilityGuard& operator=(const ReachabilityGuard&) = delete;

private:
    bool setting_, offline_;
};

}  // namespace testsupport
