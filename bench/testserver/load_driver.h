#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace testserver_bench {

using Bytes = std::vector<std::uint8_t>;

// One loopback connection to the server, whose reads never wait, with what it has received so far.
class Peer {
public:
    explicit Peer(std::uint16_t port);
    ~Peer();
    Peer(Peer&& other) noexcept;
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    Peer& operator=(Peer&&) = delete;

    int fd() const { return fd_; }
    // Writes all bytes, waiting while the socket is full.
    void send_all(std::span<const std::uint8_t> bytes);
    // Reads what has arrived; the number of whole answers (result packets) completed by it.
    std::size_t read_answers();
    // Blocks until at least one more answer is complete; how many were.
    std::size_t await_answer();

private:
    int fd_ = -1;
    Bytes in_;
};

// Sends `request` on every peer, one at a time per peer, `rounds` times each, and waits for every
// answer: the load of many clients that each wait for their answer before asking again.
void closed_loop(std::vector<Peer>& peers, const Bytes& request, std::size_t rounds);

Bytes echo_request();
Bytes login_request(const char* user, const char* pass);
Bytes city_load_request(std::int32_t city);
// A waybill search in the city for a goods word.
Bytes search_request(std::int32_t city, const char* word);

} // namespace testserver_bench
