#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace kv {

// Slots of one size carved from large blocks, for records made by the million
// (one heap allocation each would dominate a big import). Freed slots are
// reused; blocks stay until the pool goes. Any thread may allocate and free.
// Under the address sanitizer free slots are poisoned, so a record used or
// freed after it was freed is still reported.
class FIXED_SIZE_POOL {
public:
    explicit FIXED_SIZE_POOL(std::size_t slotSize);
    FIXED_SIZE_POOL(const FIXED_SIZE_POOL&) = delete;
    FIXED_SIZE_POOL& operator=(const FIXED_SIZE_POOL&) = delete;

    void* Allocate();
    void Release(void* slot);
    // The slots handed out and not yet released.
    std::size_t LiveCount() const;

private:
    struct FREE_SLOT {
        FREE_SLOT* next;
    };

    // Held for a few instructions at a time, and taken twice per tree node:
    // a flag spun on costs far less than a mutex.
    class LOCK {
    public:
        explicit LOCK(std::atomic_flag& busy);
        ~LOCK();
        LOCK(const LOCK&) = delete;
        LOCK& operator=(const LOCK&) = delete;

    private:
        std::atomic_flag& busy_;
    };

    std::byte* CarveSlot();

    const std::size_t slotSize_;
    mutable std::atomic_flag busy_;
    FREE_SLOT* free_ = nullptr;
    std::byte* cursor_ = nullptr;
    std::byte* blockEnd_ = nullptr;
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::size_t live_ = 0;
};

// The pool of records of type T, one per type. Never destroyed: records held
// by static objects may be freed during exit.
template <typename T>
FIXED_SIZE_POOL& PoolOf() {
    static auto* pool = new FIXED_SIZE_POOL(sizeof(T));
    return *pool;
}

// For T's class operator new and delete: records of T's own size come from
// its pool, those of derived classes from the heap.
template <typename T>
void* NewPooled(std::size_t size) {
    return size == sizeof(T) ? PoolOf<T>().Allocate() : ::operator new(size);
}

template <typename T>
void DeletePooled(void* record, std::size_t size) noexcept {
    if (size == sizeof(T)) {
        PoolOf<T>().Release(record);
    } else {
        ::operator delete(record);
    }
}

} // namespace kv
