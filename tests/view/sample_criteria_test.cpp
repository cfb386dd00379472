#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "sample_boards.hpp"
#include "selection_board_fixture.hpp"
#include "view/selection/area_selection.hpp"
#include "view/selection/criterion_codes.hpp"
#include "view/selection/current_state.hpp"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace kv::view {

namespace {

// The Gerber files of a real board, every layer switched on and active.
class SampleCriteriaTest : public SelectionBoardTest {
protected:
    SampleCriteriaTest() {
        if (!HaveSamples()) {
            return;
        }
        for (const char* file : {"B.Cu", "B.Mask", "B.Paste", "B.SilkS", "Edge.Cuts", "F.Cu",
                                 "F.Mask", "F.Paste", "F.SilkS"}) {
            ImportSampleGerber(std::string("kicad-older/chibi_2024-") + file + ".gbr");
        }
        SetMessageLevel(1);
        for (int layer = 1; layer <= 255; ++layer) {
            SetLayerFlagBits(layer, true, kLayerVisible);
        }
        SetAllLayersMode(true);
    }

    using TEST_FN = std::function<bool(const REGION&, const ELEMENT_RECORD&)>;

    // The unselected records the test accepts, counted by walking bank 0.
    static int CountInBank0(const TEST_FN& accepts) {
        int count = 0;
        for (int layer = 1; layer <= 255; ++layer) {
            for (SUBLAYER* s = Entry(kUnselectedBank, layer).first; s != nullptr; s = s->next) {
                for (REGION* r = s->chain; r != nullptr; r = r->next) {
                    for (ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                        count += accepts(*r, *e) ? 1 : 0;
                    }
                }
            }
        }
        return count;
    }

    int SelectAllWith(int code) {
        SetSelectionCriterionByCode(scope.job(), static_cast<std::uint8_t>(code), false);
        AREA_SELECTION selection;
        selection.layers = GetActiveLayers(scope.job());
        selection.quiet = true;
        return SelectInArea(scope.job(), selection);
    }
};

std::int64_t Dx(const ELEMENT_RECORD& e) {
    const END_PTS& s = static_cast<const STRAIGHT_RECORD&>(e).segment;
    return std::llabs(std::int64_t{s.end.x} - s.start.x);
}
std::int64_t Dy(const ELEMENT_RECORD& e) {
    const END_PTS& s = static_cast<const STRAIGHT_RECORD&>(e).segment;
    return std::llabs(std::int64_t{s.end.y} - s.start.y);
}
bool ShapeIs(const REGION& r, std::uint8_t shape) {
    return r.kind <= kArc && Board().dcodes->Record(r.dcode).shape.kind == shape;
}
bool Clear(const REGION& r) {
    const bool scratchLayer = (LayerDesc(GetRegionLayerNumber(&r)).cfg.state & kLayerScratch) != 0;
    return (GetRegionSublayerNumber(&r) % 2 == 0) != scratchLayer;
}

TEST_F(SampleCriteriaTest, EachCriterionSelectsWhatBank0Holds) {
    if (!HaveSamples()) {
        GTEST_SKIP() << MissingSamplesText();
    }
    using R = const REGION&;
    using E = const ELEMENT_RECORD&;
    const std::map<int, TEST_FN> criteria = {
        {kCriterionAny, [](R, E) { return true; }},
        {kCriterionPads, [](R r, E) { return r.kind == kFlash; }},
        {kCriterionTraces, [](R r, E) { return r.kind == kStraight || r.kind == kArc; }},
        {kCriterionArcs, [](R r, E) { return r.kind == kArc; }},
        {kCriterionPolygons, [](R r, E) { return r.kind == kRegionKind; }},
        {kCriterionOrthogonals,
         [](R r, E e) {
             return r.kind == kStraight && (Dx(e) == 0 || Dy(e) == 0 || Dx(e) == Dy(e));
         }},
        {kCriterionVerticals, [](R r, E e) { return r.kind == kStraight && Dx(e) == 0; }},
        {kCriterionHorizontals, [](R r, E e) { return r.kind == kStraight && Dy(e) == 0; }},
        {kCriterion45Degree, [](R r, E e) { return r.kind == kStraight && Dx(e) == Dy(e); }},
        {kCriterionNonOrthogonals,
         [](R r, E e) {
             return r.kind == kStraight && Dx(e) != 0 && Dy(e) != 0 && Dx(e) != Dy(e);
         }},
        {kCriterionShapeC, [](R r, E) { return ShapeIs(r, kShapeRound); }},
        {kCriterionShapeR, [](R r, E) { return ShapeIs(r, kShapeRect); }},
        {kCriterionShapeO, [](R r, E) { return ShapeIs(r, kShapeObround); }},
        {kCriterionPaintElements, [](R r, E) { return !Clear(r); }},
        {kCriterionScratchElements, [](R r, E) { return Clear(r); }},
    };
    std::map<int, int> selected;
    for (const auto& [code, accepts] : criteria) {
        SetAllSelected(false);
        const int expected = CountInBank0(accepts);
        selected[code] = SelectAllWith(code);
        EXPECT_EQ(selected[code], expected) << "code " << code;
        EXPECT_EQ(CountIn(kNewUnselectedBank) + CountIn(kNewSelectedBank), 0u);
        EXPECT_TRUE(NoEmptyNodes()) << "code " << code;
    }
    EXPECT_GT(selected[kCriterionAny], 1000);
    EXPECT_EQ(selected[kCriterionOrthogonals] + selected[kCriterionNonOrthogonals],
              CountInBank0([](R, E) { return false; }) + selected[kCriterionTraces] -
                  selected[kCriterionArcs]);
    EXPECT_EQ(selected[kCriterionPaintElements] + selected[kCriterionScratchElements],
              selected[kCriterionAny]);
}

} // namespace

} // namespace kv::view
