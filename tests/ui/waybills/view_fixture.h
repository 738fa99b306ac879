#pragma once

// A view frame of a station whose server is a scripted peer: each command's answers are
// queued by the test; a command without a queued answer is never answered.
#include "peer_packets.h"
#include "platform/date_time.h"
#include "protocol/client_msg.h"
#include "protocol/commands.h"
#include "protocol/packet_writer.h"
#include "station.h"
#include "ui/common/message_box.h"
#include "ui/waybills/frame_msg_view.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Readable failure messages for the texts the screens show.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace view_test {

using Bytes = std::vector<std::uint8_t>;

struct Answer {
    std::int32_t v = 1;
    std::int64_t id_msg = 0;
    // Waybills sent before the result, as a read of a waybill family answers.
    std::vector<protocol::TClientMsg> waybills = {};
};

inline Bytes waybill_packet(protocol::TClientMsg m)
{
    m.set_cmd(protocol::reply_get_msg);
    return protocol::build_packet([&](protocol::Buffer b) { return m.save(b); });
}

class ScriptedServer {
public:
    ScriptedServer()
    {
        peer_.set_responder([this](test_support::FakePeer& p, const Bytes& request) {
            std::optional<Answer> a;
            {
                std::lock_guard lock(mutex_);
                auto& queue = answers_[test_support::cmd_of(request)];
                if (queue.empty())
                    return;
                a = queue.front();
                queue.pop_front();
            }
            for (const auto& m : a->waybills)
                p.send(waybill_packet(m));
            p.send(test_support::result_for(request, a->v, "", a->id_msg));
        });
    }
    void answer(std::uint16_t cmd, Answer a)
    {
        std::lock_guard lock(mutex_);
        answers_[cmd].push_back(std::move(a));
    }
    // The requests of one command the client sent, in order.
    std::vector<Bytes> requests(std::uint16_t cmd) const { return test_support::requests_of(peer_, cmd); }
    std::uint16_t port() const { return peer_.port(); }
    // Closes the client's line, as a server that went away does, once the peer has taken it.
    [[nodiscard]] bool disconnect()
    {
        if (!peer_.wait_for_connections(1))
            return false;
        peer_.disconnect();
        return true;
    }

private:
    std::mutex mutex_;
    std::map<std::uint16_t, std::deque<Answer>> answers_;
    // Last, so that its thread has stopped answering before the answers go.
    test_support::FakePeer peer_;
};

// Makes every wait of the core time out after a few passes: each reading of the clock moves
// it on by 50 ms, until settle(); rush() starts that again. Restores the system clock.
class RushingClock {
public:
    RushingClock()
    {
        auto state = state_;
        auto base = platform::now();
        platform::set_clock([state, base] {
            const double ms = state->rushing ? state->offset_ms += 50.0 : state->offset_ms + state->settled_ms();
            return base + ms / 86'400'000.0;
        });
    }
    ~RushingClock() { platform::set_clock({}); }
    RushingClock(const RushingClock&) = delete;
    RushingClock& operator=(const RushingClock&) = delete;

    // From now on the clock runs at its own pace, from where it stands, so that a wait lasts as
    // long as its answer takes.
    void settle()
    {
        state_->settled_at = std::chrono::steady_clock::now();
        state_->rushing = false;
    }
    void rush()
    {
        state_->offset_ms += state_->settled_ms();
        state_->rushing = true;
    }

private:
    // Shared with the clock function, which a socket thread may still call after this is gone.
    struct State {
        std::atomic<bool> rushing{true};
        std::atomic<double> offset_ms{0};
        std::atomic<std::chrono::steady_clock::time_point> settled_at{};
        double settled_ms() const
        {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - settled_at.load())
                .count();
        }
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

struct Shown {
    std::int64_t id = 500001;
    std::string path = "上海浦东站->南京鼓楼站";
    std::vector<std::int32_t> path_city_id = {310100, 320100};
    bool is_deal = true;
    std::int32_t statue = 0;
    std::string station_from = "上海浦东站";
    std::string station_to = "南京鼓楼站";
    std::int32_t city_id = 310100;
    std::int32_t city_id_end = 320100;
    std::int64_t prior_msg_id = -1;
    std::string station = "上海浦东站";
};

inline protocol::TClientMsg waybill(const Shown& s)
{
    protocol::TClientMsg m;
    m.set_id(s.id);
    m.set_path(s.path);
    m.path_city_id = s.path_city_id;
    m.set_is_deal(s.is_deal);
    m.set_statue(s.statue);
    m.set_station_from(s.station_from);
    m.set_station_to(s.station_to);
    m.set_station(s.station);
    m.set_city_id(s.city_id);
    m.set_city_id_end(s.city_id_end);
    m.set_prior_msg_id(s.prior_msg_id);
    m.set_type_id(s.path_city_id.size() >= 3 ? 4 : 3);
    m.set_goodsname("电子元件");
    m.set_sendname("张伟");
    m.set_recname("刘洋");
    m.mutable_rec().time = 46000.5;
    return m;
}

// A frame of a station logged in as station in city (user id 1001), connected to a
// scripted server; every message box is scripted and recorded.
struct FrameOnScriptedServer : ::testing::Test {
    ScriptedServer server;
    ui_test::Station station{server.port()};
    ui::ScriptedMessageBoxes boxes;
    ui::TFrame_msg_view frame;
    std::vector<ui::FrameAction> actions;
    int went_to_my_msg = 0;
    // What the user had been told when the main window switched to the sent waybills.
    QStringList told_before_my_msg;

    void SetUp() override
    {
        ASSERT_TRUE(station.dm().client().connect());
        login_as("上海浦东站", 310100);
        frame.attach(station.dm(), [this] {
            ++went_to_my_msg;
            told_before_my_msg = boxes.texts();
        });
        QObject::connect(&frame, &ui::TFrame_msg_view::DoActionEvent,
                         [this](QObject*, ui::FrameAction action, const QString&) {
                             if (action != ui::FrameAction::caption)
                                 actions.push_back(action);
                         });
    }
    void login_as(const std::string& user_station, std::int32_t city)
    {
        auto& client = station.dm().client();
        client.set_user(user_station);
        client.user_info().set_value("User_id", "1001");
        client.user_info().set_value("User_cityid", std::to_string(city));
    }
    void show(const Shown& s) { frame.set_msg(waybill(s), {}); }
};

} // namespace view_test
