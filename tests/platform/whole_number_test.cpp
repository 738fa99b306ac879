/*
 * Checks that whole_number turns plain decimal text into a value and returns an empty optional
 * otherwise. It rejects a plus sign, spaces, letters, a hex prefix, full-width digits, a lone
 * minus and values past the type's range.
 */
#include "platform/whole_number.h"

#include <gtest/gtest.h>

#include <optional>

TEST(WholeNumber, AcceptsOnlyADecimalNumberAndNothingElse)
{
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    const Case cases[] = {
        {"310100", 310100},
        {"-1", -1},
        {"0", 0},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", {}},
        {"", {}},
        {"+5", {}},
        {" 5", {}},
        {"5 ", {}},
        {"5a", {}},
        {"0x10", {}},
        {"-", {}},
        {"１２", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::whole_number(c.text), c.value) << '"' << c.text << '"';
}

// With int64 as the type, the limit moves: one past INT64_MAX is refused, just as one past
// INT32_MAX is for the default type.
TEST(WholeNumber, WiderTypesReadTheirWholeRange)
{
    EXPECT_EQ(platform::whole_number<std::int64_t>("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(platform::whole_number<std::int64_t>("9223372036854775808"), std::nullopt);
}
