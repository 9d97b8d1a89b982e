// Where the cloud server keeps its accounts, sign-in tokens (as hashes only) and every account's rows.
// Each Merge is one transaction committed before it returns: a change answered as kept survives a crash.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/CloudRecords.h"

namespace svc {

struct CloudServerAccount {
    int64_t id = 0;
    std::string name;
    std::string passHash;  // Argon2id string, salt and settings included
};

class CloudServerStore {
public:
    // A merged variable offered with the base its device joined it against, meeting the row stored now:
    // the row to keep instead of the later of the two, or nullopt to let the latest write decide.
    using Joiner = std::function<std::optional<StoredVariable>(
        const StoredVariable& base, const StoredVariable& incoming, const StoredVariable& stored)>;

    // "sqlite:PATH" (or a bare path) or "postgresql://..." / "postgres://..."; null and `error` otherwise.
    static std::unique_ptr<CloudServerStore> Open(const std::string& where, std::string* error);

    virtual ~CloudServerStore() = default;
    // False with `taken` set when the name has an account already.
    virtual bool CreateAccount(const std::string& name, const std::string& passHash, bool* taken,
                               std::string* error) = 0;
    // nullopt with an empty `error` when there is no such account.
    virtual std::optional<CloudServerAccount> FindAccount(const std::string& name, std::string* error) = 0;
    virtual bool AddToken(int64_t account, const std::string& tokenHash, std::string* error) = 0;
    // The account a token hash signs in to; nullopt with an empty `error` when none. Looked up by the hash of a
    // random token: how long the lookup takes tells nothing of a token itself.
    virtual std::optional<int64_t> AccountOfToken(const std::string& tokenHash, std::string* error) = 0;
    virtual bool RevokeToken(const std::string& tokenHash, std::string* error) = 0;

    virtual std::optional<CloudSnapshot> Pull(int64_t account, std::string* error) = 0;
    // Per variable the latest write (or the join of `join`), per counter entry the larger totals, one transaction.
    // A merged row is joined at most once: each device's last row the store took is kept beside the rows, so a
    // push sent again after its answer was lost changes nothing, and a later one is joined from what it took.
    virtual bool Merge(int64_t account, const CloudPush& push, const Joiner& join, std::string* error) = 0;

protected:
    // Whether `incoming` is no later than the row its device last had taken (`taken`): a push sent again.
    static bool TakenAlready(const StoredVariable& incoming, const std::optional<StoredVariable>& taken) {
        return taken && !incoming.stamp.IsLaterThan(taken->stamp);
    }
    // What a merged row is joined from: its base, or the device's own row taken since that base, whose change
    // the store holds already (a push sent again with those queued after it carries the older base).
    static const StoredVariable& BaseToJoin(const StoredVariable& base, const std::optional<StoredVariable>& taken) {
        return taken && taken->stamp.IsLaterThan(base.stamp) ? *taken : base;
    }
};

}  // namespace svc
