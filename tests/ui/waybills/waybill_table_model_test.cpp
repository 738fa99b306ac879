#include "lists_fixtures.h"
#include "platform/date_time.h"
#include "ui/waybills/waybill_table_model.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

using lists_test::waybill;
using ui::WaybillTableModel;

namespace {

QString cell(const WaybillTableModel& model, int row, int column)
{
    return model.data(model.index(row, column)).toString();
}

std::unique_ptr<protocol::TClientMsg> owned(protocol::TClientMsg m)
{
    return std::make_unique<protocol::TClientMsg>(std::move(m));
}

TEST(WaybillTableModel, ShowsTheFeedNewestFirstAndKeepsItsRowCountUntilTheNextRebind)
{
    WaybillTableModel::CityList feed;
    WaybillTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 1) << "an unbound grid shows one empty row";
    EXPECT_EQ(model.msg_at(0), nullptr);

    model.bind_newest_last(feed);
    EXPECT_EQ(model.rowCount(), 1);
    for (std::int64_t id : {11, 12, 13})
        feed.push_back(owned(waybill(id)));
    model.rebind();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(cell(model, 0, WaybillTableModel::col_id), "13");
    EXPECT_EQ(cell(model, 2, WaybillTableModel::col_id), "11");

    feed.pop_front();
    EXPECT_EQ(model.rowCount(), 3) << "the row count changes only at a rebind";
    EXPECT_EQ(cell(model, 0, WaybillTableModel::col_id), "13");
    EXPECT_EQ(model.msg_at(2), nullptr) << "the surplus last row is empty";
    EXPECT_EQ(cell(model, 2, WaybillTableModel::col_goods), "");
}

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
    void (*change)(protocol::TClientMsg&);
    int column;
    QString expected;
};

platform::TDateTime at_2024_01_02_030405()
{
    return *platform::date_time_of({2024, 1, 2, 3, 4, 5});
}

TEST(WaybillTableModel, CellTexts)
{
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
             m.set_interface_msgid("");
             m.set_station("上海浦东站");
             m.mutable_rec().time = at_2024_01_02_030405();
         },
         WaybillTableModel::col_goods, "钢材 20 件(上海浦东站 20240102 03:04:05 [本地发布])"},
        {"open waybill", [](protocol::TClientMsg&) {}, WaybillTableModel::col_state, "未成交"},
        {"concluded and departed",
         [](protocol::TClientMsg& m) {
             m.set_is_deal(true);
             m.set_statue(101);
         },
         WaybillTableModel::col_state, "已出发"},
        {"receiver's phone", [](protocol::TClientMsg& m) { m.set_rectel("13700000002"); }, WaybillTableModel::col_tel,
         "13700000002"},
    };
    WaybillTableModel model;
    for (const auto& c : cases) {
        protocol::TClientMsg m = waybill(1);
        c.change(m);
        EXPECT_EQ(model.cell_text(m, c.column), c.expected) << c.what;
    }
}

} // namespace
