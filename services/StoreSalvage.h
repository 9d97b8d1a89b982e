// Sets a damaged store aside and puts a fresh store, holding every row that still read, in its place.
// The damaged file is never written: it is copied byte for byte under a name of its own before anything else.
#pragma once

#include <cstdint>
#include <string>

#include "services/CloudRecords.h"

namespace svc {

class StoreSalvage {
public:
    struct Result {
        std::string damagedCopy;  // where the damaged file now also lies; empty when it could not be copied
        bool replaced = false;    // a fresh store with the rows lies at the original path
        std::string error;        // why not
    };

    // `nowMs` (wall-clock milliseconds) names the copy. Nothing replaces the original unless its copy is
    // complete on disk, and a failure leaves the original exactly as it was. Something at `path` that is not a
    // file (a folder, a pipe) holds nothing to copy: it is moved aside under the copy's name instead.
    static Result Replace(const std::string& path, const StoreReading& reading, int64_t nowMs);

    // A byte-for-byte copy of the store at `path`, with its log and journal, under DamagedName, synced to disk;
    // the store itself is left as it is. Empty and `error` when no complete copy could be made.
    static std::string KeepCopy(const std::string& path, int64_t nowMs, std::string* error);

    // Moves the file `path` + `suffix` beside a store out of SQLite's way, to "<path><suffix>.stray-YYYYMMDD-HHMMSS",
    // so that it is kept but never laid over the store. The new name, or empty and `error`.
    static std::string SetAside(const std::string& path, const std::string& suffix, int64_t nowMs, std::string* error);

    // "<path>.damaged-YYYYMMDD-HHMMSS" in UTC, with "-2", "-3", ... when that name is taken.
    static std::string DamagedName(const std::string& path, int64_t nowMs);
};

}  // namespace svc
