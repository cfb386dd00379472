#pragma once

#include "foundation/files/mapped_file.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kv {

// Reading files named from outside (the user, a job file, a folder). A path
// that is no regular file (a folder, a FIFO, a device, a socket) is refused
// before it is opened and again once it is open, so that nothing waits on a
// pipe nobody writes or reads a device that never ends, even when the name
// is swapped in between.

// True when the path (symlinks followed) names a regular file.
bool IsRegularFile(const std::string& path);
// A read-only, close-on-exec descriptor of the regular file; -1 (errno
// telling why, EINVAL for a file of another kind) otherwise.
int OpenRegularFile(const std::string& path);
// The whole regular file in one read; nothing when it is no regular file,
// cannot be read or is larger than maxBytes.
std::optional<std::string>
ReadRegularFile(const std::string& path,
                std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());
// A whole file's bytes in a buffer of their own, written only by the read
// (a string would be filled with zeros first), or mapped when the file is
// large: large files are read often.
class FILE_BYTES {
public:
    FILE_BYTES() = default;
    // A copy of bytes that come from elsewhere than a file.
    explicit FILE_BYTES(std::string_view bytes);
    FILE_BYTES(std::unique_ptr<char[]> data, std::size_t size)
        : data_(std::move(data)), size_(size) {}
    explicit FILE_BYTES(MAPPED_FILE mapped) : mapped_(std::move(mapped)) {}

    std::string_view View() const {
        return mapped_.Mapped() ? mapped_.View() : std::string_view(data_.get(), size_);
    }

private:
    std::unique_ptr<char[]> data_{};
    std::size_t size_ = 0;
    MAPPED_FILE mapped_;
};
// The whole regular file as ReadRegularFile reads it, into a FILE_BYTES.
std::optional<FILE_BYTES>
ReadRegularFileBytes(const std::string& path,
                     std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());
// The first count bytes of the regular file (all of a shorter one), with the
// file's size; nothing when it is no regular file or cannot be read.
std::optional<std::string> ReadRegularFileHead(const std::string& path, std::uint64_t count,
                                               std::uint64_t& fileSize);

} // namespace kv
