#include "services/FileCloudRemote.h"

namespace svc {

bool FileCloudRemote::Connect(std::string* error) {
    if (store_) return true;
    store_ = SqliteStore::Open(path_, false, error);
    return store_ != nullptr;
}

std::optional<CloudSnapshot> FileCloudRemote::Pull(std::string* error) {
    if (!Connect(error)) return std::nullopt;
    return store_->Load(error);
}

bool FileCloudRemote::Push(const CloudSnapshot& rows, std::string* error) {
    if (!Connect(error)) return false;
    return store_->Merge(rows, error);
}

}  // namespace svc
