#include "edit/selection_centring.hpp"

#include "board/store/board_database.hpp"
#include "foundation/numbers/numeric.hpp"

namespace kv {

namespace {

// Halves truncated toward zero.
std::int64_t Centre(std::int32_t low, std::int32_t high) {
    return (std::int64_t{low} + high) / 2;
}

} // namespace

bool CentreSelectionInFrame(const lRECT& frame, const lRECT& box) {
    const lPOINT vector{
        SaturateToInt32(Centre(frame.minx, frame.maxx) - Centre(box.minx, box.maxx)),
        SaturateToInt32(Centre(frame.miny, frame.maxy) - Centre(box.miny, box.maxy))};
    Board().moveOffset = vector;
    return vector.x != 0 || vector.y != 0;
}

} // namespace kv
