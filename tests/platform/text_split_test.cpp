/*
 * Checks split_text and split_lines against tables of inputs and expected pieces. Each failure
 * prints the input. An empty text gives no pieces at all. A separator at either end leaves an
 * empty piece there, and an empty separator leaves the text whole.
 */
#include "platform/text_split.h"

#include <gtest/gtest.h>

namespace {

using Pieces = std::vector<std::string>;

TEST(TextSplit, PiecesKeepEmptiesButAnEmptyTextHasNone)
{
    struct Case {
        const char* text;
        const char* separator;
        Pieces pieces;
    };
    const Case cases[] = {
        {"", "->", {}},
        {"上海", "->", {"上海"}},
        {"上海->杭州->南京", "->", {"上海", "杭州", "南京"}},
        {"->", "->", {"", ""}},
        {"a,,b,", ",", {"a", "", "b", ""}},
        {"a-b", "->", {"a-b"}},
        {"ab", "", {"ab"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::split_text(c.text, c.separator), c.pieces) << '"' << c.text << '"';
}

// Each of \r\n, \n and \r ends a line. A break that ends the text opens no line, but "a\n\r" holds
// two breaks and so an empty second line.
TEST(TextSplit, LinesEndAtAnyLineBreakAndAFinalOneOpensNoLine)
{
    struct Case {
        const char* text;
        Pieces lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n", {"a"}},
        {"a\n\r", {"a", ""}},
        {"\r\n\r\n", {"", ""}},
        {"a\r\rb", {"a", "", "b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::split_lines(c.text), c.lines) << '"' << c.text << '"';
}

} // namespace
