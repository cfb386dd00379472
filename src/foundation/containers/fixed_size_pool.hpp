#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace kv {

// Slots of one size carved from large blocks, for records made by the million
// (one heap allocation each would dominate a big import). Freed slots are
// reused; blocks stay until the pool goes. Any thread may allocate and free:
// each keeps up to two batches of free slots of its own, taken and given
// back whole under the lock, and all of them when the thread ends, so threads
// that allocate together seldom meet at the lock. A pool outlives the threads that
// use it. Under the address sanitizer free slots are poisoned, so a record
// used or freed after it was freed is still reported.
class FIXED_SIZE_POOL {
public:
    explicit FIXED_SIZE_POOL(std::size_t slotSize);
    FIXED_SIZE_POOL(const FIXED_SIZE_POOL&) = delete;
    FIXED_SIZE_POOL& operator=(const FIXED_SIZE_POOL&) = delete;
    ~FIXED_SIZE_POOL();

    void* Allocate();
    void Release(void* slot);
    // The slots handed out and not yet released; exact while no other
    // thread holds free slots of the pool.
    std::size_t LiveCount() const;

    struct FREE_SLOT {
        FREE_SLOT* next;
    };
    // A thread's own free slots of one pool: the chain it takes from and
    // adds to, and a full batch in reserve.
    struct THREAD_CACHE {
        FIXED_SIZE_POOL* pool = nullptr;
        FREE_SLOT* free = nullptr;
        std::size_t count = 0;
        FREE_SLOT* spare = nullptr;
    };

    // Gives the pool all the cache's slots; the cache is then empty.
    void TakeBack(THREAD_CACHE& cache);

private:
    // Held for a few instructions at a time: a flag spun on costs far less
    // than a mutex.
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
    FREE_SLOT* TakeBatch();
    void GiveBatch(FREE_SLOT* batch);
    void GiveChain(FREE_SLOT* chain, std::size_t count);

    const std::size_t slotSize_;
    mutable std::atomic_flag busy_;
    FREE_SLOT* free_ = nullptr;
    // Chains of exactly one batch each, given back by threads.
    std::vector<FREE_SLOT*> batches_;
    std::byte* cursor_ = nullptr;
    std::byte* blockEnd_ = nullptr;
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    // Slots outside the pool's own free list: handed out, or free in a
    // thread's cache.
    std::size_t outside_ = 0;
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
