#pragma once

#include "convert/fill_state.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace kv::polyfill {

// The outline of the filled area around obstacles, traced along the scan
// lines: each line's span boundaries are joined to the previous line's by
// straight draws. A boundary follows the one of the same id and mark on the
// line before (the same polygon edge or obstacle side); where none is left it
// closes on a crossing of its id that cancelled (the top or bottom of an
// obstacle), and a join that would pass over a crossing of another id is not
// drawn.
class OUTLINE_TRACER {
public:
    using Draw = std::function<void(lPOINT from, lPOINT to)>;

    // A new pass: no line before the next.
    void Reset() {
        previous_.clear();
        hasPrevious_ = false;
    }
    // The line's classified crossings (sentinels included) joined to the
    // previous line's; the line then becomes the previous one. Marks the
    // entries it has used up.
    void Line(std::vector<H_LIST>& crossings, std::int32_t y, bool inward, const Draw& draw);

private:
    std::vector<H_LIST> previous_;
    std::int32_t previousY_ = 0;
    bool hasPrevious_ = false;
};

} // namespace kv::polyfill
