#include "platform/no_core_dumps.h"

#include <sys/resource.h>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace platform {

// The hard limit goes to 0 as well, so that the process cannot raise it again unless it is
// privileged. Either step alone still helps, so a failing one does not stop the other.
void forbid_core_dumps()
{
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
#if defined(__linux__)
    ::prctl(PR_SET_DUMPABLE, 0);
#endif
}

} // namespace platform
