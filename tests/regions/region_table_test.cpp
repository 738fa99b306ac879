/*
 * Checks the flat table of region rows that region_directory() loads: its row count, rising code
 * order, and an address_dict that maps every code to the very row object the list owns. It also
 * checks the spread of levels, the exclusion of some code ranges, sample rows' names and levels,
 * and the coordinate columns. A separate RegionDirectory made for each test checks that
 * add_address derives the level from which names are given and refuses a duplicate code.
 */
#include "regions/region_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace regions {
namespace {

const RegionDirectory& directory()
{
    return region_directory();
}

TEST(RegionTable, HoldsEveryRowOnceInRisingCodeOrder)
{
    // The rows are held through owning pointers, and address_dict stores plain pointers to those
    // same rows.
    const auto& rows = directory().address_list();
    ASSERT_EQ(rows.size(), 3519u);
    EXPECT_EQ(rows.front()->id, 110000);
    EXPECT_EQ(rows.back()->id, 659004);
    // greater_equal flags any pair in which the earlier id is not below the later one, so finding
    // none proves the ids rise strictly, which also rules out duplicates.
    EXPECT_EQ(std::ranges::adjacent_find(rows, std::ranges::greater_equal{}, &TAddressInformation::id), rows.end());

    const auto& dict = directory().address_dict();
    EXPECT_EQ(dict.size(), rows.size());
    for (const auto& row : rows) {
        const auto found = dict.find(row->id);
        ASSERT_NE(found, dict.end()) << row->id;
        EXPECT_EQ(found->second, row.get()) << row->id;
    }
}

TEST(RegionTable, CountsLevelsAndKeepsExtraIdZero)
{
    // 31 + 345 + 3143 = 3519, so every row has level 1, 2 or 3.
    std::map<int, int> rows_by_level;
    for (const auto& row : directory().address_list()) {
        ++rows_by_level[row->level];
        EXPECT_EQ(row->id_ex, 0) << row->id;
    }
    EXPECT_EQ(rows_by_level, (std::map<int, int>{{1, 31}, {2, 345}, {3, 3143}}));
}

TEST(RegionTable, HoldsNoRowForTheMunicipalitiesCountyGroupsOrOutsideTheMainland)
{
    for (const auto& row : directory().address_list()) {
        // The first two digits name the province: 130102 / 10000 = 13.
        const int province = row->id / 10000;
        EXPECT_FALSE(province == 71 || province == 81 || province == 82) << row->id;
        const bool municipality = province == 11 || province == 12 || province == 31 || province == 50;
        // For the four prefixes 11, 12, 31 and 50, no row may end in 0200, e.g. 110200.
        EXPECT_FALSE(municipality && row->id % 10000 == 200) << row->id;
    }
}

struct RowCase {
    int code;
    const char* province;
    const char* city;
    const char* county;
    int level;
};

TEST(RegionTable, TellingRowsHoldTheirNamesAndLevel)
{
    // 110228 has level 2 although it carries only a county name, while 310230 has level 3 because
    // its city name is set.
    const RowCase cases[] = {
        {110000, "北京市", "", "", 1},
        {110100, "北京市", "市辖区", "", 2},
        {110101, "北京市", "市辖区", "东城区", 3},
        {110228, "北京市", "", "密云县", 2},
        {130101, "河北省", "石家庄市", "市辖区", 3},
        {310230, "上海市", "县", "崇明县", 3},
        {429004, "湖北省", "省直辖行政单位", "仙桃市", 3},
        {441901, "广东省", "东莞市", "东莞市市辖区", 3},
        {469039, "海南省", "省直辖县级行政单位", "中沙群岛的岛礁及其海域", 3},
        {530925, "云南省", "临沧市", "双江拉祜族佤族布朗族傣族自治县", 3},
        {659004, "新疆维吾尔自治区", "省直辖行政单位", "五家渠市", 3},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.code);
        const auto found = directory().address_dict().find(c.code);
        ASSERT_NE(found, directory().address_dict().end());
        const TAddressInformation& row = *found->second;
        EXPECT_EQ(row.Name_Province, c.province);
        EXPECT_EQ(row.Name_City, c.city);
        EXPECT_EQ(row.Name_Countys, c.county);
        EXPECT_EQ(row.level, c.level);
    }
}

TEST(RegionTable, CoordinatesKeepTheirColumnsAndRange)
{
    const TAddressInformation& first = *directory().address_list().front();
    // The first row's first coordinate is the longitude and the second the latitude, so swapped
    // columns would fail here.
    EXPECT_EQ(first.Longitude, 116.42);
    EXPECT_EQ(first.latitude, 39.93);

    const auto& rows = directory().address_list();
    // minmax_element ranks the rows by the projected field and returns iterators to the rows that
    // hold the extremes.
    const auto [min_lon, max_lon] = std::ranges::minmax_element(rows, {}, &TAddressInformation::Longitude);
    const auto [min_lat, max_lat] = std::ranges::minmax_element(rows, {}, &TAddressInformation::latitude);
    EXPECT_EQ((*min_lon)->Longitude, 75.25);
    EXPECT_EQ((*max_lon)->Longitude, 134.28);
    EXPECT_EQ((*min_lat)->latitude, 18.50);
    EXPECT_EQ((*max_lat)->latitude, 52.97);
}

TEST(AddAddress, LevelFollowsWhichNamesAreGiven)
{
    struct Case {
        const char* city;
        const char* county;
        int level;
    };
    // The level rule: no city and no county gives 1, exactly one of the two gives 2, and both give
    // 3.
    const Case cases[] = {
        {"", "", 1}, {"石家庄市", "", 2}, {"", "密云县", 2}, {"县", "崇明县", 3}, {"石家庄市", "市辖区", 3}};
    RegionDirectory fresh;
    int code = 100;
    for (const Case& c : cases) {
        // The arguments are code, province, city, county, longitude, latitude and id_ex. The call
        // returns a reference to the stored row.
        const TAddressInformation& row = fresh.add_address(++code, "省", c.city, c.county, 1.5, 2.5, 7);
        EXPECT_EQ(row.level, c.level) << c.city << "/" << c.county;
        EXPECT_EQ(row.id, code);
        EXPECT_EQ(row.Longitude, 1.5);
        EXPECT_EQ(row.latitude, 2.5);
        EXPECT_EQ(row.id_ex, 7);
    }
    // A directory created here starts empty, so its list holds exactly the rows added above.
    EXPECT_EQ(fresh.address_list().size(), std::size(cases));
}

TEST(AddAddress, RefusesACodeAlreadyPresentAndKeepsTheFirstRow)
{
    RegionDirectory fresh;
    const TAddressInformation& first = fresh.add_address(110000, "北京市", "", "", 116.42, 39.93, 0);
    // The duplicate throws std::logic_error. The first row stays in the list and in the dict, and
    // the reference taken to it stays valid.
    EXPECT_THROW(fresh.add_address(110000, "天津市", "", "", 117.2, 39.13, 0), std::logic_error);
    ASSERT_EQ(fresh.address_list().size(), 1u);
    EXPECT_EQ(fresh.address_dict().at(110000), &first);
    EXPECT_EQ(first.Name_Province, "北京市");
}

} // namespace
} // namespace regions
