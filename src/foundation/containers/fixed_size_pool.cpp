#include "foundation/containers/fixed_size_pool.hpp"

#include <array>
#include <thread>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KV_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define KV_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define KV_POISON(address, size) ((void)(address), (void)(size))
#define KV_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace kv {

namespace {

constexpr std::size_t kPoolBlockBytes = std::size_t{1} << 16;
// Slots a thread takes from the pool, or gives back to it, at a time.
constexpr std::size_t kCacheBatch = 256;
// Pools a thread keeps slots of; the allocations of others take the lock.
constexpr std::size_t kCachedPools = 8;

constexpr std::size_t RoundToSlotAlignment(std::size_t size) {
    constexpr std::size_t align = alignof(std::max_align_t);
    return (size + align - 1) / align * align;
}

using FREE_SLOT = FIXED_SIZE_POOL::FREE_SLOT;
using THREAD_CACHE = FIXED_SIZE_POOL::THREAD_CACHE;

// Free slots are poisoned, their links included.
FREE_SLOT* LinkOf(FREE_SLOT* slot) {
    KV_UNPOISON(slot, sizeof(FREE_SLOT));
    FREE_SLOT* next = slot->next;
    KV_POISON(slot, sizeof(FREE_SLOT));
    return next;
}

void SetLink(FREE_SLOT* slot, FREE_SLOT* next) {
    KV_UNPOISON(slot, sizeof(FREE_SLOT));
    slot->next = next;
    KV_POISON(slot, sizeof(FREE_SLOT));
}

// The pool the thread used last and its cache, read before anything else;
// trivial, so that no access pays for a guard, and still there while other
// thread-local objects are destroyed.
constinit thread_local const FIXED_SIZE_POOL* t_lastPool = nullptr;
constinit thread_local THREAD_CACHE* t_lastCache = nullptr;
// Set once the thread's caches are gone: what is freed after them, by other
// thread-local objects, takes the lock.
constinit thread_local bool t_cachesGone = false;

struct THREAD_CACHES {
    std::array<THREAD_CACHE, kCachedPools> caches{};

    THREAD_CACHES() = default;
    THREAD_CACHES(const THREAD_CACHES&) = delete;
    THREAD_CACHES& operator=(const THREAD_CACHES&) = delete;
    ~THREAD_CACHES() {
        t_cachesGone = true;
        t_lastPool = nullptr;
        t_lastCache = nullptr;
        for (THREAD_CACHE& cache : caches) {
            if (cache.pool != nullptr) {
                cache.pool->TakeBack(cache);
            }
        }
    }
};

thread_local THREAD_CACHES t_caches;

THREAD_CACHE* FindCache(const FIXED_SIZE_POOL* pool) {
    if (t_cachesGone) {
        return nullptr;
    }
    for (THREAD_CACHE& cache : t_caches.caches) {
        if (cache.pool == pool) {
            return &cache;
        }
    }
    return nullptr;
}

// The thread's cache of the pool, made on first use; none when the thread
// already keeps as many pools as it may, or its caches are gone.
THREAD_CACHE* CacheOf(FIXED_SIZE_POOL* pool) {
    if (pool == t_lastPool) {
        return t_lastCache;
    }
    THREAD_CACHE* cache = FindCache(pool);
    if (cache == nullptr && pool != nullptr) {
        cache = FindCache(nullptr);
        if (cache != nullptr) {
            cache->pool = pool;
        }
    }
    if (cache != nullptr) {
        t_lastPool = pool;
        t_lastCache = cache;
    }
    return cache;
}

} // namespace

FIXED_SIZE_POOL::LOCK::LOCK(std::atomic_flag& busy) : busy_(busy) {
    while (busy_.test_and_set(std::memory_order_acquire)) {
        std::this_thread::yield();
    }
}

FIXED_SIZE_POOL::LOCK::~LOCK() {
    busy_.clear(std::memory_order_release);
}

FIXED_SIZE_POOL::FIXED_SIZE_POOL(std::size_t slotSize)
    : slotSize_(RoundToSlotAlignment(slotSize < sizeof(FREE_SLOT) ? sizeof(FREE_SLOT) : slotSize)) {
}

FIXED_SIZE_POOL::~FIXED_SIZE_POOL() {
    if (t_lastPool == this) {
        t_lastPool = nullptr;
        t_lastCache = nullptr;
    }
    if (THREAD_CACHE* cache = FindCache(this)) {
        *cache = THREAD_CACHE{};
    }
}

// Called with the lock held.
std::byte* FIXED_SIZE_POOL::CarveSlot() {
    if (cursor_ == blockEnd_) {
        const std::size_t bytes = kPoolBlockBytes / slotSize_ * slotSize_;
        blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(bytes));
        cursor_ = blocks_.back().get();
        blockEnd_ = cursor_ + bytes;
        KV_POISON(cursor_, bytes);
    }
    return std::exchange(cursor_, cursor_ + slotSize_);
}

// A batch given back first, then loose freed slots, so that freed slots are
// reused before new ones are carved.
FIXED_SIZE_POOL::FREE_SLOT* FIXED_SIZE_POOL::TakeBatch() {
    const LOCK lock(busy_);
    outside_ += kCacheBatch;
    if (!batches_.empty()) {
        FREE_SLOT* batch = batches_.back();
        batches_.pop_back();
        return batch;
    }
    FREE_SLOT* batch = nullptr;
    for (std::size_t i = 0; i < kCacheBatch; ++i) {
        FREE_SLOT* slot = free_;
        if (slot != nullptr) {
            free_ = LinkOf(slot);
        } else {
            slot = reinterpret_cast<FREE_SLOT*>(CarveSlot());
        }
        SetLink(slot, batch);
        batch = slot;
    }
    return batch;
}

void FIXED_SIZE_POOL::GiveBatch(FREE_SLOT* batch) {
    const LOCK lock(busy_);
    batches_.push_back(batch);
    outside_ -= kCacheBatch;
}

void FIXED_SIZE_POOL::GiveChain(FREE_SLOT* chain, std::size_t count) {
    if (chain == nullptr) {
        return;
    }
    FREE_SLOT* last = chain;
    for (FREE_SLOT* next = LinkOf(last); next != nullptr; next = LinkOf(last)) {
        last = next;
    }
    const LOCK lock(busy_);
    SetLink(last, free_);
    free_ = chain;
    outside_ -= count;
}

void FIXED_SIZE_POOL::TakeBack(THREAD_CACHE& cache) {
    GiveChain(cache.free, cache.count);
    GiveChain(cache.spare, cache.spare != nullptr ? kCacheBatch : 0);
    cache = THREAD_CACHE{};
}

void* FIXED_SIZE_POOL::Allocate() {
    THREAD_CACHE* cache = CacheOf(this);
    if (cache == nullptr) {
        const LOCK lock(busy_);
        FREE_SLOT* slot = free_;
        if (slot != nullptr) {
            free_ = LinkOf(slot);
        } else {
            slot = reinterpret_cast<FREE_SLOT*>(CarveSlot());
        }
        ++outside_;
        KV_UNPOISON(slot, slotSize_);
        return slot;
    }
    if (cache->free == nullptr) {
        cache->free = cache->spare != nullptr ? std::exchange(cache->spare, nullptr) : TakeBatch();
        cache->count = kCacheBatch;
    }
    FREE_SLOT* slot = cache->free;
    cache->free = LinkOf(slot);
    --cache->count;
    KV_UNPOISON(slot, slotSize_);
    return slot;
}

void FIXED_SIZE_POOL::Release(void* slot) {
    if (slot == nullptr) {
        return;
    }
    auto* link = static_cast<FREE_SLOT*>(slot);
    THREAD_CACHE* cache = CacheOf(this);
    if (cache == nullptr) {
        const LOCK lock(busy_);
        link->next = free_;
        free_ = link;
        KV_POISON(slot, slotSize_);
        --outside_;
        return;
    }
    // A slot released twice is poisoned already: the sanitizer reports this.
    link->next = cache->free;
    cache->free = link;
    ++cache->count;
    KV_POISON(slot, slotSize_);
    if (cache->count == kCacheBatch) {
        if (cache->spare != nullptr) {
            GiveBatch(cache->spare);
        }
        cache->spare = std::exchange(cache->free, nullptr);
        cache->count = 0;
    }
}

std::size_t FIXED_SIZE_POOL::LiveCount() const {
    const THREAD_CACHE* cache = FindCache(this);
    const std::size_t cached =
        cache != nullptr ? cache->count + (cache->spare != nullptr ? kCacheBatch : 0) : 0;
    const LOCK lock(busy_);
    return outside_ - cached;
}

} // namespace kv
