#pragma once

#include <QString>

namespace ui {

// What the update server's version file says: the latest version and the changes it brings.
struct VersionFile {
    QString latest;
    // Every line after the first, each followed by CR LF.
    QString changes;
};

// Line 1 names the version: the ten characters from its first "20" (from the line's start
// when it has none). Lines end at CR LF, LF or CR.
VersionFile parse_version_file(const QString& text);

} // namespace ui
