#pragma once

#include "file_bytes.h"
#include "temp_dir.h"

#include <string>

namespace updater_test {

// A fresh temporary folder, named as the updater takes folders and files.
class TempFolder {
public:
    // The folder with its final separator, as the updater takes it.
    std::string folder() const { return dir_.path().string() + "/"; }
    std::string path(const std::string& name) const { return (dir_.path() / name).string(); }

private:
    test_support::TempDir dir_;
};

inline std::string read_file(const std::string& path)
{
    return test_support::read_bytes(path);
}

inline void write_file(const std::string& path, const std::string& content)
{
    test_support::write_bytes(path, content);
}

} // namespace updater_test
