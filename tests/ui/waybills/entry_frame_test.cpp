/*
 * Drives the waybill entry frame of an unconnected station through its widgets, found by object
 * name, and reads back the client message it builds with get_msg. A fresh station and frame come
 * with each test; the frame is attached to the station's data manager after the user is set. Tests
 * fill fields, choose combo items or click buttons, then check the message fields, the scripted
 * message boxes, or that nothing reached the client or the DoActionEvent signal. The last test
 * calls apply_route directly on messages to check how route codes set type, state and stations.
 */
#include "ui/waybills/entry_waybill.h"
#include "ui/waybills/frame_msg.h"

#include "protocol/client_msg.h"
#include "station.h"
#include "ui/common/message_box.h"
#include "widgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An entry frame of a station that is not connected: anything it publishes would be counted
// by the client, and nothing must be.
struct EntryFrame : ::testing::Test {
    ui_test::Station station{1};
    ui::TFrame_msg frame;

    void SetUp() override
    {
        // This user name comes back as the waybill's own station in
        // WaybillOfTheSenderCityAndTheOwnStation.
        station.dm().client().set_user("上海浦东站");
        frame.attach(station.dm());
    }

    // setText changes the field at once, without key events; the same helper clears a field when
    // given an empty string.
    void type(const char* name, const QString& text) { ui_test::child<QLineEdit>(&frame, name)->setText(text); }
    void choose(const char* name, const QString& text)
    {
        auto* box = ui_test::child<QComboBox>(&frame, name);
        // findText gives -1 for an item not in the list, and index -1 leaves the box with nothing
        // chosen.
        box->setCurrentIndex(box->findText(text));
    }
    // Each call builds a new message from the frame's current fields, so it reflects whatever was
    // typed last.
    protocol::TClientMsg waybill() const
    {
        protocol::TClientMsg msg;
        frame.get_msg(msg);
        return msg;
    }
};

TEST_F(EntryFrame, GoodsTextJoinsWhatWasTypedAsTyped)
{
    struct Case {
        const char* name;
        QString count, weight, volume, remark;
        std::string goods;
    };
    const Case cases[] = {
        {"everything", "1", "500", "3", "R", "1件粮食,总重:500公斤,体积:3方,R"},
        {"goods alone", "1", "", "", "", "1件粮食"},
        {"a volume without weight", "1", "", "3", "", "1件粮食,体积:3方"},
        {"numbers keep their text", "12", " 0.50 ", "1e1", " 易碎 ", "12件粮食,总重:0.50公斤,体积:1e1方,易碎"},
    };
    // Unit and goods name stay chosen for every case; each case rewrites all four other fields, so
    // nothing carries over between cases.
    choose("cboGoodsUnit", "件");
    choose("cboGoodsName", "粮食");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        type("txtGoodsNum", c.count);
        type("edtWeight", c.weight);
        type("edtVal", c.volume);
        ui_test::child<QComboBox>(&frame, "cbbAddtion")->setCurrentText(c.remark);
        EXPECT_EQ(waybill().msg(), c.goods);
    }
    // These read the last case: "12" gives 12, " 0.50 " gives 0.5, "1e1" gives 10, and " 易碎 " is
    // trimmed to "易碎", although the goods text keeps the typed number forms.
    EXPECT_EQ(waybill().goodcount(), 12);
    EXPECT_DOUBLE_EQ(waybill().weight(), 0.5);
    EXPECT_DOUBLE_EQ(waybill().volume(), 10);
    EXPECT_EQ(waybill().addtion(), "易碎");
}

TEST_F(EntryFrame, WaybillOfTheSenderCityAndTheOwnStation)
{
    frame.set_from_city("310100");
    frame.set_from_address_id("310115");
    type("edtSendName", " 张伟 ");
    type("EdtTrans", "上海浦东站->南京鼓楼站");

    auto msg = waybill();
    EXPECT_EQ(ui_test::child<QLineEdit>(&frame, "edtSend")->text(), "上海市市辖区浦东新区");
    EXPECT_EQ(msg.city_id(), 310100);
    EXPECT_EQ(msg.address_id_send(), 310115);
    EXPECT_EQ(msg.station(), "上海浦东站");
    EXPECT_EQ(msg.sendname(), "张伟");
    EXPECT_EQ(msg.cmd(), 2);
    EXPECT_EQ(msg.prior_msg_id(), -1);
    EXPECT_EQ(msg.next_msg_id(), -1);
    // Typed by hand: a direct waybill without route codes or route stations.
    EXPECT_EQ(msg.type_id(), 3);
    EXPECT_EQ(msg.statue(), 0);
    EXPECT_TRUE(msg.path_city_id.empty());
    EXPECT_EQ(msg.station_from(), "");

    // An empty city clears both the code, read back as 0, and the text shown in edtSend.
    frame.set_from_city("");
    EXPECT_EQ(waybill().city_id(), 0);
    EXPECT_EQ(ui_test::child<QLineEdit>(&frame, "edtSend")->text(), "");
}

TEST_F(EntryFrame, RefusesWhatDoesNotFitAndSendsNothing)
{
    struct Case {
        const char* name;
        const char* field;
        QString text;
        QString message;
    };
    const QString long_remark(400, QChar(0x5907)); // 800 bytes on the wire, and counted twice
    const Case cases[] = {
        {"no route", "EdtTrans", "", "请选择车站路线！"},
        {"a count that is no whole number", "txtGoodsNum", "两", "货物数量请填写整数！"},
        {"a negative count", "txtGoodsNum", "-3", "货物数量请填写整数！"},
        {"a weight that is no number", "edtWeight", "五百", "总重量请填写数字！"},
        {"an endless weight", "edtWeight", "1e999", "总重量请填写数字！"},
        {"a weight that is not a number", "edtWeight", "nan", "总重量请填写数字！"},
        {"a negative volume", "edtVal", "-1", "总体积请填写数字！"},
        {"letters in the sender phone", "edtSendTel", "138abc",
         "发货人联系电话只能填写数字、空格、转和 + - ( ) , /，最多30个字符！"},
        {"a receiver phone too long", "edtRecTel", QString(31, '1'),
         "收货人联系电话只能填写数字、空格、转和 + - ( ) , /，最多30个字符！"},
        {"a character the wire cannot carry", "EdtRecName", "王😀五", "收货人中有无法发送的字符“😀”，请删去后再试！"},
        {"a TAB in an address", "edtSendAddr", "张杨路\t100号", "发货人详细地址不能包含制表符或换行！"},
        {"more text than one request holds", "edtRecAddr", long_remark,
         "运单文字过长，请删减货物、地址、备注等内容后再发布！"},
        {"a route typed by hand", "edtRecAddr", "湖南路8号",
         "运输路线的终点城市不明，请点“选择路线”选择路线后再发布！"},
    };
    // The sender city is set so that its own refusal, tested in RefusesWithoutSenderCity, never
    // comes first.
    frame.set_from_city("310100");
    QSignalSpy actions(&frame, &ui::TFrame_msg::DoActionEvent);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The route is typed again on each pass because the "no route" case empties it; the field
        // under test is cleared after the click so its bad value cannot trip the next case.
        type("EdtTrans", "上海浦东站->南京鼓楼站");
        type(c.field, c.text);
        // A new scripted set for each case, so its texts hold only the message of this click.
        ui::ScriptedMessageBoxes boxes;
        ui_test::child<QPushButton>(&frame, "btnMulti")->click();
        EXPECT_EQ(boxes.texts(), QStringList{c.message});
        type(c.field, "");
    }
    // Neither a client add nor a frame action means no case got as far as publishing.
    EXPECT_EQ(station.dm().client().msg_add_count(), 0);
    EXPECT_EQ(actions.count(), 0);
}

TEST_F(EntryFrame, RefusesWithoutSenderCity)
{
    type("EdtTrans", "上海浦东站->南京鼓楼站");
    ui::ScriptedMessageBoxes boxes;
    ui_test::child<QPushButton>(&frame, "btnMulti")->click();
    EXPECT_EQ(boxes.texts(), QStringList{"请选择发货城市！"});
    EXPECT_EQ(station.dm().client().msg_add_count(), 0);
}

TEST_F(EntryFrame, ResetClearsContactsAndRouteOnly)
{
    type("txtGoodsNum", "7");
    type("edtSendName", "张伟");
    type("edtRecTel", "13700000002");
    type("EdtTrans", "上海浦东站->南京鼓楼站");
    frame.set_from_city("310100");

    ui_test::child<QPushButton>(&frame, "btnClear")->click();

    auto msg = waybill();
    EXPECT_EQ(msg.sendname(), "");
    EXPECT_EQ(msg.rectel(), "");
    EXPECT_EQ(msg.path(), "");
    EXPECT_EQ(msg.goodcount(), 7);
    EXPECT_EQ(msg.city_id(), 310100);
}

TEST_F(EntryFrame, CloseButtonAndEscapeAskTheHostToClose)
{
    QSignalSpy actions(&frame, &ui::TFrame_msg::DoActionEvent);
    // The button needs no focus; the Escape key does, so the frame is shown and awaited as the
    // active window first.
    ui_test::child<QPushButton>(&frame, "btnCancel")->click();
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(ui_test::wait_until([&] { return frame.isActiveWindow(); }));
    QTest::keyClick(ui_test::child<QLineEdit>(&frame, "edtSendName"), Qt::Key_Escape);

    // One signal per way of closing; the second argument of each carries the FrameAction.
    ASSERT_EQ(actions.count(), 2);
    EXPECT_EQ(actions[0][1].value<ui::FrameAction>(), ui::FrameAction::cancel);
    EXPECT_EQ(actions[1][1].value<ui::FrameAction>(), ui::FrameAction::cancel);
}

TEST(RouteRule, StationsAndStateFollowTheRouteCodes)
{
    struct Case {
        const char* name;
        std::string path;
        std::vector<std::int32_t> codes;
        std::int32_t type_id, statue, city_id_end;
        std::string from, to;
    };
    // Traced: "A->B->C" with three codes gives type 4, state 11, the second code 320100 as
    // city_id_end, and stations A to B; when names and codes differ in count, or no codes are
    // given, the stations stay empty.
    const Case cases[] = {
        {"two stations: direct", "A->B", {310100, 320100}, 3, 0, 320100, "A", "B"},
        {"three stations: transfer waiting at the second",
         "A->B->C",
         {310100, 320100, 110100},
         4,
         11,
         320100,
         "A",
         "B"},
        {"a trailing arrow adds no station", "A->B->", {310100, 320100}, 3, 0, 320100, "A", "B"},
        {"names and codes disagree", "A->B->C", {310100, 320100}, 3, 0, 320100, "", ""},
        {"no codes: nothing changes", "A->B", {}, 3, 0, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        protocol::TClientMsg msg;
        // Starting as type 3, the hand-typed direct waybill, shows which cases leave the type
        // unchanged.
        msg.set_type_id(3);
        msg.set_path(c.path);
        msg.path_city_id = c.codes;
        ui::apply_route(msg);
        EXPECT_EQ(msg.type_id(), c.type_id);
        EXPECT_EQ(msg.statue(), c.statue);
        EXPECT_EQ(msg.city_id_end(), c.city_id_end);
        EXPECT_EQ(msg.station_from(), c.from);
        EXPECT_EQ(msg.station_to(), c.to);
    }
}

} // namespace
