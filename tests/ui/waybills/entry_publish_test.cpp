/*
 * Drives the waybill publish form against a seeded test server. The tests fill its inputs by
 * object name, pick a route county, and click the publish button while message boxes are scripted.
 * They then check the box text together with what the server or the form's frame holds. The first
 * test reads the new waybill back by the number parsed from the success box. The second expects a
 * refusal to leave the form open, and the third compares the frame's message before and after the
 * route text is typed over.
 */
#include "ui/waybills/frame_msg.h"
#include "ui/waybills/frm_upload.h"

#include "protocol/client_msg.h"
#include "region_picker.h"
#include "station.h"
#include "ui/common/message_box.h"
#include "widgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Finds the named QLineEdit under the form and replaces its whole text.
void type(QWidget& form, const char* name, const QString& text)
{
    ui_test::child<QLineEdit>(&form, name)->setText(text);
}

void choose(QWidget& form, const char* name, const QString& text)
{
    auto* box = ui_test::child<QComboBox>(&form, name);
    // findText gives -1 for text not in the list, and setCurrentIndex(-1) clears the selection, so
    // a misspelled option leaves the box empty instead of failing here.
    box->setCurrentIndex(box->findText(text));
}

// A seed station publishes through the publish form as the main window opens it; the waybill
// then stands on the server as entered, with the route chosen in the route dialog.
TEST(PublishForm, SeedStationPublishesAWaybillWithItsRoute)
{
    test_support::SeededServer server;
    ui_test::Station station(server.port());
    station.login("sh01", "sh01pass");
    auto& dm = station.dm();

    // The form is reset before the sender is filled in, and it is shown last. The login stored the
    // city and address ids that are read from local settings.
    ui::TFrm_upload form(dm);
    form.reset();
    form.set_from_city(QString::fromStdString(dm.local_setting().value("login_city_id")));
    // An empty address id is skipped, so a station without one keeps the form's own address.
    if (auto address = dm.local_setting().value("login_address_id"); !address.empty())
        form.set_from_address_id(QString::fromStdString(address));
    form.show();

    type(form, "txtGoodsNum", "5");
    choose(form, "cboGoodsUnit", "件");
    choose(form, "cboGoodsName", "土豆");
    type(form, "edtWeight", "200");
    type(form, "edtVal", "1.5");
    // Uses setCurrentText rather than choose, so the note need not be one of the box's items if
    // the box is editable.
    ui_test::child<QComboBox>(&form, "cbbAddtion")->setCurrentText("轻放");
    type(form, "edtSendName", "张伟");
    type(form, "edtSendTel", "021-58880001");
    type(form, "edtSendAddr", "张杨路100号");
    type(form, "EdtRecName", "刘洋");
    type(form, "edtRecTel", "13700000002转123");
    type(form, "edtRecAddr", "湖南路8号");
    // Picks city 320100 and its county in the route dialog. The route edit must then read the path
    // from the sending station to that county's station.
    ui_test::route_to_county(form, "320100", "鼓楼区");
    EXPECT_EQ(ui_test::child<QLineEdit>(&form, "EdtTrans")->text(), "上海浦东站->南京鼓楼站");
    ui_test::screenshot(form, "frm_upload");

    // Captures the texts of the message boxes that the click raises.
    ui::ScriptedMessageBoxes boxes;
    ui_test::child<QPushButton>(&form, "btnMulti")->click();

    // The success text carries the new waybill number in parentheses, and the capture group takes
    // only its digits.
    auto number = QRegularExpression("^发布成功 \\(运单号为(\\d+)\\)$").match(boxes.last_text());
    ASSERT_TRUE(number.hasMatch()) << boxes.last_text().toStdString();
    EXPECT_FALSE(form.isVisible());

    const auto id = number.captured(1).toLongLong();
    // Reads the published waybill back from the server by that number. The client's list must then
    // hold exactly that one waybill.
    ASSERT_NE(dm.client().get_msg_and_wait(id, 0, 5000), nullptr);
    ASSERT_EQ(dm.client().client_msg_get().size(), 1u);
    const auto& msg = *dm.client().client_msg_get().front();
    // The summary joins count with unit, then goods name, weight, volume and the note, in that
    // order, from the inputs typed above.
    EXPECT_EQ(msg.msg(), "5件土豆,总重:200公斤,体积:1.5方,轻放");
    EXPECT_EQ(msg.station(), "上海浦东站");
    EXPECT_EQ(msg.path(), "上海浦东站->南京鼓楼站");
    // The route's city codes run from the sending city 310100 to the chosen 320100, which also
    // come back as start and end city.
    EXPECT_EQ(msg.path_city_id, (std::vector<std::int32_t>{310100, 320100}));
    EXPECT_EQ(msg.station_from(), "上海浦东站");
    EXPECT_EQ(msg.station_to(), "南京鼓楼站");
    EXPECT_EQ(msg.city_id(), 310100);
    EXPECT_EQ(msg.city_id_end(), 320100);
    EXPECT_EQ(msg.address_id_receive(), 320106);
    EXPECT_EQ(msg.tocity1(), "江苏省南京市鼓楼区");
    EXPECT_EQ(msg.rectel(), "13700000002转123");
    EXPECT_EQ(msg.type_id(), 3);
    EXPECT_DOUBLE_EQ(msg.volume(), 1.5);
}

// A refusal is shown as the server words it and the form stays open with every input.
TEST(PublishForm, RefusedPublishingKeepsTheFormOpen)
{
    test_support::SeededServer server;
    ui_test::Station station(server.port());
    // The client connects and names its user but never logs in. The server's refusal is shown
    // after a fixed prefix.
    ASSERT_TRUE(station.dm().client().connect());
    station.dm().client().set_user("上海浦东站");
    ui::TFrm_upload form(station.dm());
    form.set_from_city("310100");
    form.show();
    ui_test::route_to_county(form, "320100", "鼓楼区");

    ui::ScriptedMessageBoxes boxes;
    ui_test::child<QPushButton>(&form, "btnMulti")->click();

    EXPECT_EQ(boxes.texts(), QStringList{"发布失败：请先登录"});
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(ui_test::child<QLineEdit>(&form, "EdtTrans")->text(), "上海浦东站->南京鼓楼站");
}

// A route edited by hand after it was chosen no longer goes with the chosen route's codes.
TEST(PublishForm, RouteEditedByHandDropsTheChosenCodes)
{
    test_support::SeededServer server;
    ui_test::Station station(server.port());
    station.login("sh01", "sh01pass");
    ui::TFrm_upload form(station.dm());
    ui_test::route_to_county(form, "320100", "鼓楼区");

    // get_msg fills a message from the frame's current inputs. It is read once with the chosen
    // route and once after the route text is typed over.
    protocol::TClientMsg chosen;
    form.frame().get_msg(chosen);
    type(form, "EdtTrans", "上海浦东站->杭州西湖站");
    protocol::TClientMsg edited;
    form.frame().get_msg(edited);

    EXPECT_EQ(chosen.path_city_id, (std::vector<std::int32_t>{310100, 320100}));
    // Once the text no longer matches the chosen route, the city codes, end city and destination
    // station all come back empty or zero.
    EXPECT_TRUE(edited.path_city_id.empty());
    EXPECT_EQ(edited.city_id_end(), 0);
    EXPECT_EQ(edited.station_to(), "");
}

} // namespace
