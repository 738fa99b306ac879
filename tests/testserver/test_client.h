#pragma once

#include "protocol/msg.h"
#include "protocol/replies.h"
#include "protocol/requests.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace testserver_test {

using Bytes = std::vector<std::uint8_t>;

// Everything the server sent for one request, the packet that ends it last.
struct Answer {
    std::vector<Bytes> packets;

    protocol::CmdResultReply result() const;
    std::vector<protocol::TMsg> waybills() const;
    std::optional<protocol::CityFlowList> flow_list() const;
    std::optional<protocol::NotifyReply> notify() const;
    // The data-action text as the client builds it: every line packet's text, then the result's.
    std::string data_text() const;
};

// A blocking client on a loopback port that speaks the packet codec directly.
class TestClient {
public:
    explicit TestClient(std::uint16_t port, int receive_buffer = 0);
    ~TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    void send_bytes(std::span<const std::uint8_t> bytes);
    // The next whole packet; none once the server has closed the connection.
    std::optional<Bytes> read_packet();
    // Reads until the server closes the connection; the number of bytes read on the way.
    std::size_t read_until_closed();
    // Waits, reading nothing, until the server ends the connection; false when it does not.
    bool wait_until_dropped();

    int next_seq() { return ++seq_; }
    // Sends a packet built by build(buffer, seq) and reads up to the packet that ends its answer.
    template <class Build> Answer request(Build&& build)
    {
        auto seq = next_seq();
        Bytes buffer(protocol::max_packet_size);
        auto size = build(std::span<std::uint8_t>(buffer), seq);
        buffer.resize(size.value());
        send_bytes(buffer);
        return answer_to(static_cast<std::uint32_t>(seq));
    }

    protocol::CmdResultReply login(const std::string& user, const std::string& pass);
    protocol::CmdResultReply publish(protocol::TMsg m);
    Answer city_load(std::int32_t city, std::int32_t first = 0, std::int32_t last = INT32_MAX, std::int32_t count = 50);
    Answer search(const protocol::SearchMsgRequest& q);
    protocol::CmdResultReply change_status(std::int64_t id, std::int32_t status);
    protocol::CmdResultReply deal(std::int64_t id, std::int32_t user_id, const std::string& route = {});
    Answer get_msg(std::int64_t id, std::int32_t option = 1);
    // The status refresh's values: pairs of waybill number and state value.
    std::vector<std::int64_t> refresh(const std::vector<std::int64_t>& ids);
    Answer data_action(const std::string& action, const std::string& p1, const std::string& p2 = {},
                       const std::string& p3 = {});
    protocol::CmdResultReply get_path(const std::string& from, const std::string& to, std::int32_t max_path = 1,
                                      bool same_city = true);

private:
    Answer answer_to(std::uint32_t seq);

    int fd_ = -1;
    int seq_ = 0;
    Bytes pending_;
};

// A waybill as the client's entry frame builds it for a route of station names and their city
// codes: two stations give a direct waybill, three or more a transfer waiting at the second.
protocol::TMsg make_waybill(const std::string& publisher_station, const std::vector<std::string>& stations,
                            const std::vector<std::int32_t>& cities, const std::string& goods = "测试货物");

} // namespace testserver_test
