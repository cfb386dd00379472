#pragma once

#include "geometry/records/poly_record.hpp"

#include <cstdint>
#include <memory>

namespace kv {

// While a scope lives, the round-ended trace outlines this thread makes are
// remembered by what alone shapes them (the draw's run along x and y from its
// lower end, and the width) and later draws alike are copied from the first:
// a layer's draws repeat a few thousand shapes (a pour's border strokes
// around pads of one size, bus traces), and each outline costs a rotation
// and arc fits. Scopes nest; the innermost is used and freed with it. A
// scope allocates nothing until it keeps its first outline.
class TRACE_OUTLINE_MEMO_SCOPE {
public:
    TRACE_OUTLINE_MEMO_SCOPE();
    ~TRACE_OUTLINE_MEMO_SCOPE();
    TRACE_OUTLINE_MEMO_SCOPE(const TRACE_OUTLINE_MEMO_SCOPE&) = delete;
    TRACE_OUTLINE_MEMO_SCOPE& operator=(const TRACE_OUTLINE_MEMO_SCOPE&) = delete;

    struct MEMO;
    // Made when first asked for.
    MEMO& Memo();
    const MEMO* MemoIfMade() const { return memo_.get(); }

private:
    std::unique_ptr<MEMO> memo_;
    TRACE_OUTLINE_MEMO_SCOPE* outer_;
};

struct ROUND_TRACE_KEY {
    std::int32_t dx;
    std::int32_t dy;
    std::uint32_t width;
};

// The remembered outline, not yet moved into place; null when none is or no
// scope is open.
const lPOLY* RememberedRoundTrace(const ROUND_TRACE_KEY& key);
// Keeps a copy of the outline for the key when a scope is open and has room.
void RememberRoundTrace(const ROUND_TRACE_KEY& key, const lPOLY& outline);

} // namespace kv
