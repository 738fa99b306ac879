#include "ui/update/version_file.h"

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
        {"", "", ""},
    };
    for (const auto& c : cases) {
        auto file = ui::parse_version_file(QString::fromUtf8(c.text));
        EXPECT_EQ(file.latest, QString::fromUtf8(c.latest)) << c.text;
        EXPECT_EQ(file.changes, QString::fromUtf8(c.changes)) << c.text;
    }
}

} // namespace
