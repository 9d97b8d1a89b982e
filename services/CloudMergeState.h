// What a device keeps beside its rows to join two games: per merged variable the value it and the cloud last
// held alike (its base), and the backups of values that a merge or a restore replaced. Both are settings of the
// store, written in the same transaction as the rows they go with; a base is never taken from outside input.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/CloudRecords.h"

namespace svc {

class CloudMergeState {
public:
    // Set in a store that kept its bases from its first row on: there, a variable without a base last met the
    // cloud at its default. A store made by an older game has rows but no such mark, and its bases are unknown.
    static constexpr const char* kBasesKeptName = "bases";
    static constexpr const char* kBasePrefix = "base:";
    static constexpr const char* kBackupPrefix = "backup:";

    // Reads bases and backups from a store's settings. `freshStore`: the store holds no rows yet, so its bases
    // are known from here on (and the mark is written with the next rows).
    void Take(const std::map<std::string, std::string>& meta, bool freshStore);
    // For a service that keeps nothing on disk: every base is known from the start.
    void StartInMemory() { basesFromStart_ = true; }

    const StoredVariable* Base(const std::string& key) const;
    void SetBase(const StoredVariable& row);
    bool basesFromStart() const { return basesFromStart_; }

    // Keeps `row` under a new name made from `nowMs`; the name is returned.
    const CloudBackup& AddBackup(const StoredVariable& row, int64_t nowMs, const std::string& why);
    const std::vector<CloudBackup>& backups() const { return backups_; }
    const CloudBackup* FindBackup(const std::string& name) const;

    // The settings rows changed since the last TakePending, to be written with the next rows; a write that
    // failed gives them back with ReturnPending.
    std::map<std::string, std::string> TakePending();
    void ReturnPending(std::map<std::string, std::string> pending);
    bool HasPending() const { return !pending_.empty(); }

    static std::string EncodeRow(const StoredVariable& row);
    static std::optional<StoredVariable> DecodeRow(const std::string& key, const std::string& text);
    static std::string EncodeBackup(const CloudBackup& backup);
    static std::optional<CloudBackup> DecodeBackup(const std::string& name, const std::string& text);

private:
    std::map<std::string, StoredVariable> bases_;
    std::vector<CloudBackup> backups_;
    std::map<std::string, std::string> pending_;
    bool basesFromStart_ = false;
};

}  // namespace svc
