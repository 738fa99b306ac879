#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace protocol {

// The records of the data actions (routes, vehicles, drivers, operators) travel as one line
// each: every field followed by a TAB. The TAB that ends the last field opens no further
// field, a line without a final TAB keeps its last piece, and an empty line has no field.
std::vector<std::string> record_fields(std::string_view line);

// The record line of these fields.
std::string join_record(const std::vector<std::string>& fields);

} // namespace protocol
