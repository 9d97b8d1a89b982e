/*
 * Makes and checks the cloud's secrets, each function starting libsodium through Ready first.
 * Passphrases get a slow, salted hash, so one can only be checked by verifying it against its
 * stored string. Tokens are random, so a fast hash without salt is enough.
 */
#include "services/net/CloudSecrets.h"

#include <sodium.h>

#include <vector>

namespace svc {

namespace {

std::string SecretHex(const unsigned char* bytes, size_t n) {
    // sodium_bin2hex also writes a closing zero, hence the extra byte; 32 bytes give 64 digits.
    std::vector<char> hex(n * 2 + 1);
    sodium_bin2hex(hex.data(), hex.size(), bytes, n);
    return std::string(hex.data(), n * 2);
}

}  // namespace

bool CloudSecrets::Ready() {
    // sodium_init returns 1 when the library was already started, so only -1 counts as failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<std::string> CloudSecrets::HashPassphrase(const std::string& passphrase) {
    if (!Ready()) return std::nullopt;
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, passphrase.data(), passphrase.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    return std::string(hash);
}

bool CloudSecrets::PassphraseMatches(const std::string& hash, const std::string& passphrase) {
    if (!Ready() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(hash.c_str(), passphrase.data(), passphrase.size()) == 0;
}

std::string CloudSecrets::NewToken() {
    Ready();
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return SecretHex(bytes, sizeof bytes);
}

std::string CloudSecrets::TokenHash(const std::string& token) {
    Ready();
    unsigned char hash[crypto_generichash_BYTES];
    // Without a key, equal tokens give equal hashes, which lets a token be found by its hash.
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr,
                       0);
    return SecretHex(hash, sizeof hash);
}

}  // namespace svc
