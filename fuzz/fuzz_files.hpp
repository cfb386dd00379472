#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

// The targets that read whole files write each input into a folder of their
// own, removed when the process ends. The folder is in memory where the
// machine offers it: the saves sync every file they write, which on a disk
// costs more than the load being fuzzed.
namespace kv::fuzz {

inline std::filesystem::path ScratchRoot() {
    const std::filesystem::path memory("/dev/shm");
    std::error_code ignored;
    if (std::filesystem::is_directory(memory, ignored) && access(memory.c_str(), W_OK) == 0) {
        return memory;
    }
    return std::filesystem::temp_directory_path();
}

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& target)
        : folder_(ScratchRoot() / ("kv_" + target + "_fuzz_" + std::to_string(getpid()))) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    // The input as the file name, which replaces what the last input left.
    std::string Put(const std::string& name, const std::uint8_t* data, std::size_t size) const {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return path;
    }

private:
    std::filesystem::path folder_;
};

inline std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    return read.str();
}

} // namespace kv::fuzz
