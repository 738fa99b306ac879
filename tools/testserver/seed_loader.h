#pragma once

#include <filesystem>
#include <istream>
#include <stdexcept>

namespace testserver {

struct Store;
class PlaceNames;

// A seed line that cannot be used; the message names the line.
class SeedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads seed records into the store. One record a line: a kind, then "key=value" fields, all
// separated by "|"; blank lines and lines that begin with "#" are skipped. The kinds and their
// keys are described at the top of the repository's seed file.
void load_seed(std::istream& in, Store& store, const PlaceNames& places);
void load_seed_file(const std::filesystem::path& path, Store& store, const PlaceNames& places);

} // namespace testserver
