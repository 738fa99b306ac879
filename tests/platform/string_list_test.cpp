/*
 * Tests platform::StringList: name=value lookups and edits, change notifications batched between
 * begin_update and end_update, objects attached to lines, and file loading that remembers the
 * encoding it found, so saving writes the same bytes back. File tests work in a fresh TempDir
 * through the StringListFile fixture.
 */
#include "platform/ansi.h"
#include "platform/string_list.h"

#include "file_bytes.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::StringList;
using platform::TextEncoding;
using test_support::read_bytes;
using test_support::write_bytes;

namespace {

class StringListFile : public ::testing::Test {
protected:
    test_support::TempDir dir;
    // The file is not created here, which MissingFileLeavesTheListAlone relies on.
    std::filesystem::path path = dir.path() / "list.txt";
};

} // namespace

TEST(StringList, NameValueRules)
{
    StringList sl;
    // \r\n, \n and a lone \r each end a line, giving four lines.
    sl.set_text("User_id=7\r\nuser_ID=8\nplain line\rCity=\xE4\xB8\x8A\xE6\xB5\xB7=x");
    EXPECT_EQ(sl.count(), 4u);
    EXPECT_EQ(sl.value("USER_ID"), "7");   // case-insensitive, first match wins
    EXPECT_EQ(sl.value("city"), "上海=x"); // value is everything after the first '='
    EXPECT_EQ(sl.value("plain line"), ""); // a line without '=' has no name
    EXPECT_EQ(sl.value("missing"), "");

    sl.set_value("user_id", "9"); // replaces the first match in place
    EXPECT_EQ(sl[0], "user_id=9");
    sl.set_value("new", "1"); // appends
    EXPECT_EQ(sl[sl.count() - 1], "new=1");
    sl.set_value("USER_ID", ""); // an empty value deletes the line
    EXPECT_EQ(sl.value("user_id"), "8");
    sl.set_value("absent", "");
    // text() ends every line, the last included, with \r\n; setting an absent name to empty
    // changed nothing.
    EXPECT_EQ(sl.text(), "user_ID=8\r\nplain line\r\nCity=上海=x\r\nnew=1\r\n");
}

TEST(StringList, UpdatesNotifyOnceAndObjectsTravelWithLines)
{
    StringList sl;
    int changes = 0;
    sl.set_on_change([&] { ++changes; });
    sl.begin_update();
    sl.add("a", 1);
    sl.add("b");
    // The two adds inside the update raise one notification; clear raises its own.
    sl.end_update();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(sl.object_as<int>(0), 1);
    // A line added without an object reads back 0.
    EXPECT_EQ(sl.object_as<int>(1), 0);
    sl.clear();
    EXPECT_EQ(changes, 2);
}

TEST_F(StringListFile, AnsiFileRoundTripsByteForByte)
{
    // Without a byte order mark the file is taken as Ansi: read into UTF-8 and converted back to
    // GBK on saving.
    const std::string gbk = "login_station=\xC9\xCF\xBA\xA3\xD5\xBE\r\ncity_id=310100\r\n"; // 上海站
    write_bytes(path, gbk);
    StringList sl;
    ASSERT_TRUE(sl.load_from_file(path));
    EXPECT_EQ(sl.value("login_station"), "上海站");
    EXPECT_EQ(sl.encoding(), TextEncoding::Ansi);
    ASSERT_TRUE(sl.save_to_file(path));
    EXPECT_EQ(read_bytes(path), gbk);
}

TEST_F(StringListFile, ByteOrderMarkedFilesAreWrittenBackInTheirEncoding)
{
    const std::string utf8 = "\xEF\xBB\xBFlogin_station=上海站\r\n";
    write_bytes(path, utf8);
    StringList sl;
    ASSERT_TRUE(sl.load_from_file(path));
    EXPECT_EQ(sl.value("login_station"), "上海站");
    ASSERT_TRUE(sl.save_to_file(path));
    EXPECT_EQ(read_bytes(path), utf8);

    // FF FE marks UTF-16 little-endian; loading into the same list replaces its contents and its
    // remembered encoding.
    write_bytes(path, std::string("\xFF\xFE") + platform::utf8_to_utf16("k=值\r\n", false));
    ASSERT_TRUE(sl.load_from_file(path));
    EXPECT_EQ(sl.encoding(), TextEncoding::Utf16LeBom);
    EXPECT_EQ(sl.value("k"), "值");
}

TEST_F(StringListFile, MissingFileLeavesTheListAlone)
{
    StringList sl;
    sl.add("a=1");
    // A failed load returns false and keeps the lines already there.
    EXPECT_FALSE(sl.load_from_file(path));
    EXPECT_EQ(sl.value("a"), "1");
}
