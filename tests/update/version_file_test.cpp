/*
 * Checks parse_version_file. latest is ten characters starting at the first "20", or at the start
 * of the text when it holds no "20". changes are the lines after the first, each ended by CRLF,
 * whether a CR, an LF or a CRLF ended it in the text; empty lines are kept.
 */
#include "update/version_file.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionFile, NamesTheVersionAndTheChanges)
{
    struct Case {
        const char* text;
        const char* latest;
        const char* changes;
    } cases[] = {
        {"版本 2026-12-13 发布\r\n修复登录\r\n加快列表\r\n", "2026-12-13", "修复登录\r\n加快列表\r\n"},
        {"v2026-12-13", "2026-12-13", ""},                  // one line only
        {"2017-05-25\nchange", "2017-05-25", "change\r\n"}, // LF ends a line
        {"2017-05-25\rone\r\ntwo\n\nfour", "2017-05-25", "one\r\ntwo\r\n\r\nfour\r\n"},
        {"no date here at all", "no date he", ""}, // no "20": from the start
        {"x2026", "2026", ""},
        {"版本20号是二零二六年十二月十三日", "20号是二零二六年十", ""}, // ten characters, not bytes
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // The Chinese cases show that the count is of UTF-8 characters: "20号是二零二六年十" holds ten of
        // them, though it is far more than ten bytes.
        const auto file = update::parse_version_file(c.text);
        EXPECT_EQ(file.latest, c.latest) << c.text;
        EXPECT_EQ(file.changes, c.changes) << c.text;
    }
}

} // namespace
