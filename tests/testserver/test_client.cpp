/*
 * Implements the tests' blocking client and the reading of its answers. TestClient connects over
 * loopback and sends each request built with a sequence number. It buffers incoming bytes until
 * whole packets are available, and collects packets into an Answer until the final reply carrying
 * the request's number. Answer methods then pick out the result, waybills, notify, flow list or
 * data text from those packets. make_waybill fills the fields that an add-message request needs
 * from a list of stations and their cities.
 */
#include "test_client.h"

#include "peer_packets.h"
#include "protocol/commands.h"
#include "protocol/packet_writer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace testserver_test {
namespace {

// Only keeps a broken server from hanging the test run; no test depends on it. The crowding
// tests wait behind hundreds of searches, which a busy machine can stretch past a minute under
// a sanitizer.
constexpr int hang_guard_ms = 240000;

using test_support::cmd_of;

} // namespace

// The final packet is the result, and an empty answer or an unreadable result gives a default
// reply, not an error.
protocol::CmdResultReply Answer::result() const
{
    if (packets.empty())
        return {};
    return protocol::read_cmd_result(packets.back()).value_or(protocol::CmdResultReply{});
}

std::vector<protocol::TMsg> Answer::waybills() const
{
    std::vector<protocol::TMsg> out;
    for (const auto& p : packets) {
        auto code = cmd_of(p);
        // Waybills come from both the message reply and the get-message reply codes, in arrival
        // order, and a waybill that fails to load still counts as a test failure.
        if (code == protocol::reply_msg || code == protocol::reply_get_msg) {
            protocol::TMsg m;
            EXPECT_TRUE(m.load(p));
            out.push_back(std::move(m));
        }
    }
    return out;
}

std::optional<protocol::CityFlowList> Answer::flow_list() const
{
    // Reads the first notify packet as a city flow list; notify() below reads that same first
    // notify packet.
    for (const auto& p : packets)
        if (cmd_of(p) == protocol::reply_notify)
            return protocol::read_cmd_city_flow_list(p);
    return std::nullopt;
}

std::optional<protocol::NotifyReply> Answer::notify() const
{
    for (const auto& p : packets)
        if (cmd_of(p) == protocol::reply_notify)
            return protocol::read_cmd_notify(p);
    return std::nullopt;
}

std::string Answer::data_text() const
{
    std::string text;
    for (const auto& p : packets)
        if (cmd_of(p) == protocol::reply_data_action)
            text += protocol::read_cmd_data_action(p).value().s2;
    return text + result().msg;
}

TestClient::TestClient(std::uint16_t port, int receive_buffer)
{
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The receive buffer is set before connecting, so it is already in effect on the new
    // connection; zero leaves the system default.
    if (receive_buffer > 0)
        setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("cannot connect to the test server");
}

TestClient::~TestClient()
{
    close(fd_);
}

void TestClient::send_bytes(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE, and the loop resends what a
        // partial send left.
        auto n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return; // the server may already have dropped us; reading tells
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
}

std::optional<Bytes> TestClient::read_packet()
{
    for (;;) {
        // pending_ may already hold whole packets from an earlier read, so they are taken before
        // waiting on the socket again.
        if (auto packet = protocol::first_packet(pending_)) {
            Bytes out(packet->begin(), packet->end());
            // Only the bytes of the packet returned are erased, so a packet's tail that arrived
            // with it stays buffered.
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(out.size()));
            return out;
        }
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, hang_guard_ms) != 1) {
            ADD_FAILURE() << "the server did not answer";
            return std::nullopt;
        }
        std::uint8_t chunk[65536];
        auto n = recv(fd_, chunk, sizeof chunk, 0);
        // A recv of zero means the server closed the connection, and any partial packet in
        // pending_ is dropped.
        if (n <= 0)
            return std::nullopt;
        pending_.insert(pending_.end(), chunk, chunk + n);
    }
}

std::size_t TestClient::read_until_closed()
{
    // Buffered bytes are counted, then cleared, so the total covers everything received that was
    // not yet read as packets.
    std::size_t total = pending_.size();
    pending_.clear();
    for (;;) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, hang_guard_ms) != 1) {
            ADD_FAILURE() << "the server kept the connection open";
            return total;
        }
        std::uint8_t chunk[65536];
        auto n = recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0)
            return total;
        total += static_cast<std::size_t>(n);
    }
}

bool TestClient::wait_until_dropped()
{
    pollfd p{fd_, POLLRDHUP, 0};
    // POLLRDHUP reports the peer's shutdown without reading data, and a timeout returns false.
    return poll(&p, 1, hang_guard_ms) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

Answer TestClient::answer_to(std::uint32_t seq)
{
    Answer a;
    while (auto p = read_packet()) {
        auto code = cmd_of(*p);
        // Notify and waybill packets arrive before the final reply, so they are kept. Only a
        // result, JSON or flow-no-refresh packet with this request's number ends the answer.
        bool last = (code == protocol::reply_result || code == protocol::reply_json ||
                     code == protocol::reply_flow_no_refresh) &&
                    protocol::packet_seq(*p) == seq;
        a.packets.push_back(std::move(*p));
        if (last)
            return a;
    }
    ADD_FAILURE() << "the connection ended before the answer to request " << seq;
    return a;
}

protocol::CmdResultReply TestClient::login(const std::string& user, const std::string& pass)
{
    return request([&](auto b, int seq) {
               // The login carries a fixed third field of "1" and a version string as the fourth
               // field.
               return protocol::make_cmd_login(b, seq, {user, pass, "1", "2017-05-25"});
           })
        .result();
}

protocol::CmdResultReply TestClient::publish(protocol::TMsg m)
{
    return request([&](auto b, int seq) {
               // The waybill's id is set to the request's sequence number before saving; the new
               // waybill's number comes back in the result's id_msg.
               m.set_id(seq);
               m.set_cmd(protocol::cmd_add_msg);
               return m.save(b);
           })
        .result();
}

Answer TestClient::city_load(std::int32_t city, std::int32_t first, std::int32_t last, std::int32_t count)
{
    return request([&](auto b, int seq) {
        return protocol::make_cmd_get_city_msg(b, seq, {city, first, last, count});
    });
}

Answer TestClient::search(const protocol::SearchMsgRequest& q)
{
    return request([&](auto b, int seq) { return protocol::make_cmd_search_msg(b, seq, q); });
}

protocol::CmdResultReply TestClient::change_status(std::int64_t id, std::int32_t status)
{
    return request([&](auto b, int seq) { return protocol::make_cmd_change_status(b, seq, {id, status}); }).result();
}

protocol::CmdResultReply TestClient::deal(std::int64_t id, std::int32_t user_id, const std::string& route)
{
    return request([&](auto b, int seq) { return protocol::make_cmd_deal(b, seq, {id, user_id, route}); }).result();
}

Answer TestClient::get_msg(std::int64_t id, std::int32_t option)
{
    return request([&](auto b, int seq) { return protocol::make_cmd_get_msg(b, seq, {id, option}); });
}

std::vector<std::int64_t> TestClient::refresh(const std::vector<std::int64_t>& ids)
{
    auto a = request([&](auto b, int seq) { return protocol::make_cmd_flow_no_refresh(b, seq, ids); });
    // The reply is read into 400 slots and trimmed to the count it reports, or to none when it
    // cannot be read.
    std::vector<std::int64_t> values(400);
    auto reply = protocol::read_cmd_flow_no_refresh(a.packets.back(), values);
    values.resize(reply ? static_cast<std::size_t>(reply->n) : 0);
    return values;
}

Answer TestClient::data_action(const std::string& action, const std::string& p1, const std::string& p2,
                               const std::string& p3)
{
    return request([&](auto b, int seq) { return protocol::make_cmd_data_action(b, seq, {action, p1, p2, p3}); });
}

protocol::CmdResultReply TestClient::get_path(const std::string& from, const std::string& to, std::int32_t max_path,
                                              bool same_city)
{
    return request([&](auto b, int seq) {
               // The first field is always 0, and same_city is sent as 1 or 0.
               return protocol::make_cmd_get_path(b, seq, {0, from, to, max_path, same_city ? 1 : 0});
           })
        .result();
}

// At least two stations and two cities are needed, because at(1) throws otherwise. The first city
// is the waybill's city, the second is its end city, and the stations are joined with "->".
protocol::TMsg make_waybill(const std::string& publisher_station, const std::vector<std::string>& stations,
                            const std::vector<std::int32_t>& cities, const std::string& goods)
{
    protocol::TMsg m;
    m.set_cmd(protocol::cmd_add_msg);
    m.set_prior_msg_id(-1);
    m.set_next_msg_id(-1);
    m.set_type_id(3);
    m.set_city_id(cities.front());
    m.set_station(publisher_station);
    m.set_msg(goods);
    std::string path;
    for (const auto& s : stations)
        path += (path.empty() ? "" : "->") + s;
    m.set_path(path);
    m.path_city_id = cities;
    m.set_city_id_end(cities.at(1));
    m.set_station_from(stations.at(0));
    m.set_station_to(stations.at(1));
    // A route of three or more cities changes the type from 3 to 4 and starts the waybill at state
    // 11.
    if (cities.size() >= 3) {
        m.set_type_id(4);
        m.set_statue(11);
    }
    return m;
}

} // namespace testserver_test
