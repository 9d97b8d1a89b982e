// What the cloud server accepts of a push: only the game's own variables (taken from the game's table, so a
// variable the game declares is accepted with it), each with its declared type and a bounded size, counters
// only for currencies with totals in range, and stamps no further ahead of the server's clock than allowed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "services/CloudRecords.h"

namespace app {

class CloudPushCheck {
public:
    static constexpr size_t kMaxTextBytes = 128 * 1024;
    static constexpr size_t kMaxDeviceBytes = 64;
    // Devices whose running totals of one currency an account keeps: far more than one player's phones, tablets
    // and reinstalls. With each variable the game's own and kept once, it bounds an account's rows.
    static constexpr size_t kMaxDevicesPerCounter = 256;

    // The game's declaration of `key`, or null when the game has no such variable.
    static const svc::CloudVariableDecl* Declaration(const std::string& key);
    // False and `why` when the push holds anything the game never writes. A stamp more than the allowance ahead
    // of `nowMs` is set to `nowMs`: a device whose clock runs years ahead must not win every conflict for ever.
    static bool Check(svc::CloudPush& push, int64_t nowMs, std::string* why);
    // False and `why` when the account's rows `stored` and the push would keep more devices of one currency
    // than allowed.
    static bool CheckRoom(const svc::CloudPush& push, const svc::CloudSnapshot& stored, std::string* why);
    // The row the server keeps when a merged variable meets another device's write since its base.
    static std::optional<svc::StoredVariable> Join(const svc::StoredVariable& base, const svc::StoredVariable& incoming,
                                                   const svc::StoredVariable& stored);

private:
    static bool CheckRow(svc::StoredVariable& row, int64_t nowMs, std::string* why);
};

}  // namespace app
