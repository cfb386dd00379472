/*
 * Drives a growable byte buffer through free functions that append, insert, erase, rotate, copy
 * and assign, then compares the used bytes, the capacity and the returned pointers. The buffer
 * keeps an allocated size apart from a used size, and the checks fix how the two move. Later steps
 * in a test build on the bytes left by earlier ones, so reordering calls changes the expected
 * values.
 */
#include "foundation/containers/byte_buffer.hpp"

#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <string>

namespace kv {

namespace {

std::string Contents(const BYTE_BUFFER& buffer) {
    // The explicit length keeps embedded zero bytes, which several expectations below depend on.
    return {reinterpret_cast<const char*>(buffer.data.get()), buffer.used};
}

TEST(ByteBuffer, AppendGrowsAndReturnsTheAppendedBytes) {
    BYTE_BUFFER buffer;
    std::uint8_t* first = AppendToByteBuffer(buffer, "abc", 3);
    EXPECT_EQ(buffer.capacity, 3U);
    EXPECT_EQ(first, buffer.data.get());
    std::uint8_t* second = AppendToByteBuffer(buffer, "de", 2);
    // Growth takes the larger of double the old capacity and the size needed: 5 bytes need 6 here,
    // while the later 6 + 8 = 14 exceeds 12 and gives exactly 14.
    EXPECT_EQ(buffer.capacity, 6U);
    EXPECT_EQ(second, buffer.data.get() + 3);
    // A null source appends zero bytes instead of copying.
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
    // 1 + SIZE_MAX wraps to 0, so the sum has to be checked before it is used as a size; the
    // refusal leaves the old byte in place.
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

TEST(ByteBuffer, InsertEraseAndRotateRight) {
    BYTE_BUFFER buffer;
    InsertIntoByteBuffer(buffer, 0, "ad", 2);
    const std::uint8_t* inserted = InsertIntoByteBuffer(buffer, 1, "bc", 2);
    EXPECT_EQ(inserted, buffer.data.get() + 1);
    InsertIntoByteBuffer(buffer, 4, nullptr, 1);
    EXPECT_EQ(Contents(buffer), std::string("abcd\0", 5));
    // With 5 bytes used, an offset equal to the used size would append, but 6 would leave a gap.
    EXPECT_THROW(InsertIntoByteBuffer(buffer, 6, "x", 1), std::out_of_range);

    EraseFromByteBuffer(buffer, 1, 2);
    EXPECT_EQ(Contents(buffer), std::string("ad\0", 3));
    // The count is cut to what remains: only one byte follows offset 2, and its old place is
    // zeroed.
    EraseFromByteBuffer(buffer, 2, 10);
    EXPECT_EQ(Contents(buffer), "ad");
    EXPECT_EQ(buffer.data[2], 0);
    EXPECT_THROW(EraseFromByteBuffer(buffer, 3, 1), std::out_of_range);

    // The terminating zero is stored too, so two characters add three bytes.
    AppendStringToByteBuffer(buffer, "ef");
    EXPECT_EQ(Contents(buffer), std::string("adef\0", 5));
    RotateByteBufferRight(buffer, 2);
    EXPECT_EQ(Contents(buffer), std::string("f\0ade", 5));
    RotateByteBufferRight(buffer, 5);
    EXPECT_EQ(Contents(buffer), std::string("f\0ade", 5));
}

TEST(ByteBuffer, CopiesAssignmentsAndDetachedBlocks) {
    BYTE_BUFFER source;
    ReserveByteBuffer(source, 16);
    AppendToByteBuffer(source, "abcde", 5);
    EXPECT_EQ(source.capacity, 16U);

    const BYTE_BUFFER copy = CopyByteBuffer(source);
    EXPECT_EQ(Contents(copy), "abcde");
    EXPECT_EQ(copy.capacity, 5U);

    BYTE_BUFFER target;
    AppendToByteBuffer(target, "0123456789", 10);
    AssignByteBuffer(target, copy);
    EXPECT_EQ(Contents(target), "abcde");
    // Assignment keeps a block that is large enough and zeroes the tail, where the old digit 7
    // stood. From a source with capacity 16 it grows to 16, although 5 bytes would fit.
    EXPECT_EQ(target.capacity, 10U);
    EXPECT_EQ(target.data[7], 0);
    AssignByteBuffer(target, source);
    EXPECT_EQ(target.capacity, 16U);
    EXPECT_EQ(Contents(target), "abcde");

    const auto block = DetachByteBufferCopy(source);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.get()), 5), "abcde");
    EXPECT_EQ(CopyByteBuffer(BYTE_BUFFER{}).used, 0U);
}

} // namespace

} // namespace kv
