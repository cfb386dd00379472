#pragma once

#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "geometry/records/poly_group.hpp"
#include "platform/recording/recording_platform.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kv {

// A group of one polygon through the given corners, boxed and counted.
inline lPOLYGROUP* NewPolygonGroup(std::vector<std::int32_t> words) {
    auto* poly = new lPOLY;
    poly->SetVertexWords(words, 0);
    poly->RecomputeBBox();
    return NewPolyGroup(poly);
}

inline lPOLYGROUP* NewSquareGroup(lPOINT corner, std::int32_t size) {
    const std::int32_t x = corner.x;
    const std::int32_t y = corner.y;
    return NewPolygonGroup({x, y, x + size, y, x + size, y + size, x, y + size});
}

// A fresh store over recording platform implementations; error boxes are
// recorded, and the first error's code is kept. Display units start as the
// program's default (inch), whatever an earlier test of the program left:
// code that writes lengths as text and reads them back needs them set.
class BoardTest : public ::testing::Test {
protected:
    BoardTest() {
        SetDisplayUnits(kUnitsInch);
        SetMessageLevel(1);
        SetLastErrorNumber(kErrNone);
    }

    // The error codes shown since the last call, as the box texts start.
    int TakeErrorCount() {
        const int count = static_cast<int>(platform.BoxTexts().size()) - seenBoxes_;
        seenBoxes_ += count;
        return count;
    }

    DCODE_TABLE& dcodes() { return *scope.board().dcodes; }
    NC_TOOL_TABLE& tools() { return scope.board().tools; }

    kv::platform::RecordingPlatform platform;
    JobScope scope;

private:
    int seenBoxes_ = 0;
};

} // namespace kv
