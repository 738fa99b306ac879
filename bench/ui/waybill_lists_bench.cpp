// The city feed's rebind with a full feed against a nearly empty one, a full feed taking a city
// load, painting one screen of the waybill grid against drawing the same number of plain
// strings, and the feed's periodic pass over an unchanged screen against repainting it.
#include "clocks.h"
#include "lists_fixtures.h"
#include "paint_watch.h"
#include "ui/common/look.h"
#include "ui/waybills/frame_city_msg.h"
#include "ui/waybills/frame_msg_list.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace {

constexpr int page_width = 1100;
constexpr int page_height = 600;

// A station whose feed holds count waybills, filed as a city load files them.
std::unique_ptr<lists_test::OfflineStation> station_with(int count)
{
    auto station = std::make_unique<lists_test::OfflineStation>();
    std::vector<protocol::TClientMsg> msgs;
    for (int i = 0; i < count; ++i)
        msgs.push_back(lists_test::waybill(100000 + i, "电子元件 " + std::to_string(i) + "箱"));
    for (std::size_t first = 0; first < msgs.size(); first += 50) {
        std::vector<protocol::TClientMsg> load(msgs.begin() + static_cast<std::ptrdiff_t>(first),
                                               msgs.begin() +
                                                   static_cast<std::ptrdiff_t>(std::min(first + 50, msgs.size())));
        station->arrive(std::move(load), static_cast<std::int32_t>(first));
    }
    return station;
}

// Each pass the feed sees another city code and so rebinds; the list stays the same. With
// repaint the pass includes the event loop's turn: the view's deferred layout and the repaint
// of the visible rows, which depend on the page, not on the list (both sizes fill the page).
void feed_rebind(benchmark::State& state, bool repaint)
{
    test_support::FixedClock clock(45'000.0);
    auto station = station_with(static_cast<int>(state.range(0)));
    ui::TFrame_city_msg feed;
    feed.attach(*station->dm);
    feed.resize(page_width, page_height);
    feed.show();
    std::int64_t elapsed_ms = 0;
    for (auto _ : state) {
        elapsed_ms += 501;
        clock.set(45'000.0 + static_cast<double>(elapsed_ms) / test_support::ms_per_day);
        station->client().set_city_id(station->client().city_id() ^ 1);
        feed.do_on_timer();
        if (repaint)
            QCoreApplication::processEvents();
    }
    state.counters["rows"] =
        static_cast<double>(feed.findChild<QTableView*>("StringGrid_msg_list")->model()->rowCount());
}

void BM_FeedRebind(benchmark::State& state)
{
    feed_rebind(state, false);
}
BENCHMARK(BM_FeedRebind)->Arg(5)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_FeedRebindAndRepaint(benchmark::State& state)
{
    feed_rebind(state, true);
}
BENCHMARK(BM_FeedRebindAndRepaint)->Arg(50)->Arg(5000)->Unit(benchmark::kMicrosecond);

// A full feed on screen takes one city load a pass, with the event loop's turn that paints what
// the load changed. A load that only renews a listed waybill's flow number changes no row; a
// load with a new waybill inserts one row on top, which moves every row below it.
void feed_load(benchmark::State& state, bool new_waybill)
{
    test_support::FixedClock clock(45'000.0);
    constexpr int full = protocol::TClient::max_city_msg_count;
    auto station = station_with(full);
    ui::TFrame_city_msg feed;
    feed.attach(*station->dm);
    feed.resize(page_width, page_height);
    feed.show();
    feed.do_on_timer();
    QCoreApplication::processEvents();
    lists_test::PaintWatch painted(*feed.findChild<QTableView*>("StringGrid_msg_list")->viewport());
    std::int64_t elapsed_ms = 0;
    std::int32_t flow_no = full;
    for (auto _ : state) {
        const std::int64_t id = new_waybill ? 100000 + flow_no : 100000 + full - 1;
        station->arrive({lists_test::waybill(id, "新到的货物")}, flow_no++);
        elapsed_ms += 501;
        clock.set(45'000.0 + static_cast<double>(elapsed_ms) / test_support::ms_per_day);
        feed.do_on_timer();
        QCoreApplication::processEvents();
    }
    state.counters["paints"] = benchmark::Counter(painted.paints, benchmark::Counter::kAvgIterations);
}

void BM_FeedLoadRenewingAListedWaybill(benchmark::State& state)
{
    feed_load(state, false);
}
BENCHMARK(BM_FeedLoadRenewingAListedWaybill)->Unit(benchmark::kMicrosecond);

void BM_FeedLoadWithANewWaybill(benchmark::State& state)
{
    feed_load(state, true);
}
BENCHMARK(BM_FeedLoadWithANewWaybill)->Unit(benchmark::kMicrosecond);

struct Page {
    std::unique_ptr<lists_test::OfflineStation> station = station_with(200);
    ui::TFrame_city_msg feed;
    QTableView* grid;
    QPixmap canvas{page_width, page_height};

    Page()
    {
        feed.attach(*station->dm);
        feed.resize(page_width, page_height);
        feed.show();
        feed.do_on_timer();
        grid = feed.findChild<QTableView*>("StringGrid_msg_list");
    }
    int visible_rows() const { return grid->rowAt(grid->viewport()->height() - 1) + 1; }
    int visible_columns() const { return ui::WaybillTableModel::column_count - 1; }
};

void BM_PaintGridPage(benchmark::State& state)
{
    Page page;
    for (auto _ : state)
        page.grid->viewport()->render(&page.canvas);
    state.counters["cells"] = page.visible_rows() * page.visible_columns();
}
BENCHMARK(BM_PaintGridPage)->Unit(benchmark::kMicrosecond);

// The feed's periodic pass over an unchanged page: the visible rows renewed, against the whole
// page repainted as the pass used to do.
void periodic_pass(benchmark::State& state, bool repaint_all)
{
    Page page;
    auto& list = *page.feed.findChild<ui::TFrame_msg_list*>("Frame_msg_list1");
    QCoreApplication::processEvents();
    lists_test::PaintWatch painted(*page.grid->viewport());
    for (auto _ : state) {
        if (repaint_all)
            page.grid->viewport()->update();
        else
            list.refresh_visible_rows();
        QCoreApplication::processEvents();
    }
    state.counters["paints"] = benchmark::Counter(painted.paints, benchmark::Counter::kAvgIterations);
}

void BM_PeriodicRepaintOfPage(benchmark::State& state)
{
    periodic_pass(state, true);
}
BENCHMARK(BM_PeriodicRepaintOfPage)->Unit(benchmark::kMicrosecond);

void BM_PeriodicRefreshOfPage(benchmark::State& state)
{
    periodic_pass(state, false);
}
BENCHMARK(BM_PeriodicRefreshOfPage)->Unit(benchmark::kMicrosecond);

// The floor: the same cells' texts drawn as plain strings into the same rectangles.
void BM_PaintPlainStrings(benchmark::State& state)
{
    Page page;
    const int rows = page.visible_rows();
    const int columns = page.visible_columns();
    std::vector<QString> texts;
    std::vector<QRect> cells;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            texts.push_back(page.grid->model()->index(r, c).data().toString());
            cells.push_back(page.grid->visualRect(page.grid->model()->index(r, c)));
        }
    for (auto _ : state) {
        page.canvas.fill(Qt::white);
        QPainter painter(&page.canvas);
        painter.setFont(ui::screen_font());
        for (std::size_t i = 0; i < texts.size(); ++i)
            painter.drawText(cells[i], Qt::AlignLeft | Qt::AlignVCenter, texts[i]);
    }
    state.counters["cells"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_PaintPlainStrings)->Unit(benchmark::kMicrosecond);

} // namespace
