#pragma once

#include <string>
#include <string_view>

namespace update {

// What the update server's version file says: the latest version and the changes it brings.
struct VersionFile {
    std::string latest;
    // Every line after the first, each followed by CR LF.
    std::string changes;
};

// Reads the version file's text (UTF-8). Line 1 names the version: at most ten characters from
// its first "20" (from the line's start when it has none); whether they make a version date is
// for the caller to ask (version_date.h). Lines end at CR LF, LF or CR.
VersionFile parse_version_file(std::string_view text);

} // namespace update
