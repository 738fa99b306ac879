#pragma once

#include "record_book.h"
#include "waybill_book.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testserver {

struct Station {
    std::string name;
    std::int32_t city = 0;
    std::int32_t county = 0;
};

// A login. The password is test data, kept as given and never logged.
struct Account {
    std::string code;
    std::string password;
    std::int32_t id = 0;
    std::string station; // the station name, the user's "real name"
    std::string petname, corp, addr, tel, mobile, tel3, tel4, sex, begin_time, end_time;
    std::string state = "1";
    std::string type = "1";
};

// A route that a station runs to an end station. The end id is the end station's city code as
// the station picker gave it.
struct StationRoute {
    std::int64_t key = 0;
    std::int32_t start_id = 0;
    std::string start_name;
    std::int32_t end_id = 0;
    std::string end_name;
    std::string mileage;
    std::string time;

    // start id, start name, end id, end name, mileage, time, key; each followed by a TAB.
    std::string line() const;
};

// Everything the server knows, in memory; a restart starts again from the seed.
struct Store {
    std::vector<Station> stations;
    std::vector<Account> accounts;
    std::vector<StationRoute> routes;
    std::int64_t last_route_key = 0;
    RecordBook operators{operator_kind};
    RecordBook drivers{driver_kind};
    RecordBook cars{car_kind};
    WaybillBook waybills;

    const Station* station(std::string_view name) const;
    const Account* account_by_code(std::string_view code) const;
    const Account* account_by_id(std::int32_t id) const;
    // The city of the account's station, 0 when the station is unknown.
    std::int32_t city_of(const Account& a) const;
    // The city of a station name, or fallback when the station is unknown.
    std::int32_t station_city(std::string_view name, std::int32_t fallback) const;
    StationRoute& add_route(StationRoute r);
};

// The user record that a login answers with: Name=Value lines joined by CR LF.
std::string user_record(const Account& a, const Station* station);

} // namespace testserver
