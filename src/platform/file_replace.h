#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Writes bytes as the new content of path without ever leaving a cut-short file: they go to
// a temporary file in the same folder (".<name>.freight-partial-" and six letters or digits),
// which is flushed to the disk and then renamed over path. On any failure the old file stays as
// it was and the temporary file is removed. The new file gets mode, or else the old file's
// permissions, or else is the user's alone.
bool replace_file(const std::filesystem::path& path, std::string_view bytes, std::optional<mode_t> mode = {});

// Removes the temporary files that replace_file leaves beside the files of these names in folder
// when its process is killed before it is done: regular files of exactly such a name only; a link
// of such a name, and any file a person named, are left alone. The folder is read once, whatever
// the number of names. The caller makes sure that no one replaces those files meanwhile.
void remove_replace_leftovers(const std::filesystem::path& folder, const std::vector<std::string>& names);

} // namespace platform
