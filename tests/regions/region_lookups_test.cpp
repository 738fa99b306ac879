/*
 * Checks the read-only lookups of the shared region directory returned by region_directory():
 * turning a code into province, city and county names at each level, and the fillers that load
 * province, city or county names into a platform::StringList. Each filler test starts from a list
 * that already holds an entry, so a filler that appended instead of replacing would fail. The
 * texts helper flattens a list into plain strings so that a whole list can be compared at once.
 * Case tables run under SCOPED_TRACE, so a failure names the code or key that caused it.
 */
#include "regions/region_directory.h"

#include "platform/string_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace regions {
namespace {

// Hands out the shared directory as const, so the tests in this file only read it and can run in
// any order.
const RegionDirectory& directory()
{
    return region_directory();
}

// Copies each entry's text in index order and drops any attached object, so that EXPECT_EQ can
// compare a whole list with a vector literal.
std::vector<std::string> texts(const platform::StringList& list)
{
    std::vector<std::string> result;
    for (std::size_t i = 0; i < list.count(); ++i)
        result.push_back(list[i]);
    return result;
}

// A list that already holds something, so that a filler must replace it.
platform::StringList stale_list()
{
    platform::StringList list;
    list.add("stale", 1);
    return list;
}

// A code with no city row above it, such as 110228, comes back with its county name moved into the
// city field and the county left empty. 310230 keeps both names because its row carries a city
// name. A city code leaves the county empty, and a province code leaves city and county empty. An
// unknown, zero or negative code gives three empty strings instead of failing.
TEST(GetAddressNames, MovesALoneCountyIntoTheCityAndKnowsEveryCode)
{
    struct Case {
        int code;
        const char* province;
        const char* city;
        const char* county;
    };
    const Case cases[] = {
        {110228, "北京市", "密云县", ""},
        {310230, "上海市", "县", "崇明县"},
        {130100, "河北省", "石家庄市", ""},
        {110000, "北京市", "", ""},
        {130102, "河北省", "石家庄市", "长安区"},
        {659004, "新疆维吾尔自治区", "省直辖行政单位", "五家渠市"},
        {999999, "", "", ""},
        {0, "", "", ""},
        {-110000, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const AddressNames names = directory().get_address_names(c.code);
        EXPECT_EQ(names.province, c.province);
        EXPECT_EQ(names.city, c.city);
        EXPECT_EQ(names.county, c.county);
    }
}

// Each lookup answers only for codes of its own level. 130000 is found by get_province alone, and
// 130100 only by the city lookups. The full name is the province name followed by the city name.
// The county code 130102 is found by none of them, while 110228 and 310230 count as cities.
TEST(CodeLookups, KnowOnlyTheirOwnLevel)
{
    struct Case {
        int code;
        const char* province;  // get_province's name, "" for none
        const char* city_name; // get_city_name, "" for none
        const char* full_name; // get_full_city_name
    };
    const Case cases[] = {
        {130000, "河北省", "", ""},
        {130100, "", "石家庄市", "河北省石家庄市"},
        {130102, "", "", ""},
        {110100, "", "市辖区", "北京市市辖区"},
        {110228, "", "密云县", "北京市密云县"},
        {310230, "", "崇明县", "上海市崇明县"},
        {469000, "", "省直辖县级行政单位", "海南省省直辖县级行政单位"},
        {999999, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const TProvinceInformation* province = directory().get_province(c.code);
        // A null result is mapped to an empty string so that it can be compared with the "" of the
        // table.
        EXPECT_EQ(province ? province->name : std::string(), c.province);
        const TCityInformation* city = directory().get_city(c.code);
        EXPECT_EQ(city ? city->name : std::string(), c.city_name);
        EXPECT_EQ(directory().get_city_name(c.code), c.city_name);
        EXPECT_EQ(directory().get_full_city_name(c.code), c.full_name);
    }
}

TEST(GetXianList, ListsAMunicipalitysDistrictsWithTheirRows)
{
    platform::StringList list = stale_list();
    // The key is the province name and the city name written together, with nothing between them.
    directory().get_xian_list("北京市市辖区", list);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"东城区", "西城区", "崇文区", "宣武区", "朝阳区", "丰台区",
                                                     "石景山区", "海淀区", "门头沟区", "房山区", "通州区", "顺义区",
                                                     "昌平区", "大兴区", "怀柔区", "平谷区"}));
    // Each entry carries a pointer to its row. The row must lie under city 1101 (id / 100), and
    // its county name must match the entry's text. It must also be the same pointer that
    // address_dict holds, so the filler hands out the directory's own rows.
    for (std::size_t i = 0; i < list.count(); ++i) {
        const auto* row = list.object_as<const TAddressInformation*>(i);
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->id / 100, 1101) << i;
        EXPECT_EQ(row->Name_Countys, list[i]);
        EXPECT_EQ(row, directory().address_dict().at(row->id));
    }
}

TEST(GetXianList, TrimsTheKeyAndLeavesTheListEmptyForAnUnknownOne)
{
    platform::StringList plain;
    directory().get_xian_list("河北省石家庄市", plain);
    // The untrimmed key gives the reference list that each trimmed case below must reproduce
    // exactly.
    ASSERT_EQ(plain.count(), 24u);
    EXPECT_EQ(plain[0], "市辖区");
    EXPECT_EQ(plain[23], "鹿泉市");

    struct Case {
        std::string key;
        bool found;
    };
    // Whitespace and control characters at either end are trimmed, but a space inside the key is
    // kept. A city or province name given alone, an empty key or one of spaces only, and a city
    // that has no counties all yield an empty list.
    const Case cases[] = {
        {" 河北省石家庄市 ", true},
        {"\t\r\n河北省石家庄市\x01\x1f", true},
        {"北京市密云县", false}, // a city, but one without counties
        {"河北省 石家庄市", false},
        {"石家庄市", false},
        {"河北省", false},
        {"", false},
        {"   ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        platform::StringList list = stale_list();
        directory().get_xian_list(c.key, list);
        // Even an unknown key clears the stale entry instead of leaving it in place.
        EXPECT_EQ(texts(list), c.found ? texts(plain) : std::vector<std::string>{});
    }
}

TEST(GetCityList, ListsAProvincesCitiesWithTheirObjects)
{
    struct Case {
        std::string province;
        std::vector<int> cities;
    };
    // The province key is trimmed the same way. Cities come back in rising code order. A shortened
    // province name or a province-and-city key finds nothing.
    const Case cases[] = {
        {"北京市", {110100, 110228, 110229}},
        {" 北京市", {110100, 110228, 110229}},
        {"天津市\t", {120100, 120221, 120223, 120225}},
        {"上海市", {310100, 310230}},
        {"北京", {}},
        {"北京市市辖区", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.province);
        platform::StringList list = stale_list();
        directory().get_city_list(c.province, list);
        ASSERT_EQ(list.count(), c.cities.size());
        for (std::size_t i = 0; i < list.count(); ++i) {
            const auto* city = list.object_as<const TCityInformation*>(i);
            // The attached object must be the same pointer that get_city returns, and the text
            // must equal get_city_name for that code.
            EXPECT_EQ(city, directory().get_city(c.cities[i])) << i;
            EXPECT_EQ(list[i], directory().get_city_name(c.cities[i])) << i;
        }
    }
}

// The city row of the districts (500100) comes first, and the counties that became cities follow
// it in code order.
TEST(GetCityList, ChongqingListsItsDistrictsBeforeItsCounties)
{
    platform::StringList list;
    directory().get_city_list("重庆市", list);
    ASSERT_EQ(list.count(), 22u);
    EXPECT_EQ(list[0], "市辖区");
    EXPECT_EQ(list[1], "綦江县");
    EXPECT_EQ(list[21], "彭水苗族土家族自治县");
}

// Province entries carry no object at all: object(i) is an empty optional.
TEST(GetProvinceList, ListsAll31ProvincesWithoutObjects)
{
    platform::StringList list = stale_list();
    directory().get_province_list(list);
    ASSERT_EQ(list.count(), 31u);
    EXPECT_EQ(list[0], "北京市");
    EXPECT_EQ(list[30], "新疆维吾尔自治区");
    for (std::size_t i = 0; i < list.count(); ++i)
        EXPECT_FALSE(list.object(i).has_value()) << list[i];
}

// A bound control redraws on every notification; a fill must cost it one redraw.
TEST(ListFillers, NotifyOncePerFill)
{
    platform::StringList list = stale_list();
    int notifications = 0;
    list.set_on_change([&] { ++notifications; });

    directory().get_province_list(list);
    EXPECT_EQ(notifications, 1);
    directory().get_city_list("河北省", list);
    EXPECT_EQ(notifications, 2);
    directory().get_xian_list("河北省石家庄市", list);
    EXPECT_EQ(notifications, 3);
    // A fill that finds nothing still notifies exactly once and leaves the list empty.
    directory().get_xian_list("no such city", list);
    EXPECT_EQ(notifications, 4);
    EXPECT_TRUE(list.empty());
}

} // namespace
} // namespace regions
