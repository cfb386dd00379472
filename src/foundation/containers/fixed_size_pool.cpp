#include "foundation/containers/fixed_size_pool.hpp"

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

constexpr std::size_t RoundToSlotAlignment(std::size_t size) {
    constexpr std::size_t align = alignof(std::max_align_t);
    return (size + align - 1) / align * align;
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

void* FIXED_SIZE_POOL::Allocate() {
    const LOCK lock(busy_);
    std::byte* slot = nullptr;
    if (free_ != nullptr) {
        slot = reinterpret_cast<std::byte*>(free_);
        KV_UNPOISON(slot, slotSize_);
        free_ = free_->next;
    } else {
        slot = CarveSlot();
        KV_UNPOISON(slot, slotSize_);
    }
    ++live_;
    return slot;
}

void FIXED_SIZE_POOL::Release(void* slot) {
    if (slot == nullptr) {
        return;
    }
    const LOCK lock(busy_);
    auto* link = static_cast<FREE_SLOT*>(slot);
    link->next = free_;
    free_ = link;
    KV_POISON(slot, slotSize_);
    --live_;
}

std::size_t FIXED_SIZE_POOL::LiveCount() const {
    const LOCK lock(busy_);
    return live_;
}

} // namespace kv
