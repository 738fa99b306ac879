#include "ui/common/keychain_credential_store.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace ui {
namespace {

// The job reports through a signal; the local loop keeps the call synchronous for callers
// that are not Qt-aware.
void run(QKeychain::Job& job, const std::string& key)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(QString::fromStdString(key));
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service) : service_(std::move(service)) {}

std::optional<std::string> KeychainCredentialStore::read(const std::string& key)
{
    QKeychain::ReadPasswordJob job(service_);
    run(job, key);
    if (job.error() != QKeychain::NoError)
        return std::nullopt;
    return job.textData().toStdString();
}

bool KeychainCredentialStore::write(const std::string& key, const std::string& secret)
{
    QKeychain::WritePasswordJob job(service_);
    job.setTextData(QString::fromStdString(secret));
    run(job, key);
    return job.error() == QKeychain::NoError;
}

bool KeychainCredentialStore::remove(const std::string& key)
{
    QKeychain::DeletePasswordJob job(service_);
    run(job, key);
    return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
}

} // namespace ui
