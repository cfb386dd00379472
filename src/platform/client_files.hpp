#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace kv::platform {

// A file another process of the user holds open (a memfd or a shared-memory
// object), reached through its descriptor under /proc. Only a regular file
// of at least the size asked for opens; writes go through pwrite, never a
// mapping, so a client that shrinks the file meanwhile cannot crash us.
// Nothing of it is kept once the object goes.
class CLIENT_FILE {
public:
    // Null when the descriptor does not exist, is no regular file, is
    // smaller than minimumSize or cannot be opened for writing.
    static std::unique_ptr<CLIENT_FILE> Open(std::int64_t processId, std::int64_t descriptor,
                                             std::uint64_t minimumSize);
    ~CLIENT_FILE();
    CLIENT_FILE(const CLIENT_FILE&) = delete;
    CLIENT_FILE& operator=(const CLIENT_FILE&) = delete;

    // All the bytes at the offset; false when any could not be written.
    bool WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);

private:
    explicit CLIENT_FILE(int descriptor) : descriptor_(descriptor) {}
    int descriptor_;
};

} // namespace kv::platform
