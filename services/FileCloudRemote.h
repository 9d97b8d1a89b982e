// A cloud that is an SQLite file: several devices (several data folders) naming one path share it.
// Sign-in succeeds when the file can be opened or made; its folder is never created, so a bad path fails.
#pragma once

#include <memory>
#include <string>

#include "services/CloudRemote.h"
#include "services/SqliteStore.h"

namespace svc {

class FileCloudRemote : public CloudRemote {
public:
    explicit FileCloudRemote(std::string path) : path_(std::move(path)) {}

    bool Connect(std::string* error) override;
    std::optional<CloudSnapshot> Pull(std::string* error) override;
    bool Push(const CloudSnapshot& rows, std::string* error) override;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::unique_ptr<SqliteStore> store_;
};

}  // namespace svc
