// The login dialog against the local server: what the user sees on refusal and empty input,
// what is remembered after a login, and the automatic login that fires once.
#include "clocks.h"
#include "fake_peer.h"
#include "peer_packets.h"
#include "platform/event_hook.h"
#include "protocol/commands.h"
#include "station.h"
#include "ui/common/message_box.h"
#include "ui/main/frm_login.h"
#include "ui/pickers/frm_search_station.h"
#include "widgets.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using ui_test::child;

// The members are initialised in declaration order: the station needs the server's port, and dm
// and store refer into the station. The scripted boxes keep any real box from blocking, and the
// station's in-memory credential store exposes its secrets and the calls made on it.
struct LoginDialogTest : ::testing::Test {
    test_support::SeededServer server;
    ui_test::Station station{server.port()};
    datamodule::TDM& dm = station.dm();
    ui::ScriptedMessageBoxes boxes;
    test_support::MemoryCredentialStore& store = station.credentials();

    // Writes straight into the local settings, which a dialog reads when it is built, so a test
    // must call it before constructing the dialog.
    void settings(const char* name, const char* value) { dm.local_setting().set_value(name, value); }

    // Sets the user (Edit1) and password (Edit2) fields directly, without key events.
    static void type(ui::TFrm_login& dialog, const QString& user, const QString& pass)
    {
        child<QLineEdit>(&dialog, "Edit1")->setText(user);
        child<QLineEdit>(&dialog, "Edit2")->setText(pass);
    }
};

// One refusal case. The name labels the test instance, and server_down points the client at port 1
// so that its connection fails. message is the single box text expected.
struct Refusal {
    const char* name;
    QString user;
    QString pass;
    bool server_down;
    QString message;
};

// gtest prints a parameter through PrintTo, and only the case's name is printed here.
void PrintTo(const Refusal& r, std::ostream* os)
{
    *os << r.name;
}

class LoginRefusedTest : public LoginDialogTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(LoginRefusedTest, TellsWhyAndStaysOpenForAnotherTry)
{
    const Refusal& c = GetParam();
    if (c.server_down)
        dm.client().set_port(1);
    ui::TFrm_login dialog(dm);
    type(dialog, c.user, c.pass);
    QTest::mouseClick(child<QPushButton>(&dialog, "Button1"), Qt::LeftButton);

    // One box with the expected text, no acceptance, the login button enabled again, and no
    // session on the client.
    EXPECT_EQ(boxes.texts(), QStringList{c.message});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(child<QPushButton>(&dialog, "Button1")->isEnabled());
    EXPECT_FALSE(dm.client().session());
}

// The last argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginRefusedTest,
    ::testing::Values(Refusal{"blank_user", "   ", "x", false, "请输入用户!"},
                      Refusal{"wrong_password", "sh01", "nope", false, "登陆失败(用户名或密码错误)！"},
                      Refusal{"server_down", "sh01", "sh01pass", true, "连接服务器失败，请稍后再试！"}),
    [](const auto& info) { return std::string(info.param.name); });

// A press of 登陆 made while the login waits does nothing, then or later: one attempt, one
// message.
TEST_F(LoginDialogTest, APressDuringTheLoginTriesNoSecondTime)
{
    ui::TFrm_login dialog(dm);
    dialog.show();
    type(dialog, "sh01", "nope");
    auto& login = *child<QPushButton>(&dialog, "Button1");
    // The zero-delay timer fires only when events are processed, which happens while the first
    // click's login waits, and it posts a second press. processEvents afterwards delivers anything
    // still queued, so a second attempt would show a second box.
    QTimer::singleShot(0, &dialog, [&] { ui_test::post_click(login, login.rect().center()); });
    QTest::mouseClick(&login, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.texts(), QStringList{"登陆失败(用户名或密码错误)！"});
    EXPECT_TRUE(login.isEnabled());
}

TEST_F(LoginDialogTest, BlankUserIsEmptiedAndNothingIsSent)
{
    ui::TFrm_login dialog(dm);
    type(dialog, "  ", "x");
    QTest::mouseClick(child<QPushButton>(&dialog, "Button1"), Qt::LeftButton);
    // The blank user is emptied in the field, and the client never connects.
    EXPECT_EQ(child<QLineEdit>(&dialog, "Edit1")->text(), "");
    EXPECT_FALSE(dm.client().connected());
}

TEST_F(LoginDialogTest, EnterInThePasswordLogsIn)
{
    ui::TFrm_login dialog(dm);
    dialog.show();
    type(dialog, "sh01", "sh01pass");
    QTest::keyClick(child<QLineEdit>(&dialog, "Edit2"), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << boxes.last_text().toStdString();
}

TEST_F(LoginDialogTest, PasswordIsKeptOnlyWhenTheUserAsksAndOnlyInTheCredentialStore)
{
    // The typed user " sh01 " becomes session user "sh01". The user id and the choice go to the
    // settings, while the password setting stays empty whether or not it is kept. The second pass
    // unticks after the first kept the password, so the stored secret must be gone, and a fresh
    // dialog on the same dm must read back an empty password.
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        ui::TFrm_login dialog(dm);
        type(dialog, " sh01 ", "sh01pass");
        child<QCheckBox>(&dialog, "chkPass")->setChecked(keep);
        QTest::mouseClick(child<QPushButton>(&dialog, "Button1"), Qt::LeftButton);
        ASSERT_EQ(dialog.result(), QDialog::Accepted) << boxes.last_text().toStdString();
        EXPECT_EQ(dm.client().session()->user, "sh01");
        EXPECT_EQ(dm.client().session()->pass, "sh01pass");

        EXPECT_EQ(store.secrets.contains("login_user_pass"), keep);
        EXPECT_EQ(dm.local_setting().value("login_save_pass"), keep ? "1" : "0");
        EXPECT_EQ(dm.local_setting().value("login_user_id"), "sh01");
        EXPECT_EQ(dm.local_setting().value("login_user_pass"), "");

        ui::TFrm_login next(dm);
        EXPECT_EQ(child<QLineEdit>(&next, "Edit1")->text(), "sh01");
        EXPECT_EQ(child<QLineEdit>(&next, "Edit2")->text(), keep ? "sh01pass" : "");
    }
}

// save_pass is the setting before the dialog opens, kept is the stored secret (empty meaning
// none), tick is the checkbox at login, and calls is the exact sequence the store records.
struct StoreUse {
    const char* name;
    const char* save_pass; // the choice in the settings when the dialog opens
    const char* kept;      // what the store keeps then
    bool tick;
    std::vector<std::string> calls;
};

void PrintTo(const StoreUse& u, std::ostream* os)
{
    *os << u.name;
}

class StoreUseTest : public LoginDialogTest, public ::testing::WithParamInterface<StoreUse> {};

// A locked or new keyring asks its user before it answers: at every login that would be a
// prompt in the way, so the store is touched only when the choice (or the kept password) changes.
TEST_P(StoreUseTest, TouchesTheStoreOnlyWhenWhatIsKeptChanges)
{
    const StoreUse& c = GetParam();
    settings("login_save_pass", c.save_pass);
    // An empty kept string leaves the key out of the store.
    if (*c.kept)
        store.secrets["login_user_pass"] = c.kept;
    ui::TFrm_login dialog(dm);
    type(dialog, "sh01", "sh01pass");
    child<QCheckBox>(&dialog, "chkPass")->setChecked(c.tick);
    QTest::mouseClick(child<QPushButton>(&dialog, "Button1"), Qt::LeftButton);

    ASSERT_EQ(dialog.result(), QDialog::Accepted) << boxes.last_text().toStdString();
    EXPECT_EQ(store.calls, c.calls);
}

// For "kept_again", the setting is 1 and the store already holds the same password, so only the
// read made at opening happens. "password_changed" reads "old" and then writes because it differs.
// "newly_ticked" has setting 0, so it skips the read and only writes. "never_asked" treats an
// empty setting as "0" and touches nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreUseTest,
    ::testing::Values(StoreUse{"never_kept", "0", "", false, {}}, StoreUse{"never_asked", "", "", false, {}},
                      StoreUse{"kept_again", "1", "sh01pass", true, {"read login_user_pass"}},
                      StoreUse{"newly_ticked", "0", "", true, {"write login_user_pass"}},
                      StoreUse{"unticked", "1", "sh01pass", false, {"read login_user_pass", "remove login_user_pass"}},
                      StoreUse{
                          "password_changed", "1", "old", true, {"read login_user_pass", "write login_user_pass"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginDialogTest, AKeyringThatDoesNotAnswerHoldsNeitherTheDialogNorTheLogin)
{
    settings("login_save_pass", "1");
    store.secrets["login_user_pass"] = "sh01pass";
    // With answering false, the store holds every answer until answer_held is called. The first
    // dialog shows an empty password until the answer comes and is then filled. The second had a
    // key typed and erased, so the late answer leaves the field empty.
    store.answering = false;
    {
        ui::TFrm_login late(dm);
        EXPECT_EQ(child<QLineEdit>(&late, "Edit2")->text(), "");
        store.answer_held();
        EXPECT_EQ(child<QLineEdit>(&late, "Edit2")->text(), "sh01pass") << "filled when the answer comes";
    }
    {
        ui::TFrm_login retyping(dm);
        retyping.show();
        auto* pass = child<QLineEdit>(&retyping, "Edit2");
        QTest::keyClicks(pass, "x");
        QTest::keyClick(pass, Qt::Key_Backspace);
        store.answer_held();
        EXPECT_EQ(pass->text(), "") << "a late answer runs into nothing the user began to type";
    }

    // The login goes through unticked with no box shown, and the choice is saved as 0. A late
    // answer neither overwrites the field nor leaves the secret in the store.
    ui::TFrm_login dialog(dm);
    type(dialog, "sh01", "sh01pass");
    child<QCheckBox>(&dialog, "chkPass")->setChecked(false);
    QTest::mouseClick(child<QPushButton>(&dialog, "Button1"), Qt::LeftButton);
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << boxes.last_text().toStdString();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(dm.local_setting().value("login_save_pass"), "0");

    child<QLineEdit>(&dialog, "Edit2")->setText("typed meanwhile");
    store.answer_held();
    EXPECT_EQ(child<QLineEdit>(&dialog, "Edit2")->text(), "typed meanwhile") << "a late answer overwrites nothing";
    EXPECT_FALSE(store.secrets.contains("login_user_pass"));
}

TEST_F(LoginDialogTest, SettingsThatCannotBeWrittenAreToldAndTheLoginStands)
{
    // A directory at the settings file's path makes the write fail. The login is still accepted,
    // and exactly one box reports the failure.
    std::filesystem::create_directories(dm.local_setting_filename()); // a folder where the file belongs
    ui::TFrm_login dialog(dm);
    type(dialog, "sh01", "sh01pass");
    QTest::mouseClick(child<QPushButton>(&dialog, "Button1"), Qt::LeftButton);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.last_text().startsWith("无法读取或保存本地设置文件")) << boxes.last_text().toStdString();
}

TEST_F(LoginDialogTest, CancelRejects)
{
    ui::TFrm_login dialog(dm);
    // Button2 rejects the dialog without any input.
    QTest::mouseClick(child<QPushButton>(&dialog, "Button2"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(LoginDialogTest, AutomaticLoginFiresOnceEvenWhenItFails)
{
    settings("login_user_id", "sh01");
    settings("login_save_pass", "1");
    settings("login_save_login", "1");
    // The remembered password is one the server refuses. FormActivate arms the 2000 ms timer, and
    // the test waits up to 4000 ms for the failure box. A second FormActivate leaves the timer
    // stopped and adds no second box.
    dm.remember_password("outdated");
    ui::TFrm_login dialog(dm);
    auto* timer = child<QTimer>(&dialog, "tmrAutoLogin");

    dialog.FormActivate();
    EXPECT_EQ(timer->interval(), 2000);
    ASSERT_TRUE(ui_test::wait_until([&] { return !boxes.shown().empty(); }, 4000));
    EXPECT_EQ(boxes.last_text(), "登陆失败(用户名或密码错误)！");

    dialog.FormActivate();
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(LoginDialogTest, NoAutomaticLoginWithoutBothChoices)
{
    settings("login_user_id", "sh01");
    settings("login_save_pass", "1");
    // login_save_login "0" alone is enough to keep the timer stopped, even with a user and
    // password remembered.
    settings("login_save_login", "0");
    dm.remember_password("sh01pass");
    ui::TFrm_login dialog(dm);
    dialog.FormActivate();
    EXPECT_FALSE(child<QTimer>(&dialog, "tmrAutoLogin")->isActive());
}

TEST_F(LoginDialogTest, TestLoginTakesThePickedStationWithoutAskingTheServer)
{
    ui::TFrm_login dialog(dm);
    // Button3 opens the station picker, and the handler fills the picker's fields and accepts it.
    // The dialog accepts with no session, and the client is logged in under the station name. An
    // address_id of 0 leaves login_address_id out of the settings, and with city 320100 the stored
    // user id is 32010001.
    ui_test::when_modal_shown([](QWidget* w) {
        auto* picker = qobject_cast<ui::TFrm_search_station*>(w);
        ASSERT_TRUE(picker);
        picker->address_3 = "南京鼓楼站";
        picker->city_id = 320100;
        picker->address_id = 0;
        picker->accept();
    });
    child<QPushButton>(&dialog, "Button3")->click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dm.client().session());
    EXPECT_EQ(dm.client().user(), "南京鼓楼站");
    EXPECT_TRUE(dm.client().logined());
    const auto& s = dm.local_setting();
    EXPECT_EQ(s.value("login_station"), "南京鼓楼站");
    EXPECT_EQ(s.value("login_city_id"), "320100");
    EXPECT_EQ(s.index_of_name("login_address_id"), -1);
    EXPECT_EQ(s.value("login_user_id"), "32010001");
}

// The test login gives a line silent for 7 s two seconds of the core's clock to answer its echo,
// waiting as every request waits, never by sleeping on the window's thread.
TEST(TestLogin, WaitsForASilentLinesEchoTwoSecondsOfTheCoresClock)
{
    test_support::FakePeer silent;
    // The client connects to a peer that never answers. The loop processes messages until 7000 ms
    // have passed on the stepped clock, making the line silent for 7 s.
    ui_test::Station station(silent.port());
    ASSERT_TRUE(station.dm().client().connect());
    ui::TFrm_login dialog(station.dm());
    ui_test::when_modal_shown([](QWidget* w) {
        auto* picker = qobject_cast<ui::TFrm_search_station*>(w);
        ASSERT_TRUE(picker);
        picker->address_3 = "南京鼓楼站";
        picker->city_id = 320100;
        picker->accept();
    });
    constexpr int step_ms = 500;
    test_support::SteppedClock clock(step_ms);
    while (clock.elapsed_ms() < 7000)
        platform::process_messages();
    // The wait is measured on the same stepped clock. The upper bound allows one step of 500 ms
    // past the 2000 ms answer time, and the dialog is accepted although the echo was never
    // answered.
    const std::int64_t before = clock.elapsed_ms();
    child<QPushButton>(&dialog, "Button3")->click();
    const std::int64_t waited = clock.elapsed_ms() - before;
    EXPECT_GE(waited, 2000);
    EXPECT_LE(waited, 2000 + step_ms);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(ui_test::wait_until([&] { return test_support::count_of(silent, protocol::cmd_echo) >= 1; }));
}

TEST_F(LoginDialogTest, Screenshot)
{
    // The user id setting is written first, so the screenshot shows it already in the user field.
    settings("login_user_id", "sh01");
    ui::TFrm_login dialog(dm);
    dialog.show();
    ui_test::screenshot(dialog, "login");
}

} // namespace
