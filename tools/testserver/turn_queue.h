#pragma once

#include <array>
#include <cstddef>
#include <deque>

namespace testserver {

// Whose requests are answered next. Three kinds of connections take turns, one of each kind in
// order and an empty kind skipped: newcomers that have never had a turn, so a login is not
// queued behind what others have piled up; connections that sent something after being
// answered in full; and connections with requests left over from their last turn. However many
// wait in one kind, the others wait for one turn of it at a time. Each connection is in the
// queue at most once.
template <class T> class TurnQueue {
public:
    enum class Lane { fresh, ready, waiting };

    void push(T* item, Lane lane) { lanes_[static_cast<std::size_t>(lane)].push_back(item); }

    // The next in turn, taken out of the queue; nullptr when the queue is empty.
    T* next()
    {
        for (std::size_t i = 0; i < lanes_.size(); ++i) {
            auto& lane = lanes_[(turn_ + i) % lanes_.size()];
            if (!lane.empty()) {
                turn_ = (turn_ + i + 1) % lanes_.size();
                T* item = lane.front();
                lane.pop_front();
                return item;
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
    std::array<std::deque<T*>, 3> lanes_;
    std::size_t turn_ = 0; // the lane looked at first
};

} // namespace testserver
