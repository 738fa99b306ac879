/*
 * Checks the record helpers: fields end in a tab, indexes out of range read empty, join_record
 * adds the final tab, and reply_lines splits at CRLF, LF or CR.
 */
#include "ui/station/record_line.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordLine, FieldsEndInATabAndMissingOnesReadEmpty)
{
    const ui::RecordLine line(QStringLiteral("a\t\tc\t"));
    // The trailing tab ends the third field rather than opening a fourth, so the size is 3.
    EXPECT_EQ(line.size(), 3);
    EXPECT_EQ(line.field(0), "a");
    EXPECT_EQ(line.field(1), "");
    EXPECT_EQ(line.field(2), "c");
    EXPECT_EQ(line.field(3), "");
    EXPECT_EQ(line.field(-1), "");
    EXPECT_EQ(ui::join_record({"a", "", "c"}), "a\t\tc\t");
}

TEST(RecordLine, ReplyLinesEndAtAnyLineBreak)
{
    EXPECT_EQ(ui::reply_lines("a\r\nb\nc\rd"), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(ui::reply_lines("a\r\n"), QStringList({"a"}));
    EXPECT_TRUE(ui::reply_lines("").isEmpty());
}

} // namespace
