/*
 * Tests two datamodule helpers that need no connection: split_at_first, which cuts text at the
 * first occurrence of a separator, and the region-list fillers, which replace a StringList's lines
 * with names from the region directory, city lines carrying a TCityInformation pointer.
 */
#include "datamodule/region_lists.h"
#include "datamodule/split_at_first.h"

#include "platform/string_list.h"
#include "regions/region_tree.h"

#include <gtest/gtest.h>

using namespace datamodule;

TEST(SplitAtFirst, SplitsAtTheFirstSeparatorOnly)
{
    struct Case {
        const char* text;
        const char* separator;
        const char* left;
        const char* right;
    };
    // A missing or empty separator leaves the whole text on the left, and a separator of several
    // bytes such as "->" splits like a single one.
    const Case cases[] = {
        {"a:b:c", ":", "a", "b:c"},
        {"abc", ":", "abc", ""},
        {":x", ":", "", "x"},
        {"x:", ":", "x", ""},
        {"", ":", "", ""},
        {"abc", "", "abc", ""},
        {"南京站|上海站", "|", "南京站", "上海站"},
        {"南京站->上海站->杭州站", "->", "南京站", "上海站->杭州站"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + c.separator);
        auto [left, right] = split_at_first(c.text, c.separator);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
}

TEST(RegionLists, FillersReplaceTheListFromTheDirectory)
{
    platform::StringList list;
    list.add("stale");

    // The stale line is gone afterwards, so the fillers clear the list before filling.
    fill_province_list(list);
    ASSERT_EQ(list.count(), 31u);
    EXPECT_EQ(list[0], "北京市");

    // The province name is found despite its leading space, while the space inside the name passed
    // at the last call yields an empty list.
    fill_city_list(" 北京市", list);
    ASSERT_EQ(list.count(), 3u);
    EXPECT_EQ(list[1], "密云县");
    EXPECT_EQ(list.object_as<const regions::TCityInformation*>(1)->id, 110228);

    fill_xian_list("北京市市辖区", list);
    ASSERT_EQ(list.count(), 16u);
    EXPECT_EQ(list[0], "东城区");

    fill_xian_list("北京市 市辖区", list);
    EXPECT_TRUE(list.empty());
}
