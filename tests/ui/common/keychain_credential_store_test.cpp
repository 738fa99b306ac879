#include "ui/common/keychain_credential_store.h"

#include <QCoreApplication>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// A service name of its own, so that a run never meets what an earlier one left.
ui::KeychainCredentialStore fresh_store()
{
    return ui::KeychainCredentialStore("ZINTU-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces));
}

} // namespace

TEST(KeychainCredentialStore, KeepsReplacesAndForgetsASecret)
{
    auto store = fresh_store();
    EXPECT_EQ(store.read("login_user_pass"), std::nullopt);

    ASSERT_TRUE(store.write("login_user_pass", "密码 secret"));
    EXPECT_EQ(store.read("login_user_pass"), "密码 secret");
    ASSERT_TRUE(store.write("login_user_pass", "second"));
    EXPECT_EQ(store.read("login_user_pass"), "second");

    EXPECT_TRUE(store.remove("login_user_pass"));
    EXPECT_EQ(store.read("login_user_pass"), std::nullopt);
    EXPECT_TRUE(store.remove("login_user_pass"));
}

TEST(KeychainCredentialStore, KeysAndServicesAreKeptApart)
{
    auto store = fresh_store();
    auto other = fresh_store();
    ASSERT_TRUE(store.write("a", "1"));
    ASSERT_TRUE(store.write("b", "2"));
    EXPECT_EQ(store.read("a"), "1");
    EXPECT_EQ(store.read("b"), "2");
    EXPECT_EQ(other.read("a"), std::nullopt);
    store.remove("a");
    store.remove("b");
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
