// Opening the waybill view (the reload of a waybill with its legs from the local server, up
// to the form painted on screen) beside the bare reload request; and painting the timeline of
// a 20-event track beside one 60 Hz frame.
#include "protocol/client_msg.h"
#include "station.h"
#include "ui/waybills/frame_msg_view.h"
#include "ui/waybills/frm_viewmsg.h"
#include "ui/waybills/status_track.h"

#include <benchmark/benchmark.h>

#include <span>
#include <stdexcept>

namespace {

constexpr double frame_budget_ms = 1000.0 / 60;

// A station logged in at the local server, and the split transfer family of the seed.
struct Session {
    test_support::SeededServer server;
    ui_test::Station station{server.port()};
    // The legs carry the goods of the waybill they were split from; it has the lowest number.
    std::int64_t id = server.seed_waybill("精密仪器");

    Session()
    {
        if (!station.dm().login("sh02", "sh02pass", "").ok)
            throw std::runtime_error("the local server refused the login");
    }
};

void BM_ReloadRequest(benchmark::State& state)
{
    Session s;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.station.dm().client().get_msg_and_wait(s.id, 1, 5000));
    state.counters["waybills"] = static_cast<double>(s.station.dm().client().client_msg_get().size());
}
BENCHMARK(BM_ReloadRequest)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_OpenView(benchmark::State& state)
{
    Session s;
    ui::TFrm_viewmsg form(s.station.dm(), [] {});
    protocol::TClientMsg m;
    m.set_id(s.id);
    for (auto _ : state) {
        form.set_msg(m);
        if (!form.load_msg().isEmpty())
            state.SkipWithError("the reload failed");
        form.show();
        form.repaint();
        state.PauseTiming();
        form.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenView)->Unit(benchmark::kMillisecond)->Iterations(30);

// A waybill and three legs whose events, with the publishing, make a 20-node track.
struct Track {
    std::vector<protocol::TClientMsg> msgs = std::vector<protocol::TClientMsg>(4);

    Track()
    {
        double t = 46000.0;
        for (auto& m : msgs) {
            m.set_station_from("上海徐汇站");
            m.set_station_to("杭州西湖站");
            auto& r = m.mutable_rec();
            r.time = t;
            for (auto* field : {&r.time_ready_for_tran, &r.time_pickup, &r.time_send, &r.time_arrive, &r.time_receive})
                *field = (t += 0.01);
        }
        msgs.back().mutable_rec().time_receive = 0;
    }
    std::span<const protocol::TClientMsg> subs() const { return std::span(msgs).subspan(1); }
};

void BM_PaintTimeline20(benchmark::State& state)
{
    Track track;
    ui::TFrame_msg_view frame;
    if (ui::status_track_lines(track.msgs[0], track.subs()).size() != 20)
        state.SkipWithError("the track does not hold 20 events");
    for (auto _ : state)
        frame.draw_status_track(track.msgs[0], track.subs());
    state.counters["frame_budget_ms"] = frame_budget_ms;
}
BENCHMARK(BM_PaintTimeline20)->Unit(benchmark::kMicrosecond);

} // namespace
