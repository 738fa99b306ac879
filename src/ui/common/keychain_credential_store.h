#pragma once

#include "platform/credential_store.h"

#include <QObject>
#include <QString>

#include <memory>

namespace QKeychain {
class Job;
}

namespace ui {

// Secrets in the desktop's keyring (Secret Service, Windows Credential Manager, macOS
// Keychain) under one service name. Calls return at once; the answers come from the Qt event
// loop of the caller's thread: a read's when the keyring answers, however late; a write's or
// a removal's at the latest after the time-out.
class KeychainCredentialStore final : public platform::CredentialStore {
public:
    static constexpr int default_timeout_ms = 3000;

    explicit KeychainCredentialStore(QString service = QStringLiteral("ZINTU"), int timeout_ms = default_timeout_ms);

    void read(const std::string& key, ReadAnswer answer) override;
    void write(const std::string& key, const std::string& secret, WriteAnswer answer = {}) override;
    void remove(const std::string& key, WriteAnswer answer = {}) override;

private:
    // timed_out empty: the call waits for the keyring however long it takes.
    void start(QKeychain::Job* job, const std::string& key, std::function<void()> finished,
               std::function<void()> timed_out);

    QString service_;
    int timeout_ms_;
    // What every pending answer is bound to: the answers end with the store.
    std::unique_ptr<QObject> answers_ = std::make_unique<QObject>();
};

} // namespace ui
