#include "ui/common/keychain_credential_store.h"

#include "poll_until.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QUuid>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

// A service name of its own, so that a run never meets what an earlier one left.
QString fresh_service()
{
    return "ZINTU-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Runs the event loop until the answer came; fails the test when none comes within a time
// far beyond the store's own time-out.
template <class T> T wait_for(std::optional<T>& answer)
{
    EXPECT_TRUE(test_support::poll_until([&] { return answer.has_value(); }, std::chrono::seconds(20),
                                         [] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50); }))
        << "the store never answered";
    return answer.value_or(T{});
}

std::optional<std::string> read(ui::KeychainCredentialStore& store, const std::string& key)
{
    std::optional<std::optional<std::string>> answer;
    store.read(key, [&](std::optional<std::string> secret) { answer = std::move(secret); });
    return wait_for(answer);
}

bool write(ui::KeychainCredentialStore& store, const std::string& key, const std::string& secret)
{
    std::optional<bool> answer;
    store.write(key, secret, [&](bool done) { answer = done; });
    return wait_for(answer);
}

bool remove(ui::KeychainCredentialStore& store, const std::string& key)
{
    std::optional<bool> answer;
    store.remove(key, [&](bool done) { answer = done; });
    return wait_for(answer);
}

// A Secret Service that takes every call and answers none, as a keyring does while it waits for
// its user to unlock or set it up, until the test lets it answer: then it refuses each call, as
// when the user dismissed its prompt.
class WaitingSecretService final : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& call, const QDBusConnection&) override
    {
        held_.push_back(call);
        if (answering_)
            answer_held();
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

    // Answers what it holds, and from now on every call at once.
    void answer_held()
    {
        answering_ = true;
        for (const auto& call : std::exchange(held_, {}))
            QDBusConnection::sessionBus().send(
                call.createErrorReply(QDBusError::AccessDenied, QStringLiteral("dismissed")));
    }

private:
    QList<QDBusMessage> held_;
    bool answering_ = false;
};

bool silent_keyring()
{
    return qEnvironmentVariableIsSet("SILENT_KEYRING");
}

} // namespace

TEST(KeychainCredentialStore, KeepsReplacesAndForgetsASecret)
{
    if (silent_keyring())
        GTEST_SKIP() << "needs a keyring that answers";
    ui::KeychainCredentialStore store(fresh_service());
    EXPECT_EQ(read(store, "login_user_pass"), std::nullopt);

    ASSERT_TRUE(write(store, "login_user_pass", "密码 secret"));
    EXPECT_EQ(read(store, "login_user_pass"), "密码 secret");
    ASSERT_TRUE(write(store, "login_user_pass", "second"));
    EXPECT_EQ(read(store, "login_user_pass"), "second");

    EXPECT_TRUE(remove(store, "login_user_pass"));
    EXPECT_EQ(read(store, "login_user_pass"), std::nullopt);
    EXPECT_TRUE(remove(store, "login_user_pass"));
}

TEST(KeychainCredentialStore, KeysAndServicesAreKeptApart)
{
    if (silent_keyring())
        GTEST_SKIP() << "needs a keyring that answers";
    ui::KeychainCredentialStore store(fresh_service());
    ui::KeychainCredentialStore other(fresh_service());
    ASSERT_TRUE(write(store, "a", "1"));
    ASSERT_TRUE(write(store, "b", "2"));
    EXPECT_EQ(read(store, "a"), "1");
    EXPECT_EQ(read(store, "b"), "2");
    EXPECT_EQ(read(other, "a"), std::nullopt);
    remove(store, "a");
    remove(store, "b");
}

// Writes and removals are given up after the time-out, while the keyring still waits for its
// user; a read waits for the keyring's answer, however late.
TEST(KeychainCredentialStore, AReadWaitsForTheKeyringAndWritesAreGivenUpAfterTheTimeOut)
{
    if (!silent_keyring())
        GTEST_SKIP() << "runs on a bus whose Secret Service the test plays";
    WaitingSecretService service;
    auto bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.secrets")));
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/"), &service, QDBusConnection::SubPath));

    ui::KeychainCredentialStore store(fresh_service(), 200);
    std::optional<std::optional<std::string>> late;
    store.read("login_user_pass", [&](std::optional<std::string> secret) { late = std::move(secret); });
    EXPECT_FALSE(write(store, "login_user_pass", "secret"));
    EXPECT_FALSE(remove(store, "login_user_pass"));
    EXPECT_FALSE(late.has_value()) << "the read was given up with the write, started after it";

    service.answer_held();
    EXPECT_EQ(wait_for(late), std::nullopt);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
