// The cloud's secrets through libsodium: passphrases as Argon2id hashes, sign-in tokens as 32 random bytes that
// the server keeps only as hashes, and comparisons of secrets in constant time.
#pragma once

#include <optional>
#include <string>

namespace svc {

class CloudSecrets {
public:
    // False when libsodium cannot start (no source of randomness): nothing secret can be made then.
    static bool Ready();
    // An Argon2id string with its own salt and settings; nullopt when there is not the memory for it.
    static std::optional<std::string> HashPassphrase(const std::string& passphrase);
    static bool PassphraseMatches(const std::string& hash, const std::string& passphrase);
    // 32 random bytes as 64 hex digits.
    static std::string NewToken();
    // What the server keeps of a token: its BLAKE2b-256 hash in hex.
    static std::string TokenHash(const std::string& token);
};

}  // namespace svc
