#pragma once

#include <string>

namespace platform {

// The user's documents folder as the desktop reports it; empty when the system cannot say.
// The folder need not exist yet.
std::string get_my_documents_path();

// The running program's own file as the system names it, byte for byte: a name need not be valid
// UTF-8. Taken at the first call, before anything may have replaced the file; empty when the
// system cannot say.
std::string own_executable_path();

} // namespace platform
