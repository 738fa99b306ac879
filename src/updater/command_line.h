#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace updater {

// Splits a command-line text into its arguments the way the updater has always read its own
// command line: blanks (any character up to U+0020) separate arguments, double quotes group
// blanks into one argument, an empty "" before an argument is skipped, and an argument that
// both begins and ends with a quote loses those two quotes.
std::vector<std::string> split_arguments(std::string_view text);

// How many arguments follow argument 0 before the first empty one.
std::size_t argument_count(const std::vector<std::string>& args);

} // namespace updater
