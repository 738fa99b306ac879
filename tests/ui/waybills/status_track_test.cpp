/*
 * Checks how a waybill's status track is built and drawn. status_track_lines turns a waybill and
 * its sub-waybills into "time|status^station" lines, with the publishing first and the other
 * events in time order. status_track_width and paint_status_track size and paint a picture of
 * those lines from the node pictures of track_pictures. split_first cuts such a line into its
 * parts. Every waybill starts from the fixture's waybill() defaults.
 */
#include "view_fixture.h"

#include "ui/waybills/status_track.h"
#include "ui/waybills/track_pictures.h"

using namespace view_test;

namespace {

// 2026-01-01 00:00 as a day count.
constexpr double day = 46023.0;
// Times are day counts, so a second is 1/86400 of a day; day + 10 * one_second formats as
// 00:00:10.
constexpr double one_second = 1.0 / 86400.0;

TEST(StatusTrack, UnsetTimesLeaveOnlyThePublishing)
{
    // With no status time set, only the publishing time makes a line, and it names station_from
    // from the defaults.
    auto m = waybill({});
    m.mutable_rec().time = day;
    EXPECT_EQ(ui::status_track_lines(m, {}), QStringList{"2026-01-01 00:00:00|提交^上海浦东站"});
    // One node gives a picture 207 wide; the painted image has that width and is 74 high.
    EXPECT_EQ(ui::status_track_width(1), 207);
    auto image = ui::paint_status_track(ui::status_track_lines(m, {}), QFont());
    EXPECT_EQ(image.size(), QSize(207, 74));
}

TEST(StatusTrack, PublishingComesFirstThenStatusesInTimeOrderWithSubWaybills)
{
    auto m = waybill({});
    auto& r = m.mutable_rec();
    // The publishing at 10 s still leads, ahead of the pickup at 2 s: it is placed first whatever
    // its time.
    r.time = day + 10 * one_second;
    r.time_send = day + 5 * one_second;
    r.time_pickup = day + 2 * one_second;
    auto leg_b = waybill({.station_from = "Bstation", .station_to = "Cstation"});
    leg_b.mutable_rec().time_send = day + 5 * one_second;
    auto leg_a = waybill({.station_from = "astation", .station_to = "Cstation"});
    leg_a.mutable_rec().time_send = day + 5 * one_second;
    leg_a.mutable_rec().time_receive = day + 20 * one_second;
    // leg_b is listed before leg_a, yet the three departures tied at 5 s come out as astation,
    // Bstation, then the main waybill's station, so equal times do not keep input order. The
    // sub-waybills' own publishing makes no line, and leg_a's receive time shows at its
    // station_to.
    const protocol::TClientMsg subs[] = {leg_b, leg_a};
    EXPECT_EQ(ui::status_track_lines(m, subs), (QStringList{
                                                   "2026-01-01 00:00:10|提交^上海浦东站",
                                                   "2026-01-01 00:00:02|已收件^上海浦东站",
                                                   "2026-01-01 00:00:05|已出发^astation",
                                                   "2026-01-01 00:00:05|已出发^Bstation",
                                                   "2026-01-01 00:00:05|已出发^上海浦东站",
                                                   "2026-01-01 00:00:20|已派件^Cstation",
                                               }));
}

// A leg that carries the times of the waybill it was split from, as a copy of it does, shows only
// what happened to it after its own publishing; so does the split waybill's track of its legs.
TEST(StatusTrack, ALegShowsOnlyItsOwnEvents)
{
    auto split = waybill({.station_from = "上海徐汇站", .station_to = "杭州西湖站"});
    split.mutable_rec().time = day;
    split.mutable_rec().time_pickup = day + 1 * one_second;
    split.mutable_rec().time_ready_for_tran = day + 2 * one_second;
    // The copy keeps the split's pickup at 1 s and ready-for-transfer at 2 s; prior_msg_id then
    // marks it as a leg.
    auto rest = split;
    rest.set_prior_msg_id(500002);
    rest.set_station_from("杭州西湖站");
    rest.set_station_to("南京江宁站");
    rest.mutable_rec().time = day + 2 * one_second;
    rest.mutable_rec().time_send = day + 3 * one_second;

    // The copied pickup at 1 s and ready-for-transfer at 2 s are not later than the leg's own
    // publishing at 2 s, so both are dropped.
    EXPECT_EQ(ui::status_track_lines(rest, {}), (QStringList{
                                                    "2026-01-01 00:00:02|提交^杭州西湖站",
                                                    "2026-01-01 00:00:03|已出发^杭州西湖站",
                                                }));
    const protocol::TClientMsg legs[] = {rest};
    // With the leg given, the split's ready-for-transfer shows at its station_to and the leg's
    // departure at 3 s joins the track. The leg's publishing and its copied times are not
    // repeated.
    EXPECT_EQ(ui::status_track_lines(split, legs), (QStringList{
                                                       "2026-01-01 00:00:00|提交^上海徐汇站",
                                                       "2026-01-01 00:00:01|已收件^上海徐汇站",
                                                       "2026-01-01 00:00:02|同意中转^杭州西湖站",
                                                       "2026-01-01 00:00:03|已出发^杭州西湖站",
                                                   }));
}

TEST(StatusTrack, WidthCountsEachNodesPicture)
{
    EXPECT_EQ(ui::status_track_width(3), 363);
    // The width is 70 + 57 for the first node, 99 per inner node, 57 for the last node, plus 80;
    // for 3 nodes that is 70 + 57 + 99 + 57 + 80 = 363.
    EXPECT_EQ(ui::status_track_width(20), 70 + 57 + 18 * 99 + 57 + 80);
}

using Parts = std::pair<QString, QString>;

TEST(StatusTrack, SplitFirstCutsAtTheFirstSeparatorOnly)
{
    // Only the first separator cuts; a string without one comes back whole, with an empty second
    // part.
    EXPECT_EQ(ui::split_first("2026-01-01 08:00:00", u' '), Parts("2026-01-01", "08:00:00"));
    EXPECT_EQ(ui::split_first("已出发^A^B|C", u'^'), Parts("已出发", "A^B|C"));
    EXPECT_EQ(ui::split_first("no separator", u'|'), Parts("no separator", ""));
}

TEST(StatusTrack, PicturesAreDrawnToTheirSizesWithGreenBarsAndBreaks)
{
    const auto& p = ui::track_pictures();
    EXPECT_EQ(p.first.size(), QSize(57, 15));
    EXPECT_EQ(p.middle.size(), QSize(99, 15));
    EXPECT_EQ(p.last.size(), QSize(57, 15));
    EXPECT_EQ(p.single.size(), QSize(15, 15));
    const QColor green(0, 156, 116);
    // The first picture is green at (20, 7) but white at (33, 7) and at (20, 2) above the bar, so
    // its bar is thin and has a break.
    EXPECT_EQ(p.first.pixelColor(20, 7), green);
    EXPECT_EQ(p.first.pixelColor(33, 7), QColor(Qt::white));
    EXPECT_EQ(p.first.pixelColor(20, 2), QColor(Qt::white));
    EXPECT_EQ(p.middle.pixelColor(80, 10), green);
    // The single-node picture is drawn at its centre.
    EXPECT_NE(p.single.pixelColor(7, 7), QColor(Qt::white));
}

TEST(StatusTrack, TextsAreWrittenUnderTheirNodes)
{
    auto image = ui::paint_status_track({"2026-01-01 00:00:10|提交^上海浦东站"}, QFont());
    // Reports whether any pixel of the half-open box has lightness below 128, that is, whether
    // text was drawn there.
    auto dark_in = [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (image.pixelColor(x, y).lightness() < 128)
                    return true;
        return false;
    };
    // Three text rows 13 pixels apart, starting at y = 23, must each hold dark pixels between x =
    // 40 and 112 under the one node; everything from x = 150 stays blank.
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(dark_in(40, 112, 23 + 13 * row, 36 + 13 * row)) << "row " << row;
    EXPECT_FALSE(dark_in(150, 207, 20, 74));
}

} // namespace
