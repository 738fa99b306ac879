// What a kill leaves of an update cut short (the download, the updater's file) is cleared at the
// client's next start; files of the station's own that merely look alike stay.
#include "temp_folder.h"

#include "platform/file_replace.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace updater_test;

TEST(UpdateLeftovers, OnlyOurOwnTemporaryFilesAreCleared)
{
    TempFolder dir;
    const std::vector<std::string> ours = {".client.puf.freight-partial-Ab3xYz", ".vexlift.freight-partial-Q1w2E3"};
    const std::vector<std::string> theirs = {
        "client.puf.backup",
        "vexlift.config",
        "client.puf.Ab3xYz",
        "vexlift.Q1w2E3",
        "client.puf",
        "vexlift",
        "client.puf.freight-partial-Ab3xYz",
        ".client.puf.freight-partial-Ab3xY",
        ".client.puf.freight-partial-Ab3xYz7",
        ".client.puf.freight-partial-Ab-xYz",
        ".other.puf.freight-partial-Ab3xYz",
    };
    for (const auto& names : {ours, theirs})
        for (const auto& name : names)
            write_file(dir.path(name), "bytes");

    platform::remove_replace_leftovers(dir.folder(), {"client.puf", "vexlift"});

    for (const auto& name : ours)
        EXPECT_FALSE(std::filesystem::exists(dir.path(name))) << name;
    for (const auto& name : theirs)
        EXPECT_TRUE(std::filesystem::exists(dir.path(name))) << name;
}

} // namespace
