#pragma once

#include "../board/board_fixture.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/elements/element_adding.hpp"
#include "geometry/primitives/clist.hpp"

#include <vector>

namespace kv {

// A store with draws on layer 1 and the list of the elements added, in the
// order added.
class ConvertBoardTest : public BoardTest {
protected:
    // Round aperture D<number> of the given width.
    std::uint32_t RoundDCode(std::int32_t number, std::int32_t width) {
        dcodes().SetDCodeShape(number, MakeShape(kShapeRound, width, 0));
        return dcodes().GetDCodeIndex(number);
    }

    DBP Draw(lPOINT a, lPOINT b, std::uint32_t dcode) {
        OpenRegion({kUnselectedBank, 1, 1}, kStraight, dcode);
        EXPECT_TRUE(AddStraightElement({a, b}));
        return Added();
    }
    DBP Arc(const lARC& arc, std::uint32_t dcode) {
        OpenRegion({kUnselectedBank, 1, 1}, kArc, dcode);
        EXPECT_TRUE(AddArcElement(arc));
        return Added();
    }
    DBP Circle(lPOINT centre, std::int32_t radius, std::uint32_t dcode) {
        return Arc(lARC::SetCircle(centre, radius), dcode);
    }
    // Clockwise from a to b about the centre.
    DBP ArcFromTo(lPOINT centre, lPOINT a, lPOINT b, std::uint32_t dcode) {
        lARC arc =
            lARC::SetCircle(centre, static_cast<std::int32_t>(a.DistanceTo(centre.x, centre.y)));
        arc.start = a - centre;
        arc.end = b - centre;
        arc.ComputeQuadrantMask();
        return Arc(arc, dcode);
    }

    // The elements added so far, first to last or last to first.
    void FillList(CListE<DBP>& list, bool reversed = false) const {
        list.RemoveAll();
        if (reversed) {
            for (auto it = added.rbegin(); it != added.rend(); ++it) {
                list.AddTail(*it);
            }
        } else {
            for (const DBP& element : added) {
                list.AddTail(element);
            }
        }
    }

    std::vector<DBP> added;

private:
    DBP Added() {
        added.push_back(Board().currentDbp);
        return added.back();
    }
};

} // namespace kv
