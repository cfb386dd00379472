#include "geometry/search/quad_cells.hpp"

#include <gtest/gtest.h>

namespace kv {

// The quadrants of the cell (-100, -100)..(100, 100), centre (0, 0), that a
// box reaches.
TEST(QuadCellsTest, ABoxIsClassifiedByTheQuadrantsItReaches) {
    const QUAD_CELL cell = QUAD_CELL::Of({-100, -100, 100, 100});
    struct CASE {
        lRECT box;
        std::uint8_t quadrants;
    };
    for (const CASE c : {
             CASE{{10, 10, 20, 20}, 0x01},
             CASE{{10, -20, 20, -10}, 0x02},
             CASE{{-20, -20, -10, -10}, 0x04},
             CASE{{-20, 10, -10, 20}, 0x08},
             // Across the x axis on the right: quadrants 1 and 0.
             CASE{{10, -20, 20, 20}, 0x01 | 0x02 | kStraddlesQuadrants},
             // Across the y axis below: quadrants 2 and 1.
             CASE{{-20, -20, 20, -10}, 0x02 | 0x04 | kStraddlesQuadrants},
             CASE{{-20, -20, 20, 20}, kAllQuadrants},
             // Touching a centre line counts as reaching every quadrant.
             CASE{{0, 10, 20, 20}, kAllQuadrants},
         }) {
        EXPECT_EQ(ClassifyBoxInCell(c.box, cell), c.quadrants)
            << c.box.minx << ", " << c.box.miny << ", " << c.box.maxx << ", " << c.box.maxy;
    }
    EXPECT_EQ(SingleQuadrant(0x04), 2);
    EXPECT_EQ(SingleQuadrant(0x03 | kStraddlesQuadrants), -1);
}

TEST(QuadCellsTest, ChildrenCutTheCellAtItsCentre) {
    const QUAD_CELL cell = QUAD_CELL::Of({-100, -100, 101, 100});
    EXPECT_EQ(cell.centre, (lPOINT{0, 0}));
    EXPECT_EQ(cell.Child(0).box, (lRECT{0, 0, 101, 100}));
    EXPECT_EQ(cell.Child(1).box, (lRECT{0, -100, 101, 0}));
    EXPECT_EQ(cell.Child(2).box, (lRECT{-100, -100, 0, 0}));
    EXPECT_EQ(cell.Child(3).box, (lRECT{-100, 0, 0, 100}));
    EXPECT_EQ(cell.Child(0).centre, (lPOINT{50, 50}));
    EXPECT_FALSE(cell.IsLeaf());
    EXPECT_TRUE(QUAD_CELL::Of({5, 5, 6, 6}).IsLeaf());
}

} // namespace kv
