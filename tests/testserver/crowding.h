#pragma once

// What the tests of clients that crowd the server share: the echo that shows a client is
// still served, a pile of slow searches, and a server whose searches take a while and whose
// log names every request.
#include "server_fixture.h"

#include "protocol/commands.h"
#include "protocol/packet_writer.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace testserver_test {

inline bool echoes(TestClient& c)
{
    return c.request([](auto b, int seq) { return protocol::make_cmd_echo(b, seq); }).result().cmd ==
           protocol::cmd_echo;
}

inline std::size_t occurrences(const std::string& text, const std::string& word)
{
    std::size_t n = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

// Searches numbered 1 to n, back to back, for goods no waybill carries: each one reads the
// whole store.
inline Bytes fruitless_searches(int n)
{
    protocol::SearchMsgRequest q;
    q.keyword = "没有这种货";
    q.end_id = INT64_MAX;
    q.count = 50;
    Bytes all;
    for (int i = 1; i <= n; ++i) {
        auto p = protocol::build_packet([&](auto b) { return protocol::make_cmd_search_msg(b, i, q); });
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// A server that holds at most `max_clients` connections at once.
template <std::size_t max_clients> class CappedServerTest : public ServerFixture {
protected:
    testserver::ServerOptions options() const override
    {
        auto o = ServerFixture::options();
        o.max_clients = max_clients;
        return o;
    }
};

// A server that logs every request, with enough waybills that each search takes a noticeable
// while.
class SlowSearchTest : public VerboseServerFixture {
protected:
    void extend_store(testserver::Store& store) override
    {
        auto m = make_waybill(sh01.station, {"上海浦东站", "南京鼓楼站"}, {310100, 320100}, "批量");
        for (int i = 0; i < 5'000; ++i)
            store.waybills.add(m);
    }
};

} // namespace testserver_test
