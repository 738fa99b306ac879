#pragma once

#include <optional>
#include <string>

namespace platform {

// The system's store of secrets (a keyring), so that a secret never lands in a file in the
// clear. A store that cannot be reached keeps nothing: write says so by returning false.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    // None when nothing is stored under key or the store cannot be reached.
    virtual std::optional<std::string> read(const std::string& key) = 0;
    // False when the store is unavailable or refused the secret.
    virtual bool write(const std::string& key, const std::string& secret) = 0;
    // True when nothing is stored under key afterwards.
    virtual bool remove(const std::string& key) = 0;
};

} // namespace platform
