#include "updater/command_line.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, SplitsAsTheUpdaterReadsIt)
{
    struct Case {
        const char* text;
        Args args;
    } cases[] = {
        {"vexlift.exe client client.puf /DUE", {"vexlift.exe", "client", "client.puf", "/DUE"}},
        {"  a \t b\r\n", {"a", "b"}},
        {"a \"my client\" \"my client.puf\"", {"a", "my client", "my client.puf"}},
        {"a \"\" b", {"a", "b"}},              // an empty quoted argument is skipped
        {"a x\"y z\"w", {"a", "x\"y z\"w"}},   // quotes inside stay
        {"a \"open end", {"a", "\"open end"}}, // an unclosed quote runs to the end and stays
        {"a \"", {"a", "\""}},                 // a lone quote is too short to lose anything
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(updater::split_arguments(c.text), c.args) << c.text;
}

TEST(CommandLine, CountStopsAtTheFirstEmptyArgument)
{
    EXPECT_EQ(updater::argument_count({}), 0u);
    EXPECT_EQ(updater::argument_count({"self"}), 0u);
    EXPECT_EQ(updater::argument_count({"self", "a", "b", "c"}), 3u);
    EXPECT_EQ(updater::argument_count({"self", "a", "", "c"}), 1u);
}

} // namespace
