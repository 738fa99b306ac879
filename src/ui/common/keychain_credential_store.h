#pragma once

#include "platform/credential_store.h"

#include <QString>

namespace ui {

// Secrets in the desktop's keyring (Secret Service, Windows Credential Manager, macOS
// Keychain) under one service name. Each call runs its job to completion in a local event
// loop, so it needs a QCoreApplication and blocks the caller until the keyring answers.
class KeychainCredentialStore final : public platform::CredentialStore {
public:
    explicit KeychainCredentialStore(QString service = QStringLiteral("ZINTU"));

    std::optional<std::string> read(const std::string& key) override;
    bool write(const std::string& key, const std::string& secret) override;
    bool remove(const std::string& key) override;

private:
    QString service_;
};

} // namespace ui
