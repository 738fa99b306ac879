#pragma once

#include "peer_packets.h"

namespace ui_test {

using Bytes = test_support::FakePeer::Bytes;
using test_support::cmd_of;
using test_support::count_of;
using test_support::result_for;

} // namespace ui_test
