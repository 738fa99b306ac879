// Feeds arbitrary packets to the test server's request handling, as a logged-in station: no
// request, however its fields lie, may read past its packet or bring the server down.
#include "build_paths.h"
#include "place_names.h"
#include "request_handler.h"
#include "seed_loader.h"
#include "store.h"

#include "protocol/head_rec.h"
#include "regions/region_directory.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

struct World {
    testserver::PlaceNames places{regions::region_directory()};
    testserver::Store store;
    testserver::RequestHandler handler{store, places};

    World() { testserver::load_seed_file(build_paths::seed_file, store, places); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static World world;
    auto packet = protocol::first_packet(std::span<const std::uint8_t>(data, size));
    if (!packet)
        return 0;
    testserver::Session session{1, "fuzz", 1001};
    std::vector<std::uint8_t> out;
    world.handler.handle(session, *packet, out);
    return 0;
}
