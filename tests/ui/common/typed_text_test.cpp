/*
 * Tests two text helpers. trim_blanks strips ASCII blanks and control characters from the ends
 * only and keeps the ideographic space U+3000. whole_number_or_0 returns 0 for any text it cannot
 * read whole.
 */
#include "ui/common/typed_text.h"

#include <gtest/gtest.h>

namespace {

TEST(TypedText, TrimCutsBlanksAndControlCharactersOnlyAtTheEnds)
{
    EXPECT_EQ(ui::trim_blanks(QStringLiteral(" \t张 三\r\n")), QStringLiteral("张 三"));
    // An ideographic blank is text, not a blank, to the screens.
    EXPECT_EQ(ui::trim_blanks(QStringLiteral("\u3000李\u3000")), QStringLiteral("\u3000李\u3000"));
    EXPECT_EQ(ui::trim_blanks(QStringLiteral("   ")), QString());
}

TEST(TypedText, NumbersThatCannotBeReadCountAsZero)
{
    // A leading minus is read, so "-4" gives -4. "3.5" and "12a" give 0 rather than a partial 3 or
    // 12, and "99999999999" gives 0 rather than a wrapped value.
    const std::pair<const char*, int> cases[] = {{"35", 35},  {"-4", -4}, {"", 0},           {"3.5", 0},
                                                 {"二十", 0}, {"12a", 0}, {"99999999999", 0}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ui::whole_number_or_0(QString::fromUtf8(text)), expected) << text;
}

} // namespace
