/*
 * Picks the database behind the server's store from the form of its address; anything without a
 * known prefix is taken as an SQLite path.
 */
#include "services/net/CloudServerStore.h"

#include "services/net/PostgresServerStore.h"
#include "services/net/SqliteServerStore.h"

namespace svc {

std::unique_ptr<CloudServerStore> CloudServerStore::Open(const std::string& where, std::string* error) {
    auto startsWith = [&](const char* prefix) { return where.rfind(prefix, 0) == 0; };
    if (startsWith("postgresql://") || startsWith("postgres://")) return PostgresServerStore::Open(where, error);
    // "sqlite:" is seven characters, so "sqlite:data.db" opens "data.db".
    const std::string path = startsWith("sqlite:") ? where.substr(7) : where;
    if (path.empty()) {
        *error = "the database needs a path (sqlite:PATH) or a postgresql:// address";
        return nullptr;
    }
    return SqliteServerStore::Open(path, error);
}

}  // namespace svc
