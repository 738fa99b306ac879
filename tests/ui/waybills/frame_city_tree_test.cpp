/*
 * Drives the city tree frame through a fixture that attaches it to an offline station's data
 * module, counts each city choice in chosen, and shows the frame so that clicks land on real item
 * rectangles. The helpers find items by province, city and county text. They expand the province
 * first, because a province gets its cities only when it opens. A click expands every ancestor and
 * scrolls to the item before pressing its centre. The tests check that a choice by code or by
 * click changes the client's city and county ids, the page caption and the saved setting, and that
 * unwritable settings are reported once per run of failures.
 */
#include "lists_fixtures.h"
#include "regions/region_directory.h"
#include "ui/common/message_box.h"
#include "ui/waybills/frame_city_tree.h"
#include "widgets.h"

#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

struct CityTree : ::testing::Test {
    lists_test::OfflineStation station;
    ui::TFrame_city_tree frame;
    int chosen = 0;

    CityTree()
    {
        // The client starts at city 0, so any other city id the tests read was set by the frame.
        station.client().change_city(0);
        // The callback only counts. The tests compare chosen with the number of selections that
        // should have changed the city: 2 after a county click and a city click, and still 2 after
        // a province click.
        frame.attach(*station.dm, [this] { ++chosen; });
        // A shown frame with a fixed size gives items real visual rectangles for the clicks to aim
        // at.
        frame.resize(240, 600);
        frame.show();
    }
    QTreeWidget& tree() { return *ui_test::child<QTreeWidget>(&frame, "TreeView1"); }
    QString page_caption()
    {
        auto* pages = ui_test::child<QTabWidget>(&frame, "PageControl1");
        // The caption of the TabSheet1 page follows the choice, for example "江苏省南京市" for a city
        // and "江苏省南京市鼓楼区" for a county.
        return pages->tabText(pages->indexOf(ui_test::child<QWidget>(&frame, "TabSheet1")));
    }
    void click(QTreeWidgetItem* item)
    {
        // An item under a collapsed parent has no visual rectangle, so the click would land
        // elsewhere.
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
            p->setExpanded(true);
        tree().scrollToItem(item);
        // The point is in viewport coordinates, the same space that visualItemRect uses.
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, tree().visualItemRect(item).center());
    }
    QTreeWidgetItem* find(const QString& province, const QString& city, const QString& county = {})
    {
        // Without MatchRecursive, findItems searches only top-level items, which are the
        // provinces.
        auto provinces = tree().findItems(province, Qt::MatchExactly);
        if (provinces.empty())
            return nullptr;
        // Expanding the province is what fills in its cities, so the city search below would find
        // none without it.
        provinces[0]->setExpanded(true);
        for (int c = 0; c < provinces[0]->childCount(); ++c) {
            QTreeWidgetItem* node = provinces[0]->child(c);
            if (node->text(0) != city)
                continue;
            // With no county given, the city item itself is the answer.
            if (county.isEmpty())
                return node;
            for (int x = 0; x < node->childCount(); ++x)
                if (node->child(x)->text(0) == county)
                    return node->child(x);
        }
        // Reached when the province, the city or the county is not found.
        return nullptr;
    }
};

// The feed changes city all the same; the user hears of the settings once while they fail.
TEST_F(CityTree, SettingsThatCannotBeWrittenAreToldOnceForEachStretchOfFailures)
{
    ui::ScriptedMessageBoxes boxes;
    const auto file = station.docs.path() / "ZINTU" / "local_setting.txt";
    std::filesystem::create_directories(file); // a folder where the file belongs
    // Both this selection and the click below try to write the setting and fail, yet only one box
    // is expected, because both failures fall in one stretch.
    frame.select_city("320100");
    click(find("江苏省", "南京市", "鼓楼区"));
    // The feed's city and county still change although the setting could not be saved.
    EXPECT_EQ(station.client().city_id(), 320100);
    EXPECT_EQ(station.client().xian_id(), 320106);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.last_text().contains(QString::fromStdString(file.string()))) << boxes.last_text().toStdString();

    // Removing the empty folder lets the next write succeed, and that success ends the stretch of
    // failures.
    std::filesystem::remove(file);
    frame.select_city("310100");
    // The file that the successful write created is removed, so that a folder can block the path
    // again.
    std::filesystem::remove(file);
    std::filesystem::create_directories(file);
    frame.select_city("320100");
    // A failure after a success starts a new stretch and is told again, which makes two boxes.
    EXPECT_EQ(boxes.shown().size(), 2u);
}

TEST_F(CityTree, HoldsEveryProvinceOfTheDirectory)
{
    EXPECT_EQ(tree().topLevelItemCount(), 31);
}

TEST_F(CityTree, SelectByCodeChangesTheFeedsCity)
{
    frame.select_city("320100");
    EXPECT_EQ(station.client().city_id(), 320100);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(page_caption(), "江苏省南京市");
    // The chosen code is what the frame saves under city_id in the local setting.
    EXPECT_EQ(station.dm->local_setting().value("city_id"), "320100");
    const QTreeWidgetItem* city = tree().currentItem();
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->text(0), "南京市");
    EXPECT_TRUE(city->parent()->isExpanded());
    // Choosing a city by code also fills in its counties.
    EXPECT_GT(city->childCount(), 0) << "the counties of the chosen city";
}

// A province gets its cities when it is opened; opening it again adds none twice.
TEST_F(CityTree, OpeningAProvinceShowsItsCitiesOnce)
{
    QTreeWidgetItem* province = tree().findItems("江苏省", Qt::MatchExactly).value(0);
    ASSERT_NE(province, nullptr);
    tree().setCurrentItem(province);
    // Key_Right on a collapsed item expands it, as a user would.
    QTest::keyClick(&tree(), Qt::Key_Right);
    ASSERT_TRUE(province->isExpanded());
    const int cities = province->childCount();
    EXPECT_GT(cities, 10);
    // Collapsing and expanding again must not add the cities a second time.
    province->setExpanded(false);
    province->setExpanded(true);
    EXPECT_EQ(province->childCount(), cities);
    EXPECT_NE(find("江苏省", "南京市", "鼓楼区"), nullptr);
}

TEST_F(CityTree, EmptyOrUnknownCodes)
{
    // Empty text selects the first city of the first province and does change the feed's city.
    frame.select_city("");
    const QTreeWidgetItem* first = tree().topLevelItem(0)->child(0);
    EXPECT_EQ(tree().currentItem(), first) << "empty text: the first city of the first province";
    EXPECT_NE(station.client().city_id(), 0);
    const std::int32_t city = station.client().city_id();

    // A county's code, a province-level code and an unknown code each leave the city as it was,
    // and none of them calls the callback, so chosen stays at 1.
    for (const char* code : {"320106", "320000", "999999"}) {
        frame.select_city(code);
        EXPECT_EQ(station.client().city_id(), city) << code;
    }
    EXPECT_EQ(chosen, 1);
}

TEST_F(CityTree, ClicksOnCityCountyAndProvince)
{
    QTreeWidgetItem* county = find("江苏省", "南京市", "鼓楼区");
    ASSERT_NE(county, nullptr);
    click(county);
    EXPECT_EQ(station.client().city_id(), 320100);
    EXPECT_EQ(station.client().xian_id(), 320106);
    // A county click sets both ids, and the caption joins the province, city and county names.
    EXPECT_EQ(page_caption(), "江苏省南京市鼓楼区");

    click(find("浙江省", "杭州市"));
    EXPECT_EQ(station.client().city_id(), 330100);
    // A city click sets the county id back to 0.
    EXPECT_EQ(station.client().xian_id(), 0);
    EXPECT_EQ(chosen, 2);

    // This top-level item is a province-level entry, so clicking it changes nothing.
    click(tree().findItems("北京市", Qt::MatchExactly).value(0));
    EXPECT_EQ(station.client().city_id(), 330100) << "a province is no choice";
    EXPECT_EQ(chosen, 2);
}

} // namespace
