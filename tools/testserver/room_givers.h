#pragma once

#include "platform/date_time.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <set>
#include <unordered_map>
#include <utility>

namespace testserver {

// Which connection gives way when the house is full and a newcomer knocks. Kept up to date as
// connections come, log in, send and go, so that choosing looks at no other connection, however
// fast newcomers knock.
//
// Connections that never logged in cost an attacker nothing, so the oldest of them gives way
// first, once it has had the time a login takes. Next, one account holding many connections
// must not lock everyone else out: the longest silent connection of the account with the most
// goes. A newcomer that has not logged in yet gives way last, and a full house of different
// accounts has no one to give way.
template <class T> class RoomGivers {
public:
    using Time = platform::TDateTime;

    // A connection that has not logged in yet.
    void arrived(T* c, Time now) { places_[c] = {&newcomers_, newcomers_.insert(newcomers_.end(), {c, now}), 0}; }

    // Its session changed hands: it belongs to the account now (0: to none, after a refused
    // login). A connection that has logged in once is never a newcomer again.
    void logged_in(T* c, std::int32_t account)
    {
        auto& place = places_.at(c);
        unlist(place);
        place.account = account;
        if (account) {
            auto& list = accounts_[account];
            place.list = &list;
            place.at = list.insert(list.end(), {c, 0});
            recount(account, list.size() - 1, list.size());
        }
    }

    // It sent something: now the last of its account to give way.
    void heard_from(T* c)
    {
        auto& place = places_.at(c);
        if (place.account)
            place.list->splice(place.list->end(), *place.list, place.at);
    }

    void left(T* c)
    {
        unlist(places_.at(c));
        places_.erase(c);
    }

    // nullptr when no one gives way.
    T* giver(Time now) const
    {
        constexpr std::int64_t login_grace_ms = 2'000;
        if (!newcomers_.empty() && platform::milliseconds_between(now, newcomers_.front().since) > login_grace_ms)
            return newcomers_.front().c;
        if (!by_count_.empty() && by_count_.rbegin()->first > 1)
            return accounts_.at(by_count_.rbegin()->second).front().c;
        return newcomers_.empty() ? nullptr : newcomers_.front().c;
    }

private:
    struct Entry {
        T* c;
        Time since; // when a newcomer came
    };
    using List = std::list<Entry>;
    struct Place {
        List* list = nullptr; // none for a connection that logged in once and is no one's now
        typename List::iterator at;
        std::int32_t account = 0;
    };

    void unlist(Place& place)
    {
        if (!place.list)
            return;
        place.list->erase(place.at);
        if (place.account) {
            recount(place.account, place.list->size() + 1, place.list->size());
            if (place.list->empty())
                accounts_.erase(place.account);
        }
        place.list = nullptr;
    }

    void recount(std::int32_t account, std::size_t was, std::size_t is)
    {
        by_count_.erase({was, account});
        if (is)
            by_count_.insert({is, account});
    }

    List newcomers_;                                          // oldest first
    std::unordered_map<std::int32_t, List> accounts_;         // each account's connections, longest silent first
    std::set<std::pair<std::size_t, std::int32_t>> by_count_; // (connections held, account)
    std::unordered_map<const T*, Place> places_;
};

} // namespace testserver
