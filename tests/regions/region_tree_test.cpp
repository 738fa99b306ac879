/*
 * Checks the tree that build_address_tree makes from the rows: provinces own cities, and cities
 * list their county rows. Back pointers (parent_Province, p_address) and the get_province and
 * get_city lookups must agree with that ownership. Counts are checked for the whole tree and for
 * sample provinces. Using a RegionDirectory created for the test, a build must throw
 * std::logic_error when a row names a province or city that has no row of its own.
 */
#include "regions/region_directory.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace regions {
namespace {

const RegionDirectory& directory()
{
    return region_directory();
}

TEST(RegionTree, Holds31ProvincesAnd367CitiesWith3121CountyRows)
{
    const auto& provinces = directory().province_list();
    ASSERT_EQ(provinces.size(), 31u);
    EXPECT_EQ(provinces.front()->name, "北京市");
    EXPECT_EQ(provinces.back()->name, "新疆维吾尔自治区");

    std::size_t cities = 0;
    std::size_t county_rows = 0;
    std::size_t cities_without_counties = 0;
    for (const auto& province : provinces) {
        // p_address points at the table row that the node was made from.
        EXPECT_EQ(province->p_address->id, province->id);
        EXPECT_EQ(directory().get_province(province->id), province.get());
        for (const auto& city : province->items) {
            ++cities;
            county_rows += city->items.size();
            EXPECT_EQ(city->parent_Province, province.get()) << city->id;
            EXPECT_EQ(directory().get_city(city->id), city.get()) << city->id;
            // Only a municipality's county without a city row above it becomes a city of its own.
            const bool from_county_row = !city->p_address->Name_Countys.empty();
            // A city has no county rows exactly when it was made from a county row itself, as
            // 110228 is.
            EXPECT_EQ(city->items.empty(), from_county_row) << city->id;
            cities_without_counties += city->items.empty();
        }
    }
    EXPECT_EQ(cities, 367u);
    // city_dict indexes every city in the tree, and each city is reached through exactly one
    // province.
    EXPECT_EQ(directory().city_dict().size(), 367u);
    EXPECT_EQ(county_rows, 3121u);
    EXPECT_EQ(cities_without_counties, 27u);
}

TEST(RegionTree, CountyRowsHangUnderTheirOwnCityInCodeOrder)
{
    for (const auto& province : directory().province_list())
        for (const auto& city : province->items) {
            // Starting from the city's own code forces the first county above it, e.g. 130101
            // after 130100, and the check then enforces rising order.
            int previous = city->id;
            for (const PAddressInformation row : city->items) {
                // A county row shares its city's first four digits: 130102 / 100 = 1301.
                EXPECT_EQ(row->id / 100, city->id / 100) << row->id;
                EXPECT_GT(row->id, previous) << row->id;
                EXPECT_EQ(row->Name_Province, province->name) << row->id;
                EXPECT_EQ(row->Name_City, city->name) << row->id;
                previous = row->id;
            }
        }
}

TEST(RegionTree, ProvincesHoldTheirCitiesAndCounties)
{
    struct Case {
        int code;
        std::size_t cities;
        std::size_t county_rows;
    };
    // Chongqing (500000) has more cities than county rows, because most of its counties became
    // cities without rows below them.
    const Case cases[] = {
        {110000, 3, 16},   {120000, 4, 15},   {310000, 2, 18}, {500000, 22, 19},
        {130000, 11, 183}, {440000, 21, 142}, {460000, 3, 25}, {650000, 15, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const TProvinceInformation* province = directory().get_province(c.code);
        ASSERT_NE(province, nullptr);
        std::size_t county_rows = 0;
        for (const auto& city : province->items)
            county_rows += city->items.size();
        EXPECT_EQ(province->items.size(), c.cities);
        EXPECT_EQ(county_rows, c.county_rows);
    }
}

TEST(RegionTree, CountyWithoutCityRowIsACityWithNoCounties)
{
    // The county code is itself a city key, hangs directly under province 110000, and reuses the
    // table's row object.
    const TCityInformation* miyun = directory().get_city(110228);
    ASSERT_NE(miyun, nullptr);
    EXPECT_EQ(miyun->name, "密云县");
    EXPECT_EQ(miyun->parent_Province, directory().get_province(110000));
    EXPECT_EQ(miyun->p_address, directory().address_dict().at(110228));
    EXPECT_TRUE(miyun->items.empty());

    const TCityInformation* chongming = directory().get_city(310230);
    ASSERT_NE(chongming, nullptr);
    EXPECT_EQ(chongming->name, "崇明县");
    EXPECT_TRUE(chongming->items.empty());
}

TEST(RegionTree, BuildFailsWhenARowNamesAProvinceWithoutRow)
{
    // This local directory shadows the helper and starts empty, so only the rows added here take
    // part in the build.
    RegionDirectory directory;
    directory.add_address(110000, "北京市", "", "", 116.42, 39.93, 0);
    // This row names a province whose 120000 row was never added.
    directory.add_address(120100, "天津市", "市辖区", "", 117.2, 39.13, 0);
    EXPECT_THROW(directory.build_address_tree(), std::logic_error);
}

TEST(RegionTree, BuildFailsWhenACountyNamesACityWithoutRow)
{
    RegionDirectory directory;
    directory.add_address(130000, "河北省", "", "", 114.48, 38.03, 0);
    directory.add_address(130100, "河北省", "石家庄市", "", 114.48, 38.03, 0);
    // This county names a city whose 130200 row was never added.
    directory.add_address(130201, "河北省", "唐山市", "市辖区", 118.02, 39.63, 0);
    EXPECT_THROW(directory.build_address_tree(), std::logic_error);
}

} // namespace
} // namespace regions
