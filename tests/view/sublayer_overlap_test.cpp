#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/store/board_services.hpp"
#include "geometry/primitives/step_repeat.hpp"
#include "geometry/records/poly_group.hpp"
#include "reporting_fixture.hpp"
#include "view/navigation/view_services.hpp"

#include <vector>

namespace kv::view {

namespace {

lPOLYGROUP* Square(std::int32_t x, std::int32_t y, std::int32_t size) {
    auto* poly = new lPOLY;
    poly->SetVertexWords(
        std::vector<std::int32_t>{x, y, x + size, y, x + size, y + size, x, y + size}, 0);
    poly->RecomputeBBox();
    return NewPolyGroup(poly);
}

// With the view's answer, a new paint element joins the top paint level
// unless a scratch level above it would cover it; then it gets a level of
// its own on top.
class SublayerOverlapTest : public ReportingTest {
protected:
    SublayerOverlapTest() {
        SetBoardViewServices(&services);
        OpenRegion({kUnselectedBank, 1, 1}, kRegionKind, 10000);
        AddRegionElement(Square(0, 0, 100));
        OpenRegion({kUnselectedBank, 1, 2}, kRegionKind, 10000);
        AddRegionElement(Square(0, 0, 50));
    }
    ~SublayerOverlapTest() override { SetBoardViewServices(nullptr); }

    static std::int32_t ChooseFor(std::int32_t x, std::int32_t y) {
        return ChooseSublayerForNewElement(false, 1, [x, y] { return Square(x, y, 10); });
    }

    JobScope scope;
    ViewBoardServices services;
};

TEST_F(SublayerOverlapTest, CoveredElementsGetALevelOfTheirOwn) {
    EXPECT_EQ(ChooseFor(20, 20), 3) << "under the scratch square";
    EXPECT_EQ(ChooseFor(60, 60), 1) << "clear of it, inside the paint square";
    EXPECT_EQ(ChooseFor(500, 500), 1) << "clear of everything";
    EXPECT_EQ(ChooseFor(45, 45), 3) << "crossing the scratch square's edge";
}

// Inside a step-and-repeat copy the entry's elements are met at the copy's
// offset, where the new element lies too.
TEST_F(SublayerOverlapTest, ElementsAreMetAtTheCopysOffset) {
    StepCopyOffsetScope copy;
    StepCopyOffset = {1000, 0};
    EXPECT_EQ(ChooseFor(1020, 20), 3) << "under the copy's scratch square";
    EXPECT_EQ(ChooseFor(20, 20), 1) << "where the square lies outside any copy";
}

} // namespace

} // namespace kv::view
