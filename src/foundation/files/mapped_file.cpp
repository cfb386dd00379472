#include "foundation/files/mapped_file.hpp"

#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace kv {

namespace {

// The live mappings the SIGBUS handler may zero-fill: [start, end), matched
// while start is not 0. The handler only reads them, so they are lock-free
// atomics; taken marks a range held by a mapping.
struct GUARDED_RANGE {
    std::atomic<bool> taken{false};
    std::atomic<std::uintptr_t> start{0};
    std::atomic<std::uintptr_t> end{0};
};

constexpr std::size_t kGuardedRanges = 16;

// The handler's state is constant-initialised or set before the handler is
// installed: a signal handler must not run a lazy initialisation.
constinit std::array<GUARDED_RANGE, kGuardedRanges> g_guardedRanges{};
constinit struct sigaction g_previousBusAction {};
constinit std::uintptr_t g_pageSize = 0;

// Zero pages over the rest of a guarded mapping the fault lies in; false when
// the fault is not in one.
bool ZeroFillCutMapping(std::uintptr_t address) {
    for (GUARDED_RANGE& range : g_guardedRanges) {
        const std::uintptr_t start = range.start.load(std::memory_order_acquire);
        const std::uintptr_t end = range.end.load(std::memory_order_acquire);
        if (start == 0 || address < start || address >= end) {
            continue;
        }
        const std::uintptr_t page = address & ~(g_pageSize - 1);
        return ::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED;
    }
    return false;
}

void OnBusError(int signal, siginfo_t* info, void* context) {
    if (ZeroFillCutMapping(reinterpret_cast<std::uintptr_t>(info->si_addr))) {
        return;
    }
    // Not ours: the handler before ours takes it, or the default ends the
    // program when the faulting access runs again.
    const struct sigaction& previous = g_previousBusAction;
    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
        previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
    } else {
        ::signal(SIGBUS, SIG_DFL);
    }
}

bool InstallBusHandler() {
    g_pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGBUS, &action, &g_previousBusAction) == 0;
}

// A free guarded range taken for [start, end); -1 when none is free.
int GuardRange(std::uintptr_t start, std::uintptr_t end) {
    static const bool installed = InstallBusHandler();
    if (!installed) {
        return -1;
    }
    std::array<GUARDED_RANGE, kGuardedRanges>& ranges = g_guardedRanges;
    for (std::size_t slot = 0; slot < ranges.size(); ++slot) {
        if (!ranges[slot].taken.exchange(true, std::memory_order_acquire)) {
            // The end first: the handler matches a range once its start is set.
            ranges[slot].end.store(end, std::memory_order_release);
            ranges[slot].start.store(start, std::memory_order_release);
            return static_cast<int>(slot);
        }
    }
    return -1;
}

void ReleaseRange(int slot) {
    GUARDED_RANGE& range = g_guardedRanges[static_cast<std::size_t>(slot)];
    range.start.store(0, std::memory_order_release);
    range.end.store(0, std::memory_order_release);
    range.taken.store(false, std::memory_order_release);
}

} // namespace

MAPPED_FILE::MAPPED_FILE(int fd, std::size_t size) {
    if (fd < 0 || size == 0) {
        return;
    }
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (mapped == MAP_FAILED) {
        return;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    slot_ = GuardRange(start, start + size);
    if (slot_ < 0) {
        ::munmap(mapped, size);
        return;
    }
    data_ = static_cast<const char*>(mapped);
    size_ = size;
}

MAPPED_FILE::MAPPED_FILE(MAPPED_FILE&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      slot_(std::exchange(other.slot_, -1)) {}

MAPPED_FILE& MAPPED_FILE::operator=(MAPPED_FILE&& other) noexcept {
    if (this != &other) {
        Unmap();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        slot_ = std::exchange(other.slot_, -1);
    }
    return *this;
}

MAPPED_FILE::~MAPPED_FILE() {
    Unmap();
}

void MAPPED_FILE::Unmap() {
    if (data_ == nullptr) {
        return;
    }
    // Unguarded before unmapped, so that the handler never fills a range the
    // program has given back.
    ReleaseRange(slot_);
    ::munmap(const_cast<char*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
    slot_ = -1;
}

} // namespace kv
