#include "foundation/containers/byte_buffer.hpp"

#include <algorithm>
#include <cstring>
#include <new>

namespace kv {

std::uint8_t* AppendToByteBuffer(BYTE_BUFFER& buffer, const void* bytes, std::size_t n) {
    if (n > SIZE_MAX - buffer.used) {
        throw std::bad_alloc();
    }
    const std::size_t need = buffer.used + n;
    if (need > buffer.capacity) {
        const std::size_t doubled = buffer.capacity > SIZE_MAX / 2 ? SIZE_MAX : buffer.capacity * 2;
        const std::size_t capacity = std::max(need, doubled);
        auto data = std::make_unique<std::uint8_t[]>(capacity);
        if (buffer.used != 0) {
            std::memcpy(data.get(), buffer.data.get(), buffer.used);
        }
        buffer.data = std::move(data);
        buffer.capacity = capacity;
    }
    std::uint8_t* appended = buffer.data.get() + buffer.used;
    if (n != 0) {
        if (bytes != nullptr) {
            std::memcpy(appended, bytes, n);
        } else {
            std::memset(appended, 0, n);
        }
    }
    buffer.used = need;
    return appended;
}

void RotateByteBuffer(BYTE_BUFFER& buffer, std::size_t n) {
    if (n > 0 && n < buffer.used) {
        std::uint8_t* data = buffer.data.get();
        std::rotate(data, data + n, data + buffer.used);
    }
}

} // namespace kv
