#pragma once

#include <array>
#include <cstddef>
#include <deque>

namespace testserver {

// Whose requests are answered next. A newcomer whose first request is a login waits in a lane
// of its own, first come first served, that goes ahead of every other turn: a login is not
// queued behind what others have piled up, and as a connection passes through that lane once
// at most, newcomers cannot crowd out those already served for longer than their logins take.
// The other turns go to two kinds of connections, one of each kind in order and an empty kind
// skipped: those that sent something after being answered in full, and those with requests
// left over from their last turn. However many wait in one kind, the other waits for one turn
// of it at a time. Each connection is in the queue at most once.
template <class T> class TurnQueue {
public:
    enum class Lane { login, ready, waiting };

    void push(T* item, Lane lane) { lanes_[static_cast<std::size_t>(lane)].push_back(item); }

    // The next login to answer, taken out of the queue; nullptr when no login waits.
    T* next_login() { return take(lanes_[0]); }

    // The next of the other turns, taken out of the queue; nullptr when none waits.
    T* next()
    {
        for (std::size_t i = 0; i < others; ++i) {
            auto& lane = lanes_[1 + (turn_ + i) % others];
            if (!lane.empty()) {
                turn_ = (turn_ + i + 1) % others;
                return take(lane);
            }
        }
        return nullptr;
    }

    void remove(const T* item)
    {
        for (auto& l : lanes_)
            std::erase(l, item);
    }

    bool empty() const
    {
        for (const auto& l : lanes_)
            if (!l.empty())
                return false;
        return true;
    }

private:
    static constexpr std::size_t others = 2;

    static T* take(std::deque<T*>& lane)
    {
        if (lane.empty())
            return nullptr;
        T* item = lane.front();
        lane.pop_front();
        return item;
    }

    std::array<std::deque<T*>, 1 + others> lanes_;
    std::size_t turn_ = 0; // of the other lanes, the one looked at first
};

} // namespace testserver
