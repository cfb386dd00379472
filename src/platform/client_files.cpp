/*
 * Writes into a file that another process holds open, reached through that process's descriptor
 * entry under /proc. Open returns an object only for a regular file of at least the size asked
 * for; the object then owns its own descriptor and closes it when destroyed.
 */
#include "platform/client_files.hpp"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::platform {

std::unique_ptr<CLIENT_FILE> CLIENT_FILE::Open(std::int64_t processId, std::int64_t descriptor,
                                               std::uint64_t minimumSize) {
    if (processId <= 0 || descriptor < 0) {
        return nullptr;
    }
    // Process 812 with descriptor 5 gives "/proc/812/fd/5".
    const std::string path =
        "/proc/" + std::to_string(processId) + "/fd/" + std::to_string(descriptor);
    // Non-blocking, so that a FIFO without a reader refuses at once instead of
    // waiting; no controlling terminal from a terminal's descriptor.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return nullptr;
    }
    // Tested on the opened descriptor, not the path, so the file examined is the one written.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<std::uint64_t>(info.st_size) < minimumSize) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<CLIENT_FILE>(new CLIENT_FILE(fd));
}

CLIENT_FILE::~CLIENT_FILE() {
    ::close(descriptor_);
}

bool CLIENT_FILE::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // pwrite may take fewer bytes than offered: after 60 of 100, the next round writes 40 at
        // offset + 60.
        const ssize_t written = ::pwrite(descriptor_, bytes.data() + done, bytes.size() - done,
                                         static_cast<off_t>(offset + done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // Zero counts as failure too, or the loop might never end.
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace kv::platform
