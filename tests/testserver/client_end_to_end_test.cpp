#include "server_fixture.h"

#include "platform/string_list.h"
#include "platform/thread.h"
#include "protocol/client.h"
#include "protocol/client_msg.h"
#include "protocol/commands.h"

#include <algorithm>

namespace testserver_test {
namespace {

using namespace std::chrono_literals;

// The real client core against the test server, with the test thread as its event loop.
class ClientEndToEndTest : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        protocol::client_version = "2017-05-25";
        client_.set_stop_pause(0ms);
        client_.set_server_ip("127.0.0.1");
        client_.set_port(server_->port());
        client_.set_on_waite_event([] { platform::check_synchronize(); });
    }

    // The login's result, or none when no answer came.
    const protocol::TCMD_Result* log_in(const char* user, const char* pass)
    {
        client_.set_user(user);
        client_.set_pass(pass);
        client_.set_softtype("1");
        return client_.login_and_wait(10000);
    }

    protocol::TClient client_;
};

TEST_F(ClientEndToEndTest, LoginPublishAndCityFeed)
{
    ASSERT_TRUE(client_.connect());
    const auto* refused = log_in("sh01", "wrong");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->v, 0);
    EXPECT_FALSE(client_.logined());
    const auto* accepted = log_in("sh01", "sh01pass");
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->v, sh01.id);
    EXPECT_TRUE(client_.logined());
    EXPECT_EQ(client_.state(), "已登陆");
    platform::StringList record;
    record.set_text(accepted->msg);
    EXPECT_EQ(record.value("User_realname"), "上海浦东站");

    protocol::TClientMsg msg;
    static_cast<protocol::TMsg&>(msg) = make_waybill(sh01.station, {"上海浦东站", "南京鼓楼站"}, {310100, 320100},
                                                     "端到端测试货物");
    const auto* published = client_.add_msg_and_wait(msg, 5000);
    ASSERT_TRUE(published);
    ASSERT_EQ(published->v, 1) << published->msg;
    auto id = published->id_msg;

    client_.change_city(320100);
    const auto* loaded = client_.get_city_msg_and_wait(5000);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(client_.is_on_get_city_msg());
    const auto& feed = client_.client_msg_city();
    auto it = std::find_if(feed.begin(), feed.end(), [&](const auto& m) { return m->id() == id; });
    ASSERT_NE(it, feed.end());
    EXPECT_EQ((*it)->msg(), "端到端测试货物");
    EXPECT_EQ((*it)->city_flow_no, client_.city_flow_no_max());
    EXPECT_EQ(client_.all_msg_count(), client_.city_flow_no_max() + 1);
}

} // namespace
} // namespace testserver_test
