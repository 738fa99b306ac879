#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

// The system's store of secrets (a keyring), so that a secret never lands in a file in the
// clear. A keyring may be locked or not yet set up and then asks the user first, for as long
// as the user takes: so every call returns at once and nobody waits for the store. Answers
// come later on the caller's thread, each at most once, and none after the store is gone.
class CredentialStore {
public:
    using ReadAnswer = std::function<void(std::optional<std::string> secret)>;
    using WriteAnswer = std::function<void(bool done)>;

    virtual ~CredentialStore() = default;

    // Answers with the secret under key, or none when nothing is stored there or the store
    // cannot be reached or refused. A store that first asks its user answers once the user has
    // answered, however late: nobody waits for a read.
    virtual void read(const std::string& key, ReadAnswer answer) = 0;
    // Keeps secret under key. Answers (when answer is given) whether the store took it; false
    // also when it gave no answer in time, although it may still take it later.
    virtual void write(const std::string& key, const std::string& secret, WriteAnswer answer = {}) = 0;
    // Forgets the secret under key; true when nothing is kept there afterwards.
    virtual void remove(const std::string& key, WriteAnswer answer = {}) = 0;
};

} // namespace platform
