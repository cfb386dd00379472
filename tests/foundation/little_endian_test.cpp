/*
 * Stores integers and a double at odd offsets and reads them back, checking single bytes to prove
 * the low byte comes first whatever the host's order.
 */
#include "foundation/containers/little_endian.hpp"

#include <array>
#include <gtest/gtest.h>

namespace kv {

namespace {

TEST(LittleEndian, FieldsLandAtAnyOffsetLowByteFirst) {
    std::array<std::uint8_t, 24> bytes{};
    StoreLe16(bytes.data() + 1, 0x0201);
    StoreLeI32(bytes.data() + 3, -2);
    StoreLe32(bytes.data() + 7, 0x0A0B0C0D);
    StoreLeDouble(bytes.data() + 11, -1.5);
    const std::array<std::uint8_t, 11> head = {0,    1,    2,    0xFE, 0xFF, 0xFF,
                                               0xFF, 0x0D, 0x0C, 0x0B, 0x0A};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    // -1.5 is 0xBFF8000000000000, so at offset 11 its top bytes F8 and BF land at 17 and 18.
    EXPECT_EQ(bytes[16], 0);
    EXPECT_EQ(bytes[17], 0xF8);
    EXPECT_EQ(bytes[18], 0xBF);
    EXPECT_EQ(LoadLe16(bytes.data() + 1), 0x0201);
    EXPECT_EQ(LoadLeI32(bytes.data() + 3), -2);
    EXPECT_EQ(LoadLe32(bytes.data() + 7), 0x0A0B0C0Du);
    EXPECT_EQ(LoadLeDouble(bytes.data() + 11), -1.5);
    // This overwrites the end of the double, so the double must be read before.
    StoreLe64(bytes.data() + 16, 0x0102030405060708ULL);
    EXPECT_EQ(bytes[16], 8);
    EXPECT_EQ(LoadLe64(bytes.data() + 16), 0x0102030405060708ULL);
}

} // namespace

} // namespace kv
