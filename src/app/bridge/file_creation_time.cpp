/*
 * Asks statx for a file's birth and change times together and formats the one available as local
 * time.
 */
#include "app/bridge/file_creation_time.hpp"

#include <array>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace kv::bridge {

std::string GetFileCreationTime(const std::string& path) {
    struct statx info {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &info) != 0) {
        return {};
    }
    // The call can succeed without a birth time, so the returned mask, not the return value, tells
    // whether stx_btime was filled in.
    const bool born = (info.stx_mask & STATX_BTIME) != 0;
    const std::time_t seconds =
        static_cast<std::time_t>(born ? info.stx_btime.tv_sec : info.stx_mtime.tv_sec);
    std::tm local{};
    std::array<char, 32> text{};
    if (localtime_r(&seconds, &local) == nullptr ||
        std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S", &local) == 0) {
        return {};
    }
    return text.data();
}

} // namespace kv::bridge
