// Whether the device can reach the internet: the reachability setting, unless the player started offline.
// The game only asks; the start-up and the command line set it.
#pragma once

namespace svc {

class NetworkReachability {
public:
    static bool InternetReachable() { return setting_ && !offline_; }
    // The content's reachability setting (true unless set).
    static void SetSetting(bool reachable) { setting_ = reachable; }
    // `--offline`: no network whatever the setting says.
    static void SetOffline(bool offline) { offline_ = offline; }
    static bool offline() { return offline_; }
    static bool setting() { return setting_; }

private:
    static inline bool setting_ = true;
    static inline bool offline_ = false;
};

}  // namespace svc
