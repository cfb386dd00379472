#include "foundation/files/regular_files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kv {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

} // namespace

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int OpenRegularFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    // Without waiting: a name swapped for a FIFO meanwhile opens at once and
    // is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

namespace {

// Below this a buffer is not worth a system call of its own.
constexpr std::size_t kPrefaultBytes = std::size_t{256} << 10;
// From this size on a whole file is mapped rather than read: fresh pages to
// read it into cost more than mapping and unmapping it.
constexpr std::size_t kMapBytes = std::size_t{64} << 10;

// Maps the whole pages of a fresh buffer in one call: faulting them in one
// by one as they are first written costs several times more.
void PrefaultBuffer(char* data, std::size_t size) {
#ifdef MADV_POPULATE_WRITE
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(page - 1);
    if (size >= kPrefaultBytes && end > start) {
        // Only a speed-up: a kernel without it faults the pages in as before.
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
    }
#else
    static_cast<void>(data);
    static_cast<void>(size);
#endif
}

// Fills data with up to size bytes from the open file's current position;
// the count read, or nothing when a read fails.
std::optional<std::size_t> ReadInto(int fd, char* data, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(fd, data + filled, size - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

// Up to size bytes from the open file's current position; nothing when a
// read fails.
std::optional<std::string> ReadUpTo(int fd, std::uint64_t size) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    PrefaultBuffer(bytes.data(), bytes.capacity());
    bytes.resize(static_cast<std::size_t>(size));
    const std::optional<std::size_t> filled = ReadInto(fd, bytes.data(), bytes.size());
    if (!filled) {
        return std::nullopt;
    }
    bytes.resize(*filled);
    return bytes;
}

// The open file's size when it is no larger than maxBytes.
std::optional<std::uint64_t> SizeWithin(int fd, std::uint64_t maxBytes) {
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

} // namespace

FILE_BYTES::FILE_BYTES(std::string_view bytes)
    : data_(std::make_unique_for_overwrite<char[]>(bytes.size())), size_(bytes.size()) {
    std::copy(bytes.begin(), bytes.end(), data_.get());
}

// The size when it was opened: a file growing meanwhile is read that far.
std::optional<std::string> ReadRegularFile(const std::string& path, std::uint64_t maxBytes) {
    const FileDescriptor file(OpenRegularFile(path));
    const std::optional<std::uint64_t> size = SizeWithin(file.Get(), maxBytes);
    return size ? ReadUpTo(file.Get(), *size) : std::nullopt;
}

std::optional<FILE_BYTES> ReadRegularFileBytes(const std::string& path, std::uint64_t maxBytes) {
    const FileDescriptor file(OpenRegularFile(path));
    const std::optional<std::uint64_t> size = SizeWithin(file.Get(), maxBytes);
    if (!size) {
        return std::nullopt;
    }
    if (*size >= kMapBytes) {
        MAPPED_FILE mapped(file.Get(), static_cast<std::size_t>(*size));
        if (mapped.Mapped()) {
            return FILE_BYTES(std::move(mapped));
        }
    }
    auto data = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(*size));
    PrefaultBuffer(data.get(), static_cast<std::size_t>(*size));
    const std::optional<std::size_t> filled =
        ReadInto(file.Get(), data.get(), static_cast<std::size_t>(*size));
    if (!filled) {
        return std::nullopt;
    }
    return FILE_BYTES(std::move(data), *filled);
}

std::optional<std::string> ReadRegularFileHead(const std::string& path, std::uint64_t count,
                                               std::uint64_t& fileSize) {
    const FileDescriptor file(OpenRegularFile(path));
    struct stat info {};
    if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0) {
        return std::nullopt;
    }
    fileSize = static_cast<std::uint64_t>(info.st_size);
    return ReadUpTo(file.Get(), std::min(count, fileSize));
}

} // namespace kv
