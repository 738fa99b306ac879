#pragma once

namespace platform {

// Keeps the process's memory from leaving it: no core file is written when it crashes, and no
// other process of the same user may attach to it or read its memory, as credential agents do.
// The session holds the user's password for the next login, and a core file would hold it too.
// Called first thing in main; the limit on core files also holds for the programs it starts.
void forbid_core_dumps();

} // namespace platform
