/*
 * Turns the argument list into a CommandLine, starting from the given default seed path and the
 * ServerOptions defaults. Options are applied left to right, so a later repeat overrides an
 * earlier one. Each option that takes a value consumes the next argument, and the two helpers
 * range-check ports and deadlines. Every error surfaces as std::invalid_argument, which the caller
 * reports together with usage_text.
 */
#include "command_line.h"

#include "text_util.h"

#include <chrono>
#include <stdexcept>

namespace testserver {

const char* const usage_text =
    "usage: waybill-testserver [--listen ADDR] [--port N] [--seed FILE] [--verbose]\n"
    "                          [--packet-deadline MS] [--idle-deadline MS]\n"
    "  --listen ADDR          address to listen on (default 127.0.0.1)\n"
    "  --port N               port to listen on (default 27272; 0 picks a free port and prints it)\n"
    "  --seed FILE            seed data to start from (default: the repository's seed file)\n"
    "  --verbose              log one line per request to stderr\n"
    "  --packet-deadline MS   drop a client that stays inside one packet this long (default 30000)\n"
    "  --idle-deadline MS     drop a client that sends nothing this long (default 300000)\n";

namespace {

std::uint16_t port_of(const std::string& text)
{
    // Accepts 0 through 65535 inclusive, and anything else, including text parse_int rejects,
    // throws.
    auto v = parse_int(text);
    if (!v || *v < 0 || *v > 65535)
        throw std::invalid_argument("not a port: " + text);
    return static_cast<std::uint16_t>(*v);
}

std::chrono::milliseconds deadline_of(const std::string& text)
{
    auto v = parse_int(text);
    // Zero and negative values are refused, so a deadline is at least one millisecond.
    if (!v || *v < 1)
        throw std::invalid_argument("not a deadline in milliseconds: " + text);
    return std::chrono::milliseconds(*v);
}

} // namespace

CommandLine parse_command_line(const std::vector<std::string>& args, std::filesystem::path default_seed)
{
    CommandLine cl;
    cl.seed = std::move(default_seed);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto& a = args[i];
        // Advances i past the value, so the loop does not read the value again as an option; e.g.
        // "--port 80" consumes both arguments.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        // Options are matched exactly. Anything else that parses as an integer, e.g. "8080", is
        // taken as the port, and a negative number then fails port_of's range check.
        if (a == "--listen")
            cl.server.listen_address = value();
        else if (a == "--port")
            cl.server.port = port_of(value());
        else if (a == "--seed")
            cl.seed = value();
        else if (a == "--packet-deadline")
            cl.server.packet_deadline = deadline_of(value());
        else if (a == "--idle-deadline")
            cl.server.idle_deadline = deadline_of(value());
        else if (a == "--verbose")
            cl.server.verbose = true;
        else if (a == "--help" || a == "-h")
            cl.help = true;
        else if (parse_int(a))
            cl.server.port = port_of(a);
        else
            throw std::invalid_argument("unknown argument: " + a);
    }
    return cl;
}

} // namespace testserver
