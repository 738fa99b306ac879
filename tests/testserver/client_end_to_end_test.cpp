/*
 * Runs the real protocol client against the test server through login, publishing, the city feed,
 * a deal by a second station, a status change, searches, route and data queries, app and JSON
 * actions, and an echo. The fixture points one TClient at the server's loopback port, and
 * OtherClient sets up a second one the same way. Each *_and_wait call blocks until its answer or
 * its timeout, while the hook set on every client calls platform::check_synchronize. A client must
 * connect, then log in, before the requests that follow.
 */
#include "server_fixture.h"

#include "platform/string_list.h"
#include "platform/thread.h"
#include "protocol/client.h"
#include "protocol/client_msg.h"
#include "protocol/commands.h"
#include "pump.h"

#include <algorithm>
#include <limits>

namespace testserver_test {
namespace {

using test_support::pump_until;

// The real client core against the test server, with the test thread as its event loop.
class ClientEndToEndTest : public ServerFixture {
protected:
    void SetUp() override
    {
        // Comes first because the port set below is read from server_.
        ServerFixture::SetUp();
        client_.set_server_ip("127.0.0.1");
        client_.set_port(server_->port());
        // Every client's wait hook calls platform::check_synchronize, so the test thread keeps
        // running it while a *_and_wait call blocks.
        client_.set_on_waite_event([] { platform::check_synchronize(); });
    }

    // The login's result, or none when no answer came.
    const protocol::TCMD_Result* log_in(const char* user, const char* pass)
    {
        client_.set_user(user);
        client_.set_pass(pass);
        // The same soft type OtherClient sends; the result is null when no answer comes within 10
        // seconds.
        client_.set_softtype("1");
        return client_.login_and_wait(10000);
    }

    protocol::TClient client_;
};

// A second station's client on the same server.
struct OtherClient {
    protocol::TClient client;

    // Only configures the client; the caller still has to connect and log in.
    OtherClient(std::uint16_t port, const char* user, const char* pass)
    {
        client.set_server_ip("127.0.0.1");
        client.set_port(port);
        client.set_on_waite_event([] { platform::check_synchronize(); });
        client.set_user(user);
        client.set_pass(pass);
        client.set_softtype("1");
    }
};

// Loads page after page, as the polling does, until a page comes back less than full.
bool load_whole_feed(protocol::TClient& c)
{
    // Page size is 50, so a full page means more may follow: 120 waybills give pages of 50, 50 and
    // 20, and the third call returns true. The cap of 100 pages turns a feed that never ends into
    // false.
    for (int pages = 0; pages < 100; ++pages) {
        // A wait that fails or times out after 5 seconds ends the load with false.
        if (!c.get_city_msg_and_wait(5000))
            return false;
        if (c.last_get_city_msg_count() < 50)
            return true;
    }
    return false;
}

bool in_feed(const protocol::TClient& c, std::int64_t id)
{
    // Looks only at the client's city feed, matching by waybill id.
    const auto& feed = c.client_msg_city();
    return std::any_of(feed.begin(), feed.end(), [&](const auto& m) { return m->id() == id; });
}

TEST_F(ClientEndToEndTest, LoginPublishAndCityFeed)
{
    ASSERT_TRUE(client_.connect());
    // A wrong password is still answered, but with v of 0 and the client not logged in.
    const auto* refused = log_in("sh01", "wrong");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->v, 0);
    EXPECT_FALSE(client_.logined());
    const auto* accepted = log_in("sh01", "sh01pass");
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->v, sh01.id);
    EXPECT_TRUE(client_.logined());
    EXPECT_EQ(client_.state(), "已登陆");
    // The accepted login's msg holds name=value lines, parsed here to read the station's real
    // name.
    platform::StringList record;
    record.set_text(accepted->msg);
    EXPECT_EQ(record.value("User_realname"), "上海浦东站");

    protocol::TClientMsg msg;
    // Assigns only the TMsg part of the TClientMsg, which is what make_waybill builds.
    static_cast<protocol::TMsg&>(msg) =
        make_waybill(sh01.station, {"上海浦东站", "南京鼓楼站"}, {310100, 320100}, "端到端测试货物");
    const protocol::WaitResult published = client_.add_msg_and_wait(msg, 5000);
    ASSERT_TRUE(published);
    ASSERT_EQ(published->v, 1) << published->msg;
    auto id = published->id_msg;

    // The waybill lists both 310100 and 320100, so it must also appear in the destination city's
    // feed.
    client_.change_city(320100);
    const protocol::WaitResult loaded = client_.get_city_msg_and_wait(5000);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(client_.is_on_get_city_msg());
    const auto& feed = client_.client_msg_city();
    auto it = std::find_if(feed.begin(), feed.end(), [&](const auto& m) { return m->id() == id; });
    ASSERT_NE(it, feed.end());
    EXPECT_EQ((*it)->msg(), "端到端测试货物");
    // The new waybill carries the largest flow number the client has seen, and the total count is
    // expected to be one more than that number.
    EXPECT_EQ((*it)->city_flow_no, client_.city_flow_no_max());
    EXPECT_EQ(client_.all_msg_count(), client_.city_flow_no_max() + 1);
}

TEST_F(ClientEndToEndTest, EveryRequestOfTheClientIsAnswered)
{
    ASSERT_TRUE(client_.connect());
    ASSERT_TRUE(log_in("sh01", "sh01pass"));
    client_.set_user(sh01.station); // as the data module does after a login
    protocol::TClientMsg msg;
    static_cast<protocol::TMsg&>(msg) =
        make_waybill(sh01.station, {"上海浦东站", "南京鼓楼站"}, {310100, 320100}, "全流程测试货物");
    const protocol::WaitResult published = client_.add_msg_and_wait(msg, 5000);
    ASSERT_TRUE(published && published->v == 1);
    auto id = published->id_msg;
    client_.change_city(310100);
    // Loads the departure city's feed in full so the published waybill is surely in it before the
    // deal.
    ASSERT_TRUE(load_whole_feed(client_));
    ASSERT_TRUE(in_feed(client_, id));

    // Another station takes the waybill; the refresh then concludes it in this client's feed.
    OtherClient carrier(server_->port(), "nj01", "nj01pass");
    ASSERT_TRUE(carrier.client.connect());
    ASSERT_TRUE(carrier.client.login_and_wait(5000));
    // A successful deal answers with the taker's id in v.
    const protocol::WaitResult deal = carrier.client.deal_wait(id, nj01.id, "", 5000);
    ASSERT_TRUE(deal);
    EXPECT_EQ(deal->v, nj01.id);
    // Queues the id for a flow-number refresh and sends it; the pump then waits until the dealt
    // waybill has left this client's feed.
    client_.add_flow_no_refresh(id);
    ASSERT_TRUE(client_.get_flow_no_refresh());
    ASSERT_TRUE(pump_until([&] { return !in_feed(client_, id); }));

    // The departure station receives the goods; a fresh read shows the new state.
    const protocol::WaitResult received = client_.change_status_and_wait(id, 103, 5000);
    ASSERT_TRUE(received);
    EXPECT_GE(received->v, 1) << received->msg;
    // The read fills client_msg_get, whose first entry must report the status just set.
    const protocol::WaitResult read = client_.get_msg_and_wait(id, 1, 5000);
    ASSERT_TRUE(read && read->v > 0);
    ASSERT_FALSE(client_.client_msg_get().empty());
    EXPECT_EQ(client_.client_msg_get().front()->statue(), 103);

    protocol::SearchMsgRequest first_page; // the newest waybills: below the largest number
    first_page.end_id = std::numeric_limits<std::int64_t>::max();
    first_page.statue = "send;";
    const protocol::WaitResult own = client_.search_msg_my_and_wait(310100, first_page, 5000);
    ASSERT_TRUE(own);
    // Search answers are kept per request and collected by the flow number that the wait's result
    // carries.
    auto mine = client_.take_search_answer(static_cast<std::int32_t>(own->flow_no));
    ASSERT_TRUE(mine);
    EXPECT_TRUE(std::any_of(mine->msgs.begin(), mine->msgs.end(), [&](const auto& m) { return m->id() == id; }));
    // The same request is reused with only the status filter changed, now for the city-wide
    // search.
    first_page.statue = "未成交";
    const protocol::WaitResult open = client_.search_msg_and_wait(first_page, 5000);
    ASSERT_TRUE(open);
    auto in_city = client_.take_search_answer(static_cast<std::int32_t>(open->flow_no));
    ASSERT_TRUE(in_city);
    EXPECT_FALSE(in_city->msgs.empty()); // the seed's open waybills of the city
    protocol::SearchRequest by_places;
    by_places.a_city_id = 310100;
    by_places.max_count = 50;
    EXPECT_TRUE(client_.search_and_wait(by_places, 5000));

    // The route answer's msg holds lines of city|station steps, so the Beijing station must appear
    // in it.
    const protocol::WaitResult routes = client_.get_path_msg_and_wait("上海浦东站", "北京市市辖区", 3, 1, 5000);
    ASSERT_TRUE(routes);
    EXPECT_NE(routes->msg.find("110100|北京朝阳站"), std::string::npos);
    ASSERT_TRUE(client_.data_action_and_wait("get_station", "310100", "", "", 5000));
    EXPECT_NE(client_.data_action_result().find("上海浦东站"), std::string::npos);

    EXPECT_TRUE(client_.select_app_msg_and_wait("", 5000));
    EXPECT_TRUE(client_.action_app_msg_and_wait("", 5000));
    // The JSON login is answered with the JSON action command.
    const protocol::WaitResult json = client_.json_login_and_wait(5000);
    ASSERT_TRUE(json);
    EXPECT_EQ(json->cmd, protocol::cmd_json_action);
    EXPECT_TRUE(client_.json_action_and_wait("action=login", 5000));

    // Echo has no waiting form, so the test watches the last receive time until an answer moves
    // it.
    auto before = client_.time_recive_last();
    client_.echo();
    EXPECT_TRUE(pump_until([&] { return client_.time_recive_last() != before; }));
}

} // namespace
} // namespace testserver_test
