#include "foundation/containers/byte_buffer.hpp"

#include <gtest/gtest.h>
#include <new>
#include <string>

namespace kv {

namespace {

std::string Contents(const BYTE_BUFFER& buffer) {
    return {reinterpret_cast<const char*>(buffer.data.get()), buffer.used};
}

TEST(ByteBuffer, AppendGrowsAndReturnsTheAppendedBytes) {
    BYTE_BUFFER buffer;
    std::uint8_t* first = AppendToByteBuffer(buffer, "abc", 3);
    EXPECT_EQ(buffer.capacity, 3U);
    EXPECT_EQ(first, buffer.data.get());
    std::uint8_t* second = AppendToByteBuffer(buffer, "de", 2);
    EXPECT_EQ(buffer.capacity, 6U);
    EXPECT_EQ(second, buffer.data.get() + 3);
    AppendToByteBuffer(buffer, nullptr, 1);
    EXPECT_EQ(Contents(buffer), std::string("abcde\0", 6));
    EXPECT_EQ(buffer.capacity, 6U);
    AppendToByteBuffer(buffer, "fghijklm", 8);
    EXPECT_EQ(buffer.capacity, 14U);
    EXPECT_EQ(buffer.used, 14U);
}

TEST(ByteBuffer, AppendRefusesASizeThatOverflows) {
    BYTE_BUFFER buffer;
    AppendToByteBuffer(buffer, "a", 1);
    EXPECT_THROW(AppendToByteBuffer(buffer, nullptr, SIZE_MAX), std::bad_alloc);
    EXPECT_EQ(Contents(buffer), "a");
}

TEST(ByteBuffer, RotateMovesTheFirstBytesBehind) {
    BYTE_BUFFER buffer;
    AppendToByteBuffer(buffer, "abcdef", 6);
    RotateByteBuffer(buffer, 2);
    EXPECT_EQ(Contents(buffer), "cdefab");
    RotateByteBuffer(buffer, 0);
    RotateByteBuffer(buffer, 6);
    EXPECT_EQ(Contents(buffer), "cdefab");
}

} // namespace

} // namespace kv
