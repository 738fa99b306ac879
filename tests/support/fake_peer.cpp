/*
 * Plays the far end of a TCP connection on loopback for the tests, on a thread of its own. run
 * polls the listening socket and the single current client every 5 ms. A new connection closes and
 * replaces any previous one, and incoming bytes are cut into whole protocol packets, which are
 * recorded and handed to the responder. mutex_ guards the client descriptor, inbox, packets and
 * counters, and changed_ wakes waiters on each connect, disconnect and packet.
 */
#include "fake_peer.h"

#include "loopback.h"

#include "protocol/head_rec.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace test_support {

FakePeer::FakePeer()
{
    listen_fd_ = listen_on_free_port(port_, 8);
    thread_ = std::thread([this] { run(); });
}

FakePeer::~FakePeer()
{
    // Setting stop_ before the join ends the poll loop within one 5 ms timeout, and the client is
    // closed only once the thread is gone.
    stop_ = true;
    thread_.join();
    close_client();
    ::close(listen_fd_);
}

void FakePeer::set_responder(Responder r)
{
    std::lock_guard lock(mutex_);
    responder_ = std::move(r);
}

void FakePeer::send(std::span<const std::uint8_t> bytes)
{
    std::lock_guard lock(mutex_);
    // Without a client the bytes are dropped. MSG_NOSIGNAL turns a closed connection into an
    // ignored error instead of a SIGPIPE.
    if (client_fd_ >= 0)
        (void)::send(client_fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

void FakePeer::disconnect()
{
    std::lock_guard lock(mutex_);
    close_client();
}

void FakePeer::close_client()
{
    // Returning early here makes each client count as one disconnect, however often it is closed.
    if (client_fd_ < 0)
        return;
    ::close(client_fd_);
    client_fd_ = -1;
    // Bytes of an unfinished packet are dropped, so the next client starts with an empty inbox.
    inbox_.clear();
    ++disconnects_;
    changed_.notify_all();
}

std::vector<FakePeer::Bytes> FakePeer::packets() const
{
    std::lock_guard lock(mutex_);
    return packets_;
}

template <class Pred> bool FakePeer::wait(Pred pred, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, pred);
}

bool FakePeer::wait_for_connections(int n, std::chrono::milliseconds timeout) const
{
    return wait([&] { return connections_ >= n; }, timeout);
}

bool FakePeer::wait_for_disconnects(int n, std::chrono::milliseconds timeout) const
{
    return wait([&] { return disconnects_ >= n; }, timeout);
}

void FakePeer::run()
{
    while (!stop_) {
        pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {-1, POLLIN, 0}};
        {
            std::lock_guard lock(mutex_);
            fds[1].fd = client_fd_;
        }
        // A timeout or error just loops back to check stop_ again.
        if (::poll(fds, 2, 5) <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
            std::lock_guard lock(mutex_);
            close_client();
            client_fd_ = fd;
            ++connections_;
            changed_.notify_all();
        } else if (fds[1].revents) {
            read_from_client();
        }
    }
}

void FakePeer::read_from_client()
{
    std::uint8_t chunk[65536];
    std::unique_lock lock(mutex_);
    if (client_fd_ < 0)
        return;
    // MSG_DONTWAIT keeps a wake-up with no data from blocking while the mutex is held.
    ssize_t n = ::recv(client_fd_, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n <= 0) {
        close_client();
        return;
    }
    inbox_.insert(inbox_.end(), chunk, chunk + n);
    while (auto packet = protocol::first_packet(inbox_)) {
        Bytes p(packet->begin(), packet->end());
        // Only the whole packet is removed from the front, and a partial tail stays for the next
        // read.
        inbox_.erase(inbox_.begin(), inbox_.begin() + static_cast<std::ptrdiff_t>(p.size()));
        packets_.push_back(p);
        changed_.notify_all();
        // The responder is copied and the lock released, so it can call send or disconnect, which
        // take mutex_, without deadlocking.
        auto responder = responder_;
        lock.unlock();
        if (responder)
            responder(*this, p);
        lock.lock();
        // The responder may have closed the client, which also cleared the inbox, so reading
        // stops.
        if (client_fd_ < 0)
            return;
    }
}

} // namespace test_support
