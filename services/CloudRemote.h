// The remote side of the cloud save, as the service talks to it: sign in, fetch every row, send rows.
// Sending merges (later stamp, larger running totals), so a push repeated after a failure is harmless.
#pragma once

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
};

}  // namespace svc
