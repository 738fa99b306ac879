/*
 * Parses the command line, loads the seed data into a Store and PlaceNames, then runs the Server
 * until a stop signal arrives. Usage errors and seed errors exit with 2, other exceptions with 1,
 * and help with 0.
 */
#include "build_paths.h"
#include "command_line.h"
#include "place_names.h"
#include "seed_loader.h"
#include "server.h"
#include "store.h"

#include "regions/region_directory.h"

#include <csignal>
#include <iostream>

namespace {

// Lets the signal handler reach the server. It is set just before the handlers are installed and
// cleared after run() returns.
testserver::Server* running_server = nullptr;

extern "C" void on_stop_signal(int)
{
    if (running_server)
        running_server->stop();
}

void install_signal_handlers()
{
    struct sigaction sa {};
    sa.sa_handler = on_stop_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // Ignoring SIGPIPE turns a write to a closed client socket into an error return instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace testserver;
    CommandLine cl;
    try {
        cl = parse_command_line({argv + 1, argv + argc}, build_paths::default_seed_file);
    } catch (const std::invalid_argument& e) {
        std::cerr << "waybill-testserver: " << e.what() << '\n' << usage_text;
        return 2;
    }
    if (cl.help) {
        std::cout << usage_text;
        return 0;
    }
    try {
        Store store;
        PlaceNames places(regions::region_directory());
        load_seed_file(cl.seed, store, places);
        Server server(store, places, cl.server, std::cerr);
        running_server = &server;
        install_signal_handlers();
        // The port comes from the server rather than the options, so when 0 was asked for it shows
        // the port actually in use.
        std::cout << "waybill-testserver listening on " << cl.server.listen_address << " port " << server.port()
                  << std::endl;
        server.run();
        running_server = nullptr;
    } catch (const SeedError& e) {
        std::cerr << "waybill-testserver: " << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "waybill-testserver: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
