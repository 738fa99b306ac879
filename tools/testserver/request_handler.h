#pragma once

#include "handlers.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace testserver {

// Answers the requests of all clients from one store.
class RequestHandler {
public:
    RequestHandler(Store& store, const PlaceNames& places)
        : store_(store)
        , places_(places)
    {
    }

    struct Outcome {
        // False for a request whose body does not read as its layout: it got no answer, and the
        // stream it came on can no longer be trusted.
        bool well_formed = true;
        std::string log; // one line for the verbose log, never a password
    };

    // Answers one whole packet, appending the server's packets to out. A packet with a code
    // that is no request gets no answer.
    Outcome handle(Session& session, std::span<const std::uint8_t> packet, std::vector<std::uint8_t>& out);

private:
    Store& store_;
    const PlaceNames& places_;
};

} // namespace testserver
