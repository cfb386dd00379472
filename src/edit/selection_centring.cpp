/*
 * Stores the vector between two rectangle centres as the board's move offset and reports whether
 * it is non-zero.
 */
#include "edit/selection_centring.hpp"

#include "board/store/board_database.hpp"

namespace kv {

bool CentreSelectionInFrame(const lRECT& frame, const lRECT& box) {
    const lPOINT vector = frame.Centre() - box.Centre();
    Board().moveOffset = vector;
    return vector.x != 0 || vector.y != 0;
}

} // namespace kv
