#pragma once

#include "server.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testserver {

struct CommandLine {
    ServerOptions server;
    std::filesystem::path seed;
    bool help = false;
};

// Reads --listen ADDR, --port N, --seed FILE, --packet-deadline MS, --idle-deadline MS, --verbose
// and --help; a bare number is the port.
// Throws std::invalid_argument with a message for anything else.
CommandLine parse_command_line(const std::vector<std::string>& args, std::filesystem::path default_seed);

extern const char* const usage_text;

} // namespace testserver
