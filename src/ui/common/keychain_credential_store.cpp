#include "ui/common/keychain_credential_store.h"

#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>
#include <utility>

namespace ui {
namespace {

platform::CredentialStore::WriteAnswer or_nothing(platform::CredentialStore::WriteAnswer answer)
{
    return answer ? answer : [](bool) {};
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service, int timeout_ms)
    : service_(std::move(service))
    , timeout_ms_(timeout_ms)
{
}

// A keyring that is locked or new first asks the user, who may take any time or never answer;
// so whichever comes first answers, the job's end or the time-out (when there is one). The job
// then runs on by itself and deletes itself when it ends: the keyring still works on it, and a
// job freed before that would be called back after its end.
void KeychainCredentialStore::start(QKeychain::Job* job, const std::string& key, std::function<void()> finished,
                                    std::function<void()> timed_out)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(QString::fromStdString(key));
    auto answered = std::make_shared<bool>(false);
    QObject::connect(job, &QKeychain::Job::finished, answers_.get(), [answered, finished] {
        if (!std::exchange(*answered, true))
            finished();
    });
    if (timed_out)
        QTimer::singleShot(timeout_ms_, answers_.get(), [answered, timed_out] {
            if (!std::exchange(*answered, true))
                timed_out();
        });
    job->start();
}

// A read has no time-out: nobody waits for it, and after a reboot the keyring is unlocked only
// once the user has typed its password, which may well take longer than any bound.
void KeychainCredentialStore::read(const std::string& key, ReadAnswer answer)
{
    auto* job = new QKeychain::ReadPasswordJob(service_);
    start(job, key,
          [job, answer] {
              answer(job->error() == QKeychain::NoError ? std::optional(job->textData().toStdString()) : std::nullopt);
          },
          {});
}

void KeychainCredentialStore::write(const std::string& key, const std::string& secret, WriteAnswer answer)
{
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setTextData(QString::fromStdString(secret));
    auto reply = or_nothing(std::move(answer));
    start(
        job, key, [job, reply] { reply(job->error() == QKeychain::NoError); }, [reply] { reply(false); });
}

void KeychainCredentialStore::remove(const std::string& key, WriteAnswer answer)
{
    auto* job = new QKeychain::DeletePasswordJob(service_);
    auto reply = or_nothing(std::move(answer));
    start(
        job, key,
        [job, reply] { reply(job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound); },
        [reply] { reply(false); });
}

} // namespace ui
