/*
 * Tests the province, city and county picker against a station built on port 1, where no server
 * answers, since the picker needs no server. Each test finds the three levels as group boxes by
 * object name, clicks shown buttons by caption through the picker_test helpers, and checks the
 * layout, which levels are hidden, the dialog result, and the picked codes and address. A county
 * click accepts and hides the dialog. So does a city click when the city has no county level, or
 * when only_select_city is set. goto_city presses buttons without accepting.
 */
#include "ui/pickers/frm_search_address.h"

#include "shown_buttons.h"
#include "station.h"
#include "ui/pickers/speed_button.h"
#include "widgets.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using picker_test::button;
using picker_test::captions;
using picker_test::shown_buttons;
using ui::TSpeedButton;

// Every test gets a fresh picker. The group box pointers are found once, at construction.
struct RegionPicker : ::testing::Test {
    ui_test::Station station{1};
    ui::TFrm_search_address picker{station.dm()};
    QGroupBox* provinces = ui_test::child<QGroupBox>(&picker, "GroupBox1");
    QGroupBox* cities = ui_test::child<QGroupBox>(&picker, "GroupBox2");
    QGroupBox* counties = ui_test::child<QGroupBox>(&picker, "GroupBox3");

    // button() throws when no shown button has the caption, so a click on a hidden or absent level
    // fails the test instead of clicking nothing.
    void click(QGroupBox* box, const QString& caption) { QTest::mouseClick(button(*box, caption), Qt::LeftButton); }
};

TEST_F(RegionPicker, ProvincesFillSixButtonsARowAndTheCityGroupStartsBelowThem)
{
    auto shown = shown_buttons(*provinces);
    // Thirty-one provinces in rows of six give six rows, the last holding only shown[30]. Columns
    // step 148, so the sixth starts at 8 + 5×148 = 748. Rows step 25 from y 18, so the last row is
    // at 18 + 5×25 = 143. Its bottom is at 168, and the box is 173 high.
    ASSERT_EQ(shown.size(), 31u);
    EXPECT_EQ(shown[0]->geometry(), QRect(8, 18, 148, 25));
    EXPECT_EQ(shown[5]->pos(), QPoint(748, 18));
    EXPECT_EQ(shown[6]->pos(), QPoint(8, 43));
    EXPECT_EQ(shown[30]->pos(), QPoint(8, 143));
    EXPECT_EQ(provinces->height(), 173);
    // The city level sits 10 pixels below the province level; the same gap is checked below the
    // cities.
    EXPECT_EQ(cities->y(), provinces->y() + 173 + 10);
    EXPECT_TRUE(cities->isHidden());
    EXPECT_TRUE(counties->isHidden());
}

TEST_F(RegionPicker, ProvinceCityCountyEndsWithTheCountysCode)
{
    picker.show();
    click(provinces, "广东省");
    EXPECT_FALSE(cities->isHidden());
    EXPECT_TRUE(counties->isHidden());
    // A city button's hint carries the code that becomes city_id.
    EXPECT_EQ(button(*cities, "深圳市")->hint(), "440300");
    click(cities, "深圳市");
    EXPECT_FALSE(counties->isHidden());
    EXPECT_EQ(counties->y(), cities->y() + cities->height() + 10);
    // The dialog stays open after the city click; only the county click below accepts it.
    EXPECT_TRUE(picker.isVisible());
    click(counties, "罗湖区");

    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    // city_id comes from the city, and address_id from the county.
    EXPECT_EQ(picker.city_id, 440300);
    EXPECT_EQ(picker.address_id, 440303);
    EXPECT_EQ(picker.get_address(), "广东省深圳市罗湖区");
}

TEST_F(RegionPicker, ACityGroupReusesItsButtonsAndShowsThemAgainReleased)
{
    click(provinces, "广东省");
    auto many = shown_buttons(*cities);
    click(cities, "深圳市");
    // many[2] is 深圳市, the third city shown for 广东省, so it is the button this test watches.
    ASSERT_TRUE(many[2]->down());
    click(provinces, "北京市");
    // After the province changes, the first buttons take the new captions and the rest are hidden,
    // not deleted.
    ASSERT_EQ(captions(*cities), QStringList({"市辖区", "密云县", "延庆县"}));
    EXPECT_EQ(shown_buttons(*cities)[0], many[0]);
    EXPECT_TRUE(many[3]->isHidden());

    click(provinces, "广东省");
    EXPECT_EQ(shown_buttons(*cities), many);
    // 304 = 8 + 2×148: the third column of the first row, where the button was before it was
    // hidden.
    EXPECT_EQ(many[2]->pos(), QPoint(304, 18));
    for (auto* b : many)
        EXPECT_FALSE(b->down()) << b->text().toStdString();
}

// A county without a city name stands as a city of its own and has no county level.
TEST_F(RegionPicker, ACityWithoutCountiesEndsAtOnceWithItsOwnCode)
{
    picker.show();
    click(provinces, "北京市");
    // A city with no county level takes its own code for both city_id and address_id.
    click(cities, "密云县");
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_TRUE(counties->isHidden());
    EXPECT_EQ(picker.address_3, "");
    EXPECT_EQ(picker.city_id, 110228);
    EXPECT_EQ(picker.address_id, 110228);
    EXPECT_EQ(picker.get_address(), "北京市密云县");
}

TEST_F(RegionPicker, OnlySelectCityEndsAtTheCityAndKeepsTheEarlierCounty)
{
    // address_id is preset to a code from another province to show that only_select_city leaves it
    // as it was.
    picker.address_id = 310115;
    picker.only_select_city = true;
    picker.show();
    click(provinces, "江苏省");
    click(cities, "南京市");
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_TRUE(counties->isHidden());
    EXPECT_EQ(picker.city_id, 320100);
    EXPECT_EQ(picker.address_id, 310115);
    EXPECT_EQ(picker.get_address(), "江苏省南京市");
}

TEST_F(RegionPicker, GotoCityPressesItsProvinceAndCityOnly)
{
    // goto_city presses the province and the city and shows the county level, but it accepts
    // nothing.
    picker.goto_city("440300");
    EXPECT_TRUE(button(*provinces, "广东省")->down());
    EXPECT_TRUE(button(*cities, "深圳市")->down());
    EXPECT_FALSE(counties->isHidden());
    EXPECT_EQ(picker.get_address(), "广东省深圳市");

    // None of these names a city: empty, zero, a province-level code, and a seven-character
    // string. Each gets a fresh picker so no earlier call leaves a city behind.
    for (const char* cid : {"", "0", "440000", "0440300"}) {
        ui::TFrm_search_address fresh(station.dm());
        fresh.goto_city(cid);
        EXPECT_TRUE(ui_test::child<QGroupBox>(&fresh, "GroupBox3")->isHidden()) << cid;
        EXPECT_TRUE(fresh.address_2.isEmpty()) << cid;
    }
}

TEST_F(RegionPicker, AddressLeavesOutANameEqualToTheOneBeforeIt)
{
    struct Case {
        QString province, city, county, expected;
    };
    // The third case drops a city equal to its province. The fourth drops a county equal to its
    // city. An empty county adds nothing.
    const Case cases[] = {
        {"广东省", "深圳市", "罗湖区", "广东省深圳市罗湖区"},
        {"广东省", "深圳市", "", "广东省深圳市"},
        {"上海市", "上海市", "浦东新区", "上海市浦东新区"},
        {"广东省", "东莞市", "东莞市", "广东省东莞市"},
    };
    for (const auto& c : cases) {
        picker.address_1 = c.province;
        picker.address_2 = c.city;
        picker.address_3 = c.county;
        EXPECT_EQ(picker.get_address(), c.expected);
    }
}

TEST_F(RegionPicker, Screenshot)
{
    picker.goto_city("440300");
    picker.show();
    // Pending layout and paint events run before the capture.
    QCoreApplication::processEvents();
    ui_test::screenshot(picker, "region_picker");
}

} // namespace
