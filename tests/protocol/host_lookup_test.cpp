/*
 * Tests the helpers that turn IPv4 addresses into dotted text, resolve host names, and join
 * several addresses into one text. A flag picks either all addresses joined by commas or the first
 * one only.
 */
#include "protocol/host_lookup.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

using namespace protocol;

TEST(HostLookup, AddressTexts)
{
    // inet_addr gives network byte order, so the flag is false here. The next line passes the same
    // address as a host-order number with the flag true.
    std::uint32_t network_order = inet_addr("192.168.10.7");
    EXPECT_EQ(addr_to_str(network_order, false), "192.168.10.7");
    EXPECT_EQ(addr_to_str(0xC0A80A07, true), "192.168.10.7");
}

TEST(HostLookup, ResolvesNamesAndDottedAddresses)
{
    EXPECT_EQ(resolve_host("127.0.0.1", false), "127.0.0.1");
    EXPECT_EQ(resolve_host("127.0.0.1", true), "127.0.0.1"); // one address: no comma
    EXPECT_EQ(resolve_host("localhost", false), "127.0.0.1");
    // Empty and unresolvable names give empty text rather than an error.
    EXPECT_EQ(resolve_host("", true), "");
    EXPECT_EQ(resolve_host("bad name with spaces", true), "");
}

TEST(HostLookup, AllAddressesAreJoinedByCommasOrOnlyTheFirstIsTaken)
{
    const std::vector<std::uint32_t> addresses = {inet_addr("192.0.2.1"), inet_addr("192.0.2.2"),
                                                  inet_addr("192.0.2.3")};
    EXPECT_EQ(join_addresses(addresses, true), "192.0.2.1,192.0.2.2,192.0.2.3");
    EXPECT_EQ(join_addresses(addresses, false), "192.0.2.1");
    EXPECT_EQ(join_addresses({}, true), "");
}
