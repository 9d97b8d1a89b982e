// The remote side of the cloud save, as the service talks to it: sign in, fetch every row, send rows.
// Sending merges (later stamp, larger running totals), so a push repeated after a failure is harmless.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "services/CloudRecords.h"

namespace svc {

class CloudRemote {
public:
    virtual ~CloudRemote() = default;
    // Sign-in: true once the remote answers; `error` says why not.
    virtual bool Connect(std::string* error) = 0;
    virtual std::optional<CloudSnapshot> Pull(std::string* error) = 0;
    virtual bool Push(const CloudSnapshot& rows, std::string* error) = 0;
    // A push with the bases its merged rows were joined against; a remote that cannot join ignores them.
    virtual bool PushJoined(const CloudPush& push, std::string* error) { return Push(push.rows, error); }
    // A remote that answers off the frame: whether an answer came in since the last Pull, so the service pulls.
    virtual bool HasNews() { return false; }
    // Whether the rows the last Pull handed over were answered before pushes of this device that the remote
    // still holds: they lack those pushes, and a merged variable joined against them would undo them (a remote
    // that pushes before it returns never holds any).
    virtual bool PullMissesPushes() { return false; }
    // The cloud's own clock as last heard, in wall-clock milliseconds; nullopt when it never said.
    virtual std::optional<int64_t> CloudClockMs() { return std::nullopt; }
    // For the tools that end when their frames are done: waits up to `ms` for every queued push and a fresh
    // pull; true when the remote answered. The game itself never calls it.
    virtual bool WaitIdle(int ms) {
        (void)ms;
        return true;
    }
};

}  // namespace svc
