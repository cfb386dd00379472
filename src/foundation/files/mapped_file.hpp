#pragma once

#include <cstddef>
#include <string_view>

namespace kv {

// A regular file's first bytes mapped read-only from the page cache: large
// files are read without copying them into fresh pages, which costs far more
// than the read itself. Another program may shorten the file while it is
// mapped; the pages past its new end then read as zeros instead of stopping
// this program with SIGBUS, as a read racing the same change would have seen
// the file cut short.
class MAPPED_FILE {
public:
    MAPPED_FILE() = default;
    // Maps size bytes of the open file; empty (View() of no bytes) when the
    // file cannot be mapped or all guarded mappings are in use, so that the
    // caller reads it instead.
    MAPPED_FILE(int fd, std::size_t size);
    MAPPED_FILE(MAPPED_FILE&& other) noexcept;
    MAPPED_FILE& operator=(MAPPED_FILE&& other) noexcept;
    MAPPED_FILE(const MAPPED_FILE&) = delete;
    MAPPED_FILE& operator=(const MAPPED_FILE&) = delete;
    ~MAPPED_FILE();

    bool Mapped() const { return data_ != nullptr; }
    std::string_view View() const { return {data_, size_}; }

private:
    void Unmap();

    const char* data_ = nullptr;
    std::size_t size_ = 0;
    int slot_ = -1;
};

} // namespace kv
