/*
 * Grows, edits and copies byte buffers. Insertions and appends first compute the new size, then
 * reserve, then fill, and raise the used count last, so a failed allocation leaves the buffer as
 * it was. The functions keep the bytes between the used count and the capacity zero. An address
 * handed out by an append or insert is valid until the storage is next replaced.
 */
#include "foundation/containers/byte_buffer.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace kv {

namespace {

std::size_t GrownSize(const BYTE_BUFFER& buffer, std::size_t n) {
    // Compared by subtraction, because the sum itself could wrap around.
    if (n > SIZE_MAX - buffer.used) {
        throw std::bad_alloc();
    }
    return buffer.used + n;
}

void CheckPosition(const BYTE_BUFFER& buffer, std::size_t position) {
    if (position > buffer.used) {
        throw std::out_of_range("byte buffer position");
    }
}

void FillBytes(std::uint8_t* target, const void* bytes, std::size_t n) {
    // An empty buffer may have no storage, so a null target must not reach memcpy or memset.
    if (n == 0) {
        return;
    }
    if (bytes != nullptr) {
        std::memcpy(target, bytes, n);
    } else {
        std::memset(target, 0, n);
    }
}

} // namespace

void ReserveByteBuffer(BYTE_BUFFER& buffer, std::size_t n) {
    if (n <= buffer.capacity) {
        return;
    }
    // Doubling keeps repeated appends cheap: from a capacity of 100, a need of 120 gives 200 and a
    // need of 500 gives 500.
    const std::size_t doubled = buffer.capacity > SIZE_MAX / 2 ? SIZE_MAX : buffer.capacity * 2;
    const std::size_t capacity = std::max(n, doubled);
    auto data = std::make_unique<std::uint8_t[]>(capacity);
    if (buffer.used != 0) {
        std::memcpy(data.get(), buffer.data.get(), buffer.used);
    }
    buffer.data = std::move(data);
    buffer.capacity = capacity;
}

// The source must not lie in the buffer itself, whose storage may be replaced before the copy.
std::uint8_t* AppendToByteBuffer(BYTE_BUFFER& buffer, const void* bytes, std::size_t n) {
    const std::size_t need = GrownSize(buffer, n);
    ReserveByteBuffer(buffer, need);
    std::uint8_t* appended = buffer.data.get() + buffer.used;
    FillBytes(appended, bytes, n);
    buffer.used = need;
    return appended;
}

std::uint8_t* AppendStringToByteBuffer(BYTE_BUFFER& buffer, std::string_view text) {
    // Appends zeros for the text and one byte more, then copies the text over them; the last zero
    // remains as the NUL.
    std::uint8_t* appended = AppendToByteBuffer(buffer, nullptr, text.size() + 1);
    FillBytes(appended, text.data(), text.size());
    return appended;
}

std::uint8_t* InsertIntoByteBuffer(BYTE_BUFFER& buffer, std::size_t position, const void* bytes,
                                   std::size_t n) {
    CheckPosition(buffer, position);
    const std::size_t need = GrownSize(buffer, n);
    ReserveByteBuffer(buffer, need);
    std::uint8_t* inserted = buffer.data.get() + position;
    if (n != 0) {
        // The ranges may overlap, hence memmove: with 10 bytes used, inserting 3 at position 4
        // moves bytes 4 to 9 to 7 to 12.
        std::memmove(inserted + n, inserted, buffer.used - position);
    }
    FillBytes(inserted, bytes, n);
    buffer.used = need;
    return inserted;
}

void EraseFromByteBuffer(BYTE_BUFFER& buffer, std::size_t position, std::size_t n) {
    CheckPosition(buffer, position);
    n = std::min(n, buffer.used - position);
    if (n == 0) {
        return;
    }
    std::uint8_t* erased = buffer.data.get() + position;
    std::memmove(erased, erased + n, buffer.used - position - n);
    buffer.used -= n;
    // Clears the vacated tail, so that the space past the used bytes stays zero.
    std::memset(buffer.data.get() + buffer.used, 0, n);
}

void RotateByteBuffer(BYTE_BUFFER& buffer, std::size_t n) {
    if (n > 0 && n < buffer.used) {
        std::uint8_t* data = buffer.data.get();
        std::rotate(data, data + n, data + buffer.used);
    }
}

void RotateByteBufferRight(BYTE_BUFFER& buffer, std::size_t n) {
    if (n > 0 && n < buffer.used) {
        // Turning right by n is turning left by the rest: abcde with n = 2 turns left by 3 and
        // gives deabc.
        RotateByteBuffer(buffer, buffer.used - n);
    }
}

BYTE_BUFFER CopyByteBuffer(const BYTE_BUFFER& other) {
    BYTE_BUFFER copy;
    AppendToByteBuffer(copy, other.data.get(), other.used);
    return copy;
}

void AssignByteBuffer(BYTE_BUFFER& buffer, const BYTE_BUFFER& other) {
    if (other.capacity > buffer.capacity) {
        buffer.data = std::make_unique<std::uint8_t[]>(other.capacity);
        buffer.capacity = other.capacity;
    } else if (buffer.used > other.used) {
        // The storage is reused, so what the longer old content leaves behind the new is cleared.
        std::memset(buffer.data.get() + other.used, 0, buffer.used - other.used);
    }
    FillBytes(buffer.data.get(), other.data.get(), other.used);
    buffer.used = other.used;
}

// The block does not carry its length; the caller has to take that from the buffer's used count.
std::unique_ptr<std::uint8_t[]> DetachByteBufferCopy(const BYTE_BUFFER& buffer) {
    auto block = std::make_unique<std::uint8_t[]>(buffer.used);
    FillBytes(block.get(), buffer.data.get(), buffer.used);
    return block;
}

} // namespace kv
