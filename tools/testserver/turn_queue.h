#pragma once

#include <array>
#include <cstddef>
#include <deque>

namespace testserver {

// Whose requests are answered next. A connection that has never had a turn goes first, so a
// newcomer's login is not queued behind what others have piled up; then connections that sent
// something after being answered in full; connections with requests left over from their last
// turn get every other turn, so neither kind waits long for the other. Each connection is in
// the queue at most once.
template <class T> class TurnQueue {
public:
    enum class Lane { fresh, ready, waiting };

    void push(T* item, Lane lane) { lanes_[static_cast<std::size_t>(lane)].push_back(item); }

    // The next in turn, taken out of the queue; nullptr when the queue is empty.
    T* next()
    {
        auto& waiting = lane(Lane::waiting);
        std::deque<T*>* from = &waiting;
        if (!(waiting_next_ && !waiting.empty()))
            for (auto& l : lanes_)
                if (!l.empty()) {
                    from = &l;
                    break;
                }
        if (from->empty())
            return nullptr;
        waiting_next_ = from != &waiting;
        T* item = from->front();
        from->pop_front();
        return item;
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
    std::deque<T*>& lane(Lane l) { return lanes_[static_cast<std::size_t>(l)]; }

    std::array<std::deque<T*>, 3> lanes_;
    bool waiting_next_ = false;
};

} // namespace testserver
