/*
 * Tests record_fields, which splits a line into fields that each end in a tab, and join_record,
 * which writes each field followed by a tab, so that joining and then splitting gives back the
 * same fields.
 */
#include "protocol/record_fields.h"

#include <gtest/gtest.h>

namespace {

using Fields = std::vector<std::string>;

TEST(RecordFields, EveryFieldEndsInATab)
{
    struct Case {
        const char* line;
        Fields fields;
    };
    const Case cases[] = {
        {"", {}},
        {"\t", {""}},
        {"a\t", {"a"}},
        {"a\t\tc\t", {"a", "", "c"}},
        {"a\tb", {"a", "b"}},
        {"310100\t上海浦东站\t", {"310100", "上海浦东站"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(protocol::record_fields(c.line), c.fields) << '"' << c.line << '"';
}

TEST(RecordFields, AJoinedRecordReadsBackAsItsFields)
{
    // Two empty fields join to two tabs and must read back as two fields, not one.
    for (const Fields& fields : {Fields{}, Fields{""}, Fields{"a", "", "c"}, Fields{"", ""}}) {
        EXPECT_EQ(protocol::record_fields(protocol::join_record(fields)), fields);
    }
    EXPECT_EQ(protocol::join_record({"a", "", "c"}), "a\t\tc\t");
}

} // namespace
