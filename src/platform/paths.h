#pragma once

#include <string>

namespace platform {

// The user's documents folder as the desktop reports it; empty when the system cannot say.
// The folder need not exist yet.
std::string get_my_documents_path();

} // namespace platform
