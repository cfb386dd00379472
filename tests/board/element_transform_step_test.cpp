/*
 * Runs the element transform over the selection as one edit command and checks whether a polygon
 * record survives or is swapped. The transform function is global state: it is set before the
 * walk, stays in force for TransformCurrentElement, and is cleared afterwards. The polygons are
 * then read back from the selected bank, since a record pointer taken earlier may no longer be in
 * the list.
 */
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/element_transform_step.hpp"
#include "board/walks/action_loop.hpp"
#include "board/walks/selection_walk.hpp"
#include "command_board.hpp"
#include "geometry/primitives/point_transforms.hpp"

namespace kv {

namespace {

void DoubleX(DPOINT& p) {
    p.x *= 2.0;
}

void QuarterTurn(DPOINT& p) {
    p = {-p.y, p.x};
}

class ElementTransformStepTest : public CommandBoardTest {
protected:
    ~ElementTransformStepTest() override { SetCurrentTransform(nullptr); }

    // The selection through the transform as one edit command.
    static void TransformSelection(PointTransformFn fn) {
        SetCurrentTransform(fn);
        EditCommandScope command;
        command.Run([] {
            const bool walked = ForEachSelectedElement({}, TransformCurrentElement);
            FinishEditCommand(walked, nullptr, "transformed");
            return walked;
        });
        SetCurrentTransform(nullptr);
    }
    static std::vector<const REGION_RECORD*> Polygons() {
        std::vector<const REGION_RECORD*> found;
        for (const REGION* r = Board().banks[kSelectedBank].entries[1].first->chain; r != nullptr;
             r = r->next) {
            // The kind test guards the cast: a REGION of another kind holds records of other
            // types, so its list is passed over.
            for (const ELEMENT_RECORD* e = r->records; e != nullptr && r->kind == kRegionKind;
                 e = e->next) {
                found.push_back(static_cast<const REGION_RECORD*>(e));
            }
        }
        return found;
    }
};

// A scale that differs by axis replaces the polygon by its repaired copy; a
// turn changes it in place. Both keep its area as the transform says.
TEST_F(ElementTransformStepTest, APolygonUnderAScaleByAxisIsReplacedAndUnderATurnChanged) {
    Square({kSelectedBank, 1, 1}, {0, 0}, 100);
    const REGION_RECORD* before = Polygons().front();
    TransformSelection(QuarterTurn);
    ASSERT_EQ(Polygons().size(), 1u);
    EXPECT_EQ(Polygons().front(), before);
    EXPECT_NEAR(PolyGroupListArea(&before->group), 100.0 * 100.0, 1e-6);

    TransformSelection(DoubleX);
    ASSERT_EQ(Polygons().size(), 1u);
    EXPECT_NEAR(PolyGroupListArea(&Polygons().front()->group), 2 * 100.0 * 100.0, 1e-6);
    // The turn took the square from x 0..100 to x -100..0, and doubling x stretches that to
    // -200..0 with y still 0..100.
    EXPECT_EQ(PolyGroupListBBox(&Polygons().front()->group), (lRECT{-200, 0, 0, 100}));
}

} // namespace
} // namespace kv
