/*
 * Tests the builders of JSON request bodies from key=value lines. Each line becomes a string
 * member in order, duplicate keys are kept, and lines with no key or no equals sign are dropped.
 * Quotes, backslashes and tabs are escaped.
 */
#include "protocol/json_body.h"

#include <gtest/gtest.h>

using namespace protocol;

TEST(JsonBody, LinesBecomeStringMembersInOrder)
{
    struct Case {
        std::vector<std::string> lines;
        std::string json;
    };
    const Case cases[] = {
        {{"b=2", "a=1"}, R"({"b":"2","a":"1"})"}, {{"=skipped", "no equals", "k=v=w"}, R"({"k":"v=w"})"},
        {{"k=1", "k=2"}, R"({"k":"1","k":"2"})"}, {{"q=say \"hi\"\\\t"}, R"({"q":"say \"hi\"\\\t"})"},
        {{"站=上海"}, R"({"站":"上海"})"},        {{}, "{}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strings_to_json(c.lines), c.json);
}

TEST(JsonBody, ParamsSplitAtAnyLineBreak)
{
    // CR, LF and CRLF each end a line, and CRLF adds no empty member.
    EXPECT_EQ(params_to_json("a=1\rb=2\nc=3\r\nd=4"), R"({"a":"1","b":"2","c":"3","d":"4"})");
}

TEST(JsonBody, AddParamBuildsCarriageReturnSeparatedLines)
{
    std::string p;
    add_param(p, "action", "save");
    EXPECT_EQ(p, "action=save");
    add_param(p, "id", "7");
    EXPECT_EQ(p, "action=save\rid=7");
    EXPECT_EQ(params_to_json(p), R"({"action":"save","id":"7"})");
}

TEST(JsonBody, LoginBodyHasFiveMembersInOrder)
{
    // The quote in the password comes out escaped.
    EXPECT_EQ(make_login_json("u1", "p\"w", "1", "2017-05-25"),
              R"({"action":"login","user_code":"u1","pass":"p\"w","softtype":"1","client_version":"2017-05-25"})");
}
