#include "server_fixture.h"

#include "protocol/commands.h"
#include "protocol/packet_writer.h"

#include <algorithm>
#include <cstring>

namespace testserver_test {
namespace {

using RobustnessTest = ServerFixture;

// A header that claims len body bytes, followed by the body bytes actually sent.
Bytes raw_packet(std::uint16_t code, std::uint16_t len, const Bytes& body)
{
    Bytes b(protocol::head_size + body.size());
    protocol::THead_Rec h{1, code, len};
    std::memcpy(b.data(), &h, sizeof h);
    std::copy(body.begin(), body.end(), b.begin() + protocol::head_size);
    return b;
}

Bytes packet(std::uint16_t code, const Bytes& body)
{
    return raw_packet(code, static_cast<std::uint16_t>(body.size()), body);
}

// A client that is served normally: its login and a city load get their full answers.
void expect_served(std::uint16_t port)
{
    TestClient c(port);
    EXPECT_EQ(c.login("sh01", "sh01pass").v, 1001);
    EXPECT_FALSE(c.city_load(310100).waybills().empty());
}

TEST_F(RobustnessTest, MalformedRequestsCloseOnlyTheirOwnConnection)
{
    auto login_body = [] {
        Bytes b;
        for (std::uint16_t n : {4, 0, 0, 0}) {
            b.push_back(static_cast<std::uint8_t>(n));
            b.push_back(0);
            if (n)
                b.insert(b.end(), {'s', 'h', '0', '1'});
        }
        return b;
    };
    auto overrun_string = [] {
        Bytes b{0xFF, 0x00, 'a', 'b'}; // a text of 255 bytes in a body of 4
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"a string count past the packet", packet(protocol::cmd_login, overrun_string())},
        {"a login body with bytes left over",
         [&] {
             auto body = login_body();
             body.push_back(0);
             return packet(protocol::cmd_login, body);
         }()},
        {"an echo whose body is too short", packet(protocol::cmd_echo, {1, 0})},
        {"a waybill shorter than its fixed part", packet(protocol::cmd_add_msg, Bytes(100, 0))},
        {"a status refresh whose count overruns", packet(protocol::cmd_get_flow_no_refresh, {5, 0, 0, 0, 1, 2})},
        {"a length that swallows the next request",
         [] {
             Bytes body{1, 0, 0, 0};
             auto next = protocol::build_packet([](auto buf) { return protocol::make_cmd_echo(buf, 2); });
             body.insert(body.end(), next.begin(), next.end());
             return raw_packet(protocol::cmd_echo, 20, body);
         }()},
    };
    for (const auto& k : cases) {
        TestClient bad(server_->port());
        TestClient good(server_->port());
        bad.send_bytes(k.bytes);
        EXPECT_EQ(bad.read_until_closed(), 0u) << k.what << ": no answer, and the connection closes";
        EXPECT_EQ(good.login("nj01", "nj01pass").v, 1003) << k.what;
    }
    expect_served(server_->port());
}

TEST_F(RobustnessTest, HalfPacketsAndGarbageDisturbNobodyElse)
{
    auto waiting = std::make_unique<TestClient>(server_->port());
    waiting->send_bytes(Bytes{0x01, 0x00, 0x00}); // a short header, then nothing
    auto half = std::make_unique<TestClient>(server_->port());
    auto login = protocol::build_packet([](auto b) {
        return protocol::make_cmd_login(b, 1, {"sh01", "sh01pass", "1", "v"});
    });
    half->send_bytes(std::span(login).first(login.size() / 2)); // half a packet, then a disconnect
    half.reset();

    expect_served(server_->port());

    // The waiting client finishes its packet later and is answered.
    auto echo = protocol::build_packet([](auto b) { return protocol::make_cmd_echo(b, 1); });
    Bytes rest(echo.begin() + 3, echo.end());
    Bytes start{echo[0], echo[1], echo[2]};
    ASSERT_EQ(start, (Bytes{0x01, 0x00, 0x00}));
    waiting->send_bytes(rest);
    auto answer = waiting->read_packet();
    ASSERT_TRUE(answer);
    EXPECT_EQ(protocol::read_cmd_result(*answer).value().cmd, protocol::cmd_echo);

    // A packet with a code that is no request is skipped; the stream goes on.
    auto unknown = packet(77, {1, 2, 3});
    waiting->send_bytes(unknown);
    EXPECT_EQ(waiting->login("sh01", "sh01pass").v, 1001);

    // Random bytes: whatever the server makes of them, others are still served.
    Bytes garbage(5000);
    std::uint32_t x = 12345;
    for (auto& b : garbage) {
        x = x * 1103515245 + 12345;
        b = static_cast<std::uint8_t>(x >> 16);
    }
    TestClient noisy(server_->port());
    noisy.send_bytes(garbage);
    expect_served(server_->port());
}

class SendCapTest : public ServerFixture {
protected:
    testserver::ServerOptions options() const override
    {
        auto o = ServerFixture::options();
        o.max_send_queue = 64 * 1024;
        return o;
    }
};

TEST_F(SendCapTest, AClientThatDoesNotReadIsDroppedPastTheCap)
{
    // Every waybill in one answer; far more answers than the kernel's socket buffers hold.
    protocol::SearchMsgRequest all;
    all.end_id = INT64_MAX;
    all.count = 200;
    std::size_t one_answer = 0;
    for (const auto& p : connect()->search(all).packets)
        one_answer += p.size();
    constexpr int requests = 3000;
    ASSERT_GT(one_answer * requests, std::size_t{16} << 20);

    TestClient sink(server_->port(), 4096);
    Bytes batch;
    for (int i = 0; i < requests; ++i) {
        auto p = protocol::build_packet([&](auto b) { return protocol::make_cmd_search_msg(b, i + 1, all); });
        batch.insert(batch.end(), p.begin(), p.end());
    }
    sink.send_bytes(batch);
    EXPECT_TRUE(sink.wait_until_dropped());
    expect_served(server_->port());
}

} // namespace
} // namespace testserver_test
