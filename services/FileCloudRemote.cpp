/*
 * Opens the SQLite store at first need and keeps it for later calls, so Pull and Push work without
 * an earlier Connect. A failed open leaves `store_` null, and the next call tries again.
 */
#include "services/FileCloudRemote.h"

#include "engine/Log.h"

namespace svc {

bool FileCloudRemote::Connect(std::string* error) {
    if (store_) return true;
    store_ = SqliteStore::Open(path_, false, error);
    return store_ != nullptr;
}

std::optional<CloudSnapshot> FileCloudRemote::Pull(std::string* error) {
    if (!Connect(error)) return std::nullopt;
    std::vector<std::string> notes;
    std::optional<CloudSnapshot> rows = store_->Load(error, &notes);
    for (const std::string& note : notes) eng::LogWarning("cloud save: the cloud " + path_ + ": " + note);
    return rows;
}

bool FileCloudRemote::Push(const CloudSnapshot& rows, std::string* error) {
    if (!Connect(error)) return false;
    return store_->Merge(rows, error);
}

}  // namespace svc
