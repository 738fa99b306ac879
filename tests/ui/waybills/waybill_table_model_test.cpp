/*
 * Checks WaybillTableModel, which shows either a city feed of owned waybills, held newest last and
 * shown newest first, or a search list of shared waybills in its own order. Binding reads the list
 * at once. Between takes, the row count and each row's waybill stay fixed even as the list
 * changes; take_changes then re-reads the list and either reports inserted and removed rows or
 * resets. QAbstractItemModelTester checks every signal against the rows, and cell_text builds
 * column texts from a waybill without any binding.
 */
#include "lists_fixtures.h"
#include "platform/date_time.h"
#include "ui/waybills/waybill_table_model.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using lists_test::waybill;
using ui::WaybillTableModel;

namespace {

QString cell(const WaybillTableModel& model, int row, int column)
{
    // The display text of one cell.
    return model.data(model.index(row, column)).toString();
}

std::unique_ptr<protocol::TClientMsg> owned(protocol::TClientMsg m)
{
    // A city feed owns its waybills, so each one is moved into a unique_ptr.
    return std::make_unique<protocol::TClientMsg>(std::move(m));
}

TEST(WaybillTableModel, ShowsTheFeedNewestFirstAndKeepsItsRowCountUntilTheNextTake)
{
    WaybillTableModel::CityList feed;
    WaybillTableModel model;
    // Fatal mode stops the test at the first signal or count that disagrees with the rows.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 1) << "an unbound grid shows one empty row";
    EXPECT_EQ(model.msg_at(0), nullptr);

    // Binding an empty feed still shows the one empty row.
    model.bind_newest_last(feed);
    EXPECT_EQ(model.rowCount(), 1);
    for (std::int64_t id : {11, 12, 13})
        feed.push_back(owned(waybill(id)));
    // The three pushed waybills appear only at the take, with the newest, 13, on top.
    model.take_changes();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(cell(model, 0, WaybillTableModel::col_id), "13");
    EXPECT_EQ(cell(model, 2, WaybillTableModel::col_id), "11");

    // pop_front removes the oldest waybill, 11, which sits on the last row.
    feed.pop_front();
    EXPECT_EQ(model.rowCount(), 3) << "the row count changes only at a rebind";
    EXPECT_EQ(cell(model, 0, WaybillTableModel::col_id), "13");
    EXPECT_EQ(model.msg_at(2), nullptr) << "the surplus last row is empty";
    EXPECT_EQ(cell(model, 2, WaybillTableModel::col_goods), "");
}

// A row stays with its waybill from one take to the next: a waybill gone from the feed leaves
// its row empty, the others keep theirs, until the take removes the row.
TEST(WaybillTableModel, RowsKeepTheirWaybillsUntilTheNextTake)
{
    WaybillTableModel::CityList feed;
    for (std::int64_t id : {11, 12, 13, 14})
        feed.push_back(owned(waybill(id)));
    WaybillTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.bind_newest_last(feed);
    // Erasing position 2 removes 13; 15 is pushed but not shown before the take.
    feed.erase(feed.begin() + 2);
    feed.push_back(owned(waybill(15)));
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(cell(model, 0, WaybillTableModel::col_id), "14");
    EXPECT_EQ(model.msg_at(1), nullptr) << "13 left the feed";
    EXPECT_EQ(cell(model, 2, WaybillTableModel::col_id), "12");
    EXPECT_EQ(cell(model, 3, WaybillTableModel::col_id), "11");

    // After the take, 15 leads and 13's row is gone, giving 15, 14, 12, 11.
    model.take_changes();
    ASSERT_EQ(model.rowCount(), 4);
    for (int row = 0; const char* id : {"15", "14", "12", "11"})
        EXPECT_EQ(cell(model, row++, WaybillTableModel::col_id), id);
}

// A take tells the views which rows came and went, so that an index held on a waybill (the
// selection, a press) stays on it; only a list that kept no row, or whose waybills changed
// order, is taken whole.
TEST(WaybillTableModel, TakesTellWhatChangedAndIndexesFollowTheirWaybills)
{
    struct Case {
        const char* what;
        std::vector<std::int64_t> before, after;
        // The row of waybill 4 after the take; -1: it left.
        int row_of_4;
        bool reset;
    };
    // In "one gone and one new between", 5 leaves and 9 arrives after 4, so 4 moves from row 2 to
    // row 1. "the same waybills anew" uses new objects with the same ids and still needs no reset,
    // so rows are not matched by address.
    const Case cases[] = {
        {"new ones above", {5, 4, 3}, {7, 6, 5, 4, 3}, 3, false},
        {"a next page below", {5, 4, 3}, {5, 4, 3, 2, 1}, 1, false},
        {"the oldest gone below, a new one above", {5, 4, 3}, {6, 5, 4}, 2, false},
        {"one gone between", {6, 5, 4, 3}, {6, 4, 3}, 1, false},
        {"one gone and one new between", {6, 5, 4, 3}, {6, 4, 9, 3}, 1, false},
        {"the same waybills anew", {5, 4, 3}, {5, 4, 3}, 1, false},
        {"the waybill itself gone", {5, 4, 3}, {5, 3}, -1, false},
        {"another order", {6, 5, 4, 3}, {6, 3, 4, 5}, -1, true},
        {"none of them left", {5, 4, 3}, {9, 8}, -1, true},
        {"nothing left", {5, 4, 3}, {}, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WaybillTableModel::SearchList list;
        for (std::int64_t id : c.before)
            list.push_back(std::make_shared<protocol::TClientMsg>(waybill(id)));
        WaybillTableModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.bind_in_order(list);
        // Every before list holds 4, so find gives its row.
        const auto row_of_4 = std::ranges::find(c.before, 4) - c.before.begin();
        const QPersistentModelIndex four = model.index(static_cast<int>(row_of_4), 0);
        // The spy starts after the bind, so only a reset from the take is counted.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

        // The list is refilled with new objects, so the model has to match the waybills across the
        // take.
        list.clear();
        for (std::int64_t id : c.after)
            list.push_back(std::make_shared<protocol::TClientMsg>(waybill(id)));
        model.take_changes();

        EXPECT_EQ(resets.count(), c.reset ? 1 : 0);
        EXPECT_EQ(four.row(), c.row_of_4);
        // An empty list still shows one empty row, hence the floor of 1.
        ASSERT_EQ(model.rowCount(), std::max<int>(static_cast<int>(c.after.size()), 1));
        for (std::size_t row = 0; row < c.after.size(); ++row)
            EXPECT_EQ(model.msg_at(static_cast<int>(row)), list[row].get()) << "row " << row;
    }
}

// A search list keeps its given order, 9 above 7, unlike the reversed feed; column 3 carries the
// goods header.
TEST(WaybillTableModel, ShowsASearchListInItsOrder)
{
    WaybillTableModel::SearchList list;
    list.push_back(std::make_shared<protocol::TClientMsg>(waybill(9)));
    list.push_back(std::make_shared<protocol::TClientMsg>(waybill(7)));
    WaybillTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.bind_in_order(list);
    EXPECT_EQ(cell(model, 0, WaybillTableModel::col_id), "9");
    EXPECT_EQ(cell(model, 1, WaybillTableModel::col_id), "7");
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), "货物信息");
}

struct CellCase {
    const char* what;
    // change edits a fresh waybill(1) to set up its case; every other field keeps that waybill's
    // values.
    void (*change)(protocol::TClientMsg&);
    int column;
    QString expected;
};

platform::TDateTime at_2024_01_02_030405()
{
    // The fixed publishing time of the local-waybill case; its formatted form appears in the
    // expected goods text.
    return *platform::date_time_of({2024, 1, 2, 3, 4, 5});
}

TEST(WaybillTableModel, CellTexts)
{
    // "_" as station_from means no station, leaving only the place. col_to shows station_to for a
    // two-station route but the route's last station for a longer one, with the same place text in
    // both. A "_" route leaves the place and a space.
    const CellCase cases[] = {
        {"departure station", [](protocol::TClientMsg&) {}, WaybillTableModel::col_from, "上海市 上海浦东站"},
        {"no departure station", [](protocol::TClientMsg& m) { m.set_station_from("_"); }, WaybillTableModel::col_from,
         "上海市"},
        {"direct route: the leg's end station", [](protocol::TClientMsg& m) { m.set_station_to("南京江宁站"); },
         WaybillTableModel::col_to, "江苏省南京市 南京江宁站"},
        {"longer route: the route's last station",
         [](protocol::TClientMsg& m) {
             m.set_path("上海浦东站->南京鼓楼站->北京朝阳站");
             m.path_city_id = {310100, 320100, 110100};
         },
         WaybillTableModel::col_to, "江苏省南京市 北京朝阳站"},
        {"no route: the place and a space",
         [](protocol::TClientMsg& m) {
             m.set_path("_");
             m.path_city_id.clear();
         },
         WaybillTableModel::col_to, "江苏省南京市 "},
        {"goods of a server waybill", [](protocol::TClientMsg&) {}, WaybillTableModel::col_goods, "钢材 20 件"},
        {"goods of a local waybill",
         [](protocol::TClientMsg& m) {
             // An empty interface_msgid marks a local waybill, whose goods text adds the station,
             // the formatted time and a local mark in parentheses.
             m.set_interface_msgid("");
             m.set_station("上海浦东站");
             m.mutable_rec().time = at_2024_01_02_030405();
         },
         WaybillTableModel::col_goods, "钢材 20 件(上海浦东站 20240102 03:04:05 [本地发布])"},
        {"open waybill", [](protocol::TClientMsg&) {}, WaybillTableModel::col_state, "未成交"},
        {"concluded and departed",
         [](protocol::TClientMsg& m) {
             // A concluded waybill in state 101 shows as departed.
             m.set_is_deal(true);
             m.set_statue(101);
         },
         WaybillTableModel::col_state, "已出发"},
        {"receiver's phone", [](protocol::TClientMsg& m) { m.set_rectel("13700000002"); }, WaybillTableModel::col_tel,
         "13700000002"},
    };
    // One model serves every case, since cell_text reads only the waybill it is given.
    WaybillTableModel model;
    for (const auto& c : cases) {
        protocol::TClientMsg m = waybill(1);
        c.change(m);
        EXPECT_EQ(model.cell_text(m, c.column), c.expected) << c.what;
    }
}

} // namespace
