#pragma once

#include "request_handler.h"
#include "room_givers.h"
#include "turn_queue.h"

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

namespace testserver {

struct ServerOptions {
    std::string listen_address = "127.0.0.1";
    std::uint16_t port = 27272; // 0 lets the system pick a free port
    bool verbose = false;
    // A client whose unsent answers pile up past this (it does not read) is dropped.
    std::size_t max_send_queue = std::size_t{4} << 20;
    // A client whose unprocessed bytes grow past this is dropped.
    std::size_t max_receive_buffer = std::size_t{1} << 20;
    // At the cap a newcomer takes the place of a connection that never logged in, or of the
    // longest silent connection of the account that holds the most (see RoomGivers).
    std::size_t max_clients = 1000;
    // A connection that stays inside one packet this long, or sends nothing at all this long, is
    // dropped; a real client polls every few seconds.
    std::chrono::milliseconds packet_deadline{30'000};
    std::chrono::milliseconds idle_deadline{300'000};
    // Requests answered per client before the others get their turn. A newcomer's first turn
    // answers its login alone.
    std::size_t packets_per_turn = 4;
    // Turns taken, one per client at most, before the server looks again for new input from
    // those already connected. Between turns and between the requests of a turn (once a
    // millisecond at most) it takes in newcomers and answers their logins, so however many
    // clients have requests piled up, a newcomer's login waits for the request in progress and
    // the logins of the newcomers before it.
    std::size_t turns_per_round = 32;
    // Newcomers taken in per round; the rest wait in the listen backlog. While more knock, a
    // round ends after its first turn, cut short, so that a burst of connects and those already
    // connected take turns: a client's turns in two rounds in a row have this many accepts
    // between them at most.
    std::size_t accepts_per_round = 32;
};

// Serves many clients at once from one thread: one epoll loop over a wake-up pipe, the door and
// every connection that has sent a request. The door is the listening socket and an epoll set
// of its own over the connections that have not sent a whole request yet; it is looked at
// between turns and between the requests of a turn, so that newcomers get in while others are
// answered. Each client has
// its own buffers and session, so one that misbehaves (garbage, half a packet, silence, a flood
// of requests) is dropped or slowed alone. Deadlines read the core's settable clock.
class Server {
public:
    // Binds and listens at once, so that port() is known before run(); throws std::system_error
    // when the address cannot be used.
    Server(Store& store, const PlaceNames& places, ServerOptions options, std::ostream& log);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    std::uint16_t port() const { return port_; }

    // Serves until stop() is called, then closes every connection.
    void run();
    // Safe to call from another thread and from a signal handler.
    void stop();

private:
    struct Connection;
    using Clock = double; // the core's date-time

    void start_round();
    // Takes in newcomers and the first requests of those that had none, without waiting, and
    // answers their logins. Both return false when newcomers were left waiting for want of this
    // round's accepts.
    bool admit(Clock now);
    bool accept_clients(Clock now);
    bool door_calls();
    bool accept_client(Clock now);
    bool accept_with_reserve(Clock now);
    void add_connection(int fd, const sockaddr_storage& addr, Clock now);
    bool make_room(Clock now);
    void take_turns(Clock now);
    void answer_logins(Clock now);
    // Answers up to `packets` of its requests; drops it when it has to go.
    void take_turn(Connection& c, Clock now, std::size_t packets);
    // Each returns false when the connection has to go.
    bool take_in(Connection& c, std::uint32_t events, Clock now);
    bool answer(Connection& c, Clock now, std::size_t packets);
    bool receive(Connection& c, Clock now);
    bool process(Connection& c, Clock now, std::size_t packets);
    bool flush(Connection& c);
    void queue_if_whole(Connection& c, Clock now);
    void watch(Connection& c);
    void let_in(Connection& c);
    // The connections past a deadline, when a sweep is due.
    std::vector<Connection*> sweep(Clock now);
    std::int64_t sweep_ms() const;
    bool within_deadlines(const Connection& c, Clock now) const;
    int wait_ms(Clock now) const;
    void drop(Connection& c, const std::string& why);
    void log_line(const Connection* c, const std::string& text);

    RequestHandler handler_;
    ServerOptions options_;
    std::ostream& log_;
    int listen_fd_ = -1;
    int wake_read_ = -1;
    int wake_write_ = -1;
    int reserve_fd_ = -1; // given up to refuse a client when no descriptor is left
    int epoll_fd_ = -1;
    int door_fd_ = -1;
    std::uint16_t port_ = 0;
    int next_session_ = 0;
    std::atomic<bool> stop_requested_{false};
    std::unordered_map<const Connection*, std::unique_ptr<Connection>> connections_;
    TurnQueue<Connection> queue_;       // those with whole requests to answer
    std::vector<Connection*> answered_; // had their turn this round, with requests left over
    std::size_t accepts_left_ = 0;      // this round's
    std::size_t late_accepts_ = 0;      // this round's after its first turn
    bool turn_taken_ = false;           // in this round
    std::chrono::steady_clock::time_point door_looked_at_;
    RoomGivers<Connection> room_;
    Clock last_sweep_ = 0;
};

} // namespace testserver
