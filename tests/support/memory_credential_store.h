#pragma once

#include "platform/credential_store.h"

#include <map>

namespace test_support {

// A credential store held in memory; `available` false stands for a system without a keyring.
class MemoryCredentialStore final : public platform::CredentialStore {
public:
    bool available = true;
    std::map<std::string, std::string> secrets;

    std::optional<std::string> read(const std::string& key) override
    {
        auto it = secrets.find(key);
        if (!available || it == secrets.end())
            return std::nullopt;
        return it->second;
    }

    bool write(const std::string& key, const std::string& secret) override
    {
        if (available)
            secrets[key] = secret;
        return available;
    }

    bool remove(const std::string& key) override
    {
        if (available)
            secrets.erase(key);
        return available;
    }
};

} // namespace test_support
