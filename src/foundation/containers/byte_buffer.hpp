#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace kv {

// A growable run of bytes: `used` bytes of `data` are in use, `capacity` are held.
struct BYTE_BUFFER {
    std::size_t used = 0;
    std::size_t capacity = 0;
    std::unique_ptr<std::uint8_t[]> data;
};

// When n exceeds the capacity, grows it to the larger of n and twice the
// capacity; new space is zero-filled. Throws std::bad_alloc when it cannot.
void ReserveByteBuffer(BYTE_BUFFER& buffer, std::size_t n);

// Appends n bytes (zeros when bytes is null), growing as ReserveByteBuffer.
// Returns the address of the appended bytes.
std::uint8_t* AppendToByteBuffer(BYTE_BUFFER& buffer, const void* bytes, std::size_t n);
// The text and its terminating NUL.
std::uint8_t* AppendStringToByteBuffer(BYTE_BUFFER& buffer, std::string_view text);
// Moves the bytes from position on up by n and puts n bytes (zeros when bytes
// is null) there. A position beyond the used bytes throws std::out_of_range.
std::uint8_t* InsertIntoByteBuffer(BYTE_BUFFER& buffer, std::size_t position, const void* bytes,
                                   std::size_t n);
// Removes up to n bytes from position on; the bytes behind move down. A
// position beyond the used bytes throws std::out_of_range.
void EraseFromByteBuffer(BYTE_BUFFER& buffer, std::size_t position, std::size_t n);

// When 0 < n < used, moves the first n bytes behind the rest.
void RotateByteBuffer(BYTE_BUFFER& buffer, std::size_t n);
// When 0 < n < used, moves the last n bytes in front of the rest.
void RotateByteBufferRight(BYTE_BUFFER& buffer, std::size_t n);

// A buffer holding the other's bytes, its capacity their count.
BYTE_BUFFER CopyByteBuffer(const BYTE_BUFFER& other);
// Takes the other's bytes; reallocates only when the other's capacity is larger.
void AssignByteBuffer(BYTE_BUFFER& buffer, const BYTE_BUFFER& other);
// A block of its own holding the used bytes.
std::unique_ptr<std::uint8_t[]> DetachByteBufferCopy(const BYTE_BUFFER& buffer);

} // namespace kv
