#pragma once

#include "peer_packets.h"

namespace dm_test {

using test_support::answer;
using test_support::cmd_of;
using test_support::result_for;

} // namespace dm_test
