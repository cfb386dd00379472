/*
 * Keeps round-ended trace outlines per thread, so that equal draws can be copied instead of built
 * again. The innermost open scope, found through a thread-local pointer, owns the map; lookups and
 * inserts go through it and do nothing when no scope is open. After a null lookup the outline has
 * to be built and may then be handed over for later draws.
 */
#include "geometry/polygon/trace_outline_memo.hpp"

#include <cstddef>
#include <unordered_map>

namespace kv {

namespace {

// A layer of millions of distinct draws would otherwise hold a second copy
// of all their outlines.
constexpr std::size_t kMostRemembered = std::size_t{1} << 16;

std::uint64_t KeyBits(const ROUND_TRACE_KEY& key) {
    return (std::uint64_t{static_cast<std::uint32_t>(key.dx)} << 32U) ^
           static_cast<std::uint32_t>(key.dy) ^ (std::uint64_t{key.width} * 0x9E3779B97F4A7C15ULL);
}

struct KEY_HASH {
    std::size_t operator()(const ROUND_TRACE_KEY& key) const {
        // Multiplying carries differences only upwards, so the shift brings high bits back down
        // into the low ones.
        std::uint64_t h = KeyBits(key) * 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 31U;
        return static_cast<std::size_t>(h);
    }
};

struct KEY_EQUAL {
    bool operator()(const ROUND_TRACE_KEY& a, const ROUND_TRACE_KEY& b) const {
        return a.dx == b.dx && a.dy == b.dy && a.width == b.width;
    }
};

} // namespace

struct TRACE_OUTLINE_MEMO_SCOPE::MEMO {
    std::unordered_map<ROUND_TRACE_KEY, lPOLY, KEY_HASH, KEY_EQUAL> outlines;
};

namespace {

constinit thread_local TRACE_OUTLINE_MEMO_SCOPE* g_traceMemoScope = nullptr;

} // namespace

TRACE_OUTLINE_MEMO_SCOPE::TRACE_OUTLINE_MEMO_SCOPE() : outer_(g_traceMemoScope) {
    g_traceMemoScope = this;
}

TRACE_OUTLINE_MEMO_SCOPE::~TRACE_OUTLINE_MEMO_SCOPE() {
    // Scopes must close in reverse order of opening, on the thread that opened them, or this would
    // restore the wrong scope.
    g_traceMemoScope = outer_;
}

TRACE_OUTLINE_MEMO_SCOPE::MEMO& TRACE_OUTLINE_MEMO_SCOPE::Memo() {
    if (!memo_) {
        memo_ = std::make_unique<MEMO>();
    }
    return *memo_;
}

const lPOLY* RememberedRoundTrace(const ROUND_TRACE_KEY& key) {
    const TRACE_OUTLINE_MEMO_SCOPE::MEMO* memo =
        g_traceMemoScope != nullptr ? g_traceMemoScope->MemoIfMade() : nullptr;
    if (memo == nullptr) {
        return nullptr;
    }
    const auto found = memo->outlines.find(key);
    // Map nodes do not move on insertion, so the pointer holds until the scope closes.
    return found != memo->outlines.end() ? &found->second : nullptr;
}

void RememberRoundTrace(const ROUND_TRACE_KEY& key, const lPOLY& outline) {
    if (g_traceMemoScope == nullptr) {
        return;
    }
    TRACE_OUTLINE_MEMO_SCOPE::MEMO& memo = g_traceMemoScope->Memo();
    if (memo.outlines.size() < kMostRemembered) {
        // A key already present keeps its first outline; a full map takes no new ones.
        memo.outlines.try_emplace(key, outline);
    }
}

} // namespace kv
