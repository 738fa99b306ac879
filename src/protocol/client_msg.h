#pragma once

#include "platform/date_time.h"
#include "platform/string_list.h"
#include "protocol/msg.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace protocol {

// A waybill as the client keeps it, with the texts and decisions the screens derive from it.
// Station and route texts that begin with "_" mean "none"; an empty text counts as present.
class TClientMsg : public TMsg {
public:
    // Position in the city feed, as the server's flow list gave it; 0 when it came without one.
    // Never serialised.
    std::int32_t city_flow_no = 0;

    // A copy that the caller owns, made by writing and reading back this waybill so that it
    // reads exactly like a received one; its city_flow_no is 0. Writing refreshes this
    // waybill's own length fields.
    std::unique_ptr<TClientMsg> clone();

    // Fills sl with at most one line "code:caption": the status step that the user of
    // login_station (in city user_cityid) may take next.
    void get_action(platform::StringList& sl, std::string_view login_station, std::int32_t user_cityid) const;

    bool have_path() const;
    bool have_station_from() const;
    bool have_station_to() const;
    bool check_city_id_in_path(std::int32_t cid) const;

    std::string get_msg_state(std::string_view login_user) const;
    std::string get_msg_type() const;
    std::string get_end_station() const;
    std::string get_begin_end_station() const;
    std::string get_from_address() const;
    std::string get_from_address_short() const;
    std::string get_to_address() const;
    std::string get_to_address_short() const;
    std::string get_app_text() const;
    std::string get_app_detail() const;
};

// The waybill number as shown; time does not enter it.
std::string msg_id_to_str(platform::TDateTime time, std::int64_t id);

// The name of a state code; every code without a name of its own reads as concluded.
std::string get_statue_name(std::int32_t statue);

// Joins address parts without separators, dropping empty parts and a part that repeats the
// one appended just before it.
std::string join_address(std::string_view a1, std::string_view a2, std::string_view a3, std::string_view a4);
// One step of join_address: appends part to result unless it is empty or equals last.
void join_address_part(std::string& result, std::string& last, std::string_view part);

} // namespace protocol
