#pragma once

namespace platform {

// A signal that any thread raises to end another thread's wait on a connection early
// (TcpConnection::wait_for_input). Signals raised before the wait are not lost.
class Wakeup {
public:
    Wakeup();
    ~Wakeup();
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    void signal();
    // Takes back every signal raised so far.
    void clear();
    int handle() const { return fd_; }

private:
    int fd_;
};

} // namespace platform
