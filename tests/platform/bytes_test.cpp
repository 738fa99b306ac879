/*
 * Tests ByteWriter and ByteReader over fixed buffers: values go out little-endian, a write that
 * does not fit is refused whole and latches the overflow, a read past the end gives zero or empty
 * and latches failure, and counts taken from the wire are checked against the bytes left.
 */
#include "platform/bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using platform::ByteReader;
using platform::ByteWriter;

TEST(Bytes, WritesLittleEndianAndRefusesOverflowAsAWhole)
{
    std::array<std::uint8_t, 7> buf{};
    ByteWriter w(buf);
    w.put(std::uint16_t{0x0102});
    w.put(std::int32_t{-2});
    EXPECT_FALSE(w.overflow());
    EXPECT_EQ(buf[0], 0x02);
    EXPECT_EQ(buf[2], 0xFE);
    // -2 as int32 is FE FF FF FF at bytes 2 to 5, so buf[2] is 0xFE and buf[5] 0xFF.
    EXPECT_EQ(buf[5], 0xFF);

    w.put(std::uint16_t{0xAAAA}); // one byte left: refused, nothing written
    EXPECT_TRUE(w.overflow());
    EXPECT_EQ(buf[6], 0);
    w.put(std::uint8_t{1}); // would fit, but the writer has already failed
    EXPECT_EQ(buf[6], 0);
    // The position stays at 6, the end of the last accepted write.
    EXPECT_EQ(w.position(), 6u);
}

TEST(Bytes, ReaderFailsInsteadOfReadingPastTheEnd)
{
    const std::vector<std::uint8_t> data{0x34, 0x12, 0x01};
    ByteReader r(data);
    EXPECT_EQ(r.get<std::uint16_t>(), 0x1234);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.get<std::uint16_t>(), 0); // only one byte left
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.get_bytes(1), "");
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(Bytes, CountsFromTheWireAreCheckedAgainstWhatIsLeft)
{
    const std::vector<std::uint8_t> data(16);
    struct Case {
        std::int64_t n;
        std::size_t element;
        bool fits;
    };
    // 2 × 8 = 16 fits exactly, 3 × 8 = 24 does not, a negative count fails, and 2^62 × 4 = 2^64
    // lies past the 64-bit range; a refusal also clears ok().
    for (auto c : {Case{2, 8, true}, Case{3, 8, false}, Case{-1, 1, false}, Case{0, 8, true},
                   Case{INT64_C(1) << 62, 4, false}}) {
        ByteReader r(data);
        EXPECT_EQ(r.can_hold(c.n, c.element), c.fits) << c.n;
        EXPECT_EQ(r.ok(), c.fits);
    }
}
