#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kv {

// A growable run of bytes: `used` bytes of `data` are in use, `capacity` are held.
struct BYTE_BUFFER {
    std::size_t used = 0;
    std::size_t capacity = 0;
    std::unique_ptr<std::uint8_t[]> data;
};

// Appends n bytes (zeros when bytes is null), growing the buffer to the larger
// of the need and twice its capacity; new space is zero-filled. Throws
// std::bad_alloc when it cannot grow. Returns the address of the appended bytes.
std::uint8_t* AppendToByteBuffer(BYTE_BUFFER& buffer, const void* bytes, std::size_t n);

// When 0 < n < used, moves the first n bytes behind the rest.
void RotateByteBuffer(BYTE_BUFFER& buffer, std::size_t n);

} // namespace kv
