/*
 * Tests TDM::login and TDM::login_test against a FakePeer that answers cmd_login with a status and
 * a user record. The tests check the client's state, the prompt's calls, the settings file and the
 * credential store after logins that are accepted, rejected, unanswered or never reach a server.
 * They also check how the test login builds a station record from the settings without asking the
 * server. The Login fixture gives each test a peer, its parts and a data module on the peer's
 * port; saved_settings reads the file back through StringList.
 */
#include "datamodule/tdm.h"

#include "dm_fixtures.h"
#include "fake_peer.h"
#include "peer_packets.h"
#include "platform/ansi.h"
#include "protocol/commands.h"
#include "protocol/requests.h"

#include <gtest/gtest.h>

using namespace dm_test;
using datamodule::TDM;
using test_support::answer;
using test_support::FakePeer;

namespace {

// Every login that reaches the server shows this text and then hides it, whatever the answer.
const std::vector<std::string> prompt_shown_and_hidden = {"show:成功登陆......", "hide"};

struct Login : ::testing::Test {
    FakePeer peer;
    DmParts parts;
    // Members are built in declaration order, so peer and parts exist before this line uses them;
    // moving dm above them would read a port from an unbuilt peer.
    std::unique_ptr<TDM> dm = parts.make_dm(peer.port());

    platform::StringList saved_settings() const
    {
        platform::StringList file;
        file.load_from_file(parts.settings_path());
        return file;
    }
};

} // namespace

TEST_F(Login, AcceptedLoginTakesTheUserRecordAndRemembersTheUser)
{
    answer(peer, protocol::cmd_login, 1,
           "User_id=7\r\nUser_realname=上海站\r\nUser_cityid=310100\r\nUser_addressid=310101");

    auto out = dm->login("shanghai", "secret", "1");

    EXPECT_TRUE(out.ok);
    EXPECT_FALSE(out.settings_failed);
    EXPECT_EQ(out.msg, "");
    EXPECT_TRUE(dm->client().logined());
    EXPECT_EQ(dm->client().user(), "上海站");
    EXPECT_EQ(dm->client().city_id(), 310100);
    EXPECT_EQ(dm->client().user_info().value("user_id"), "7");
    EXPECT_EQ(parts.progress.calls, prompt_shown_and_hidden);

    // The first packet the peer received is decoded as a login request to check what was sent.
    auto request = protocol::read_request_login(peer.packets().at(0));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->user, "shanghai");
    EXPECT_EQ(request->pass, "secret");
    EXPECT_EQ(request->softtype, "1");
    EXPECT_EQ(request->client_version, "2017-05-25");

    // The password never goes into the file; whether it is kept is the login form's choice,
    // so the login itself leaves the credential store alone.
    EXPECT_EQ(read_bytes(parts.settings_path()),
              "login_city_id=310100\r\nlogin_address_id=310101\r\nlogin_user_id=shanghai\r\n");
    // The accepted login saves the city, station and user id, but leaves the store untouched.
    EXPECT_TRUE(parts.store.calls.empty());
}

TEST_F(Login, RejectedLoginShowsTheServersTextAndChangesNoSetting)
{
    answer(peer, protocol::cmd_login, 0, "密码错误");

    auto out = dm->login("shanghai", "wrong", "1");

    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.msg, "登陆失败(密码错误)！");
    EXPECT_FALSE(dm->client().logined());
    EXPECT_EQ(dm->client().city_id(), -1);
    EXPECT_FALSE(std::filesystem::exists(parts.settings_path()));
    EXPECT_TRUE(parts.store.calls.empty());
    EXPECT_EQ(parts.progress.calls, prompt_shown_and_hidden);
}

TEST_F(Login, UnansweredLoginGivesUpAfterItsTimeOut)
{
    ASSERT_TRUE(dm->client().connect());
    SteppedClock clock(1000, [&] { return !peer.packets().empty(); }); // the wait once the login is out

    auto out = dm->login("shanghai", "secret", "1");

    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.msg, "登陆失败！");
    // The elapsed time passes the login time-out, so the login waited out its full time before
    // failing.
    EXPECT_GT(clock.elapsed_ms(), TDM::login_timeout_ms);
    EXPECT_FALSE(dm->client().logined());
    EXPECT_EQ(dm->client().city_id(), -1);
    EXPECT_FALSE(std::filesystem::exists(parts.settings_path()));
    EXPECT_EQ(parts.progress.calls, prompt_shown_and_hidden);
}

TEST(LoginWithoutServer, UnreachableServerFailsBeforeAnyPrompt)
{
    std::uint16_t closed_port;
    {
        FakePeer gone;
        // The peer closes at the end of the scope, leaving a port where nobody listens.
        closed_port = gone.port();
    }
    DmParts parts;
    auto dm = parts.make_dm(closed_port);

    for (auto out : {dm->login("shanghai", "secret", "1"), dm->login_test("上海站", "", "1")}) {
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.msg, "连接服务器失败，请稍后再试！");
    }
    EXPECT_TRUE(parts.progress.calls.empty());
    // The city id stays 0 here, whereas a login that reached the server sets it to -1.
    EXPECT_EQ(dm->client().city_id(), 0);
    EXPECT_FALSE(dm->client().logined());
}

TEST(LoginWithoutServer, UnresolvedHostLeavesNoAddressToConnectTo)
{
    DmParts parts;
    datamodule::TDMSetup setup;
    setup.documents_path = parts.docs.path();
    setup.server_host = "";
    TDM dm(setup);
    EXPECT_EQ(dm.client().server_ip(), "");
    // An empty host leaves no address at all, while the port keeps its default.
    EXPECT_EQ(dm.client().port(), 27272);
    EXPECT_EQ(dm.login("shanghai", "secret", "1").msg, "连接服务器失败，请稍后再试！");
}

TEST_F(Login, UserRecordDecidesTheSavedCityAndStation)
{
    struct Case {
        const char* record;
        int city_id;
        const char* login_city_id;
        const char* login_address_id; // "" when the key must be gone
    };
    // An address id of 0 or one that is no number leaves no login_address_id; a city id that is
    // missing or no number gives -1.
    const Case cases[] = {
        {"User_cityid=320100\r\nUser_addressid=320105", 320100, "320100", "320105"},
        {"User_cityid=320100\r\nUser_addressid=0", 320100, "320100", ""},
        {"User_cityid=320100\r\nUser_addressid=abc", 320100, "320100", ""},
        {"User_cityid=320100", 320100, "320100", ""},
        {"User_realname=无城市站", -1, "-1", ""},
        {"User_cityid=南京", -1, "-1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // Every case starts from a file holding login_address_id=999, so an expected "" shows the
        // key was removed, not merely left unwritten.
        write_bytes(parts.settings_path(), "login_address_id=999\r\n");
        answer(peer, protocol::cmd_login, 1, c.record);

        ASSERT_TRUE(dm->login("nanjing", "pw", "1").ok);

        EXPECT_EQ(dm->client().city_id(), c.city_id);
        auto file = saved_settings();
        EXPECT_EQ(file.value("login_city_id"), c.login_city_id);
        EXPECT_EQ(file.value("login_address_id"), c.login_address_id);
        EXPECT_EQ(file.value("login_user_id"), "nanjing");
    }
}

TEST_F(Login, TestLoginBuildsTheStationRecordWithoutAskingTheServer)
{
    struct Case {
        const char* settings;
        const char* user_id;
        int city_id;
        const char* login_city_id;
    };
    // The user id is the saved city id followed by "01": "110100" gives "11010001"; with no city
    // id the record has "01" alone and the file gets "-1" + "01" = "-101".
    const Case cases[] = {
        {"login_city_id=110100\r\nlogin_station=北京西站\r\n", "11010001", 110100, "110100"},
        {"login_station=北京西站\r\n", "01", -1, "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // Written in the ANSI encoding, as the program writes its own file.
        write_bytes(parts.settings_path(), platform::utf8_to_ansi(c.settings));
        auto dm_for_case = parts.make_dm(peer.port());

        auto out = dm_for_case->login_test("北京西站", "pw", "1");

        EXPECT_TRUE(out.ok);
        EXPECT_FALSE(out.settings_failed);
        auto& client = dm_for_case->client();
        EXPECT_TRUE(client.logined());
        EXPECT_EQ(client.state(), "已登陆");
        EXPECT_EQ(client.user(), "北京西站");
        EXPECT_EQ(client.city_id(), c.city_id);
        // A city id of -1 leaves User_cityid empty in the record, while the file still gets "-1".
        const std::string city = c.city_id == -1 ? "" : c.login_city_id;
        EXPECT_EQ(client.user_info().text(),
                  "User_id=" + std::string(c.user_id) +
                      "\r\nUser_name=北京西站\r\nUser_petname=北京西站\r\n"
                      "User_realname=北京西站\r\nUser_cityid=" +
                      city +
                      "\r\nUser_state=1\r\nUser_type=1\r\n"
                      "User_addr=1\r\nUser_corp=1\r\nUser_tel=1\r\nUser_moveno=1\r\nUser_tel3=1\r\nUser_tel4=1\r\n");
        EXPECT_EQ(client.user_info().count(), 13u);
        auto file = saved_settings();
        EXPECT_EQ(file.value("login_city_id"), c.login_city_id);
        EXPECT_EQ(file.value("login_user_id"), std::string(c.login_city_id) + "01");
        // The echo is still 1, so the test login sent no request to the server.
        EXPECT_EQ(client.echo(), 1); // no login request was queued before
        EXPECT_EQ(parts.progress.calls, prompt_shown_and_hidden);
        parts.progress.calls.clear();
    }
}

// Both logins read the settings file again first: what another copy of the program wrote
// since this one started is kept, and the test login builds its record from it.
TEST_F(Login, BothLoginsReadTheSettingsFileAgainFirst)
{
    answer(peer, protocol::cmd_login, 1, "User_realname=上海站\r\nUser_cityid=310100");
    write_bytes(parts.settings_path(), platform::utf8_to_ansi("login_station=北京西站\r\nlogin_city_id=110100\r\n"));

    ASSERT_TRUE(dm->login("shanghai", "secret", "1").ok);
    EXPECT_EQ(saved_settings().value("login_station"), "北京西站");

    // The file is written again between the logins; the test login picks up its city id 110100
    // instead of the 310100 the first login set.
    write_bytes(parts.settings_path(), platform::utf8_to_ansi("login_station=北京西站\r\nlogin_city_id=110100\r\n"));
    ASSERT_TRUE(dm->login_test("北京西站", "", "1").ok);
    EXPECT_EQ(dm->client().city_id(), 110100);
}
