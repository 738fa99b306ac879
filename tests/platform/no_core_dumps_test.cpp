#include "platform/no_core_dumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// What the child found, as its exit code: 0 when nothing of its memory can leave it.
enum Found { sealed = 0, dumpable = 1, core_allowed = 2 };

int check_in_child()
{
    platform::forbid_core_dumps();
    int found = sealed;
    if (::prctl(PR_GET_DUMPABLE) != 0)
        found |= dumpable;
    rlimit core{};
    if (::getrlimit(RLIMIT_CORE, &core) != 0 || core.rlim_cur != 0 || core.rlim_max != 0)
        found |= core_allowed;
    return found;
}

} // namespace

// In a child of its own, so that the test program stays as it was.
TEST(NoCoreDumps, TheProcessIsNotDumpableAndCanWriteNoCoreFile)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(check_in_child());
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), sealed);
}
