/*
 * Exercises services that work on the current job: removing property names nothing uses, choosing
 * a soldermask source layer, turning a frame into a pad record and narrowing a layer group to its
 * visible layers. Each test builds its board through the fixture's helpers, which add flashes and
 * properties to the job held by the board scope. The message level and last error number are
 * process-wide, so they are saved first and restored afterwards.
 */
#include "app/document/job_save.hpp"
#include "app/frame/custom_property_cleanup.hpp"
#include "app/frame/frame_pad_record.hpp"
#include "app/frame/layer_visibility.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "scratch_fixture.hpp"
#include "view/selection/current_state.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kv {

namespace {

class FrameServicesTest : public ScratchTest {
protected:
    FrameServicesTest() { SetMessageLevel(0); }
    // The full D-code table leaves its error number behind.
    ~FrameServicesTest() override {
        SetMessageLevel(savedLevel_);
        SetLastErrorNumber(savedError_);
    }

    // A flash on the layer, its record current.
    void PutFlash(int layer, lPOINT at = {0, 0}) {
        // The region has to be open before the flash is added, since it supplies the bank, layer
        // and D-code the flash goes into.
        OpenRegion({kUnselectedBank, layer, 1}, kFlash, BoardDCodes().GetOrAddDCodeIndex(10));
        ASSERT_TRUE(AddFlashElement(at));
    }

    // Setting a property also defines its name in the job, even if the result is dropped, which is
    // how the tests make unused names.
    EL_PROP Prop(std::string_view name, std::string_view value) {
        EL_PROP prop;
        EXPECT_TRUE(prop.Set(Board().properties, name, value));
        return prop;
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const PROP_DEF* definition : Board().properties.AllDefinitions()) {
            names.push_back(definition->name);
        }
        return names;
    }

    JobScope board;

private:
    // Initialised before the constructor body sets the level to 0, so the earlier level is what
    // gets restored.
    signed char savedLevel_ = MessageLevel();
    int savedError_ = LastErrorNumber();
};

TEST_F(FrameServicesTest, WithoutPropertyNamesNothingIsRemovedOrWalked) {
    PutFlash(1);
    // The current record must be the same afterwards, with or without a walk over the board.
    const DBP current = Board().currentDbp;
    EXPECT_EQ(RemoveUnusedCustomProperties(CurrentJob()), 0);
    EXPECT_EQ(Board().currentDbp, current);
}

TEST_F(FrameServicesTest, OnlyNamesNothingUsesAreRemoved) {
    PutFlash(1);
    ASSERT_TRUE(SetPropOfRecord(Board().currentDbp, Prop("width", "12")));
    PutFlash(2);
    // A text entry keeps its value as its second object.
    ASSERT_TRUE(SetPropOfRecord(Board().currentDbp, Prop("label", "top")));
    // This property sits only on the current element, not on a stored record, and that still
    // counts as a use.
    Board().currentElement.props = std::make_unique<EL_PROP_LIST>();
    Board().currentElement.props->push_back(Prop("held", "1"));
    Prop("orphan", "2");
    // A text value defines a name of its own, so this line leaves two unused names, "gone" and
    // "away".
    Prop("gone", "away");
    const DBP outer = Board().currentDbp;

    // Seven names exist: width, label, top, held, orphan, gone and away. The last three have no
    // user, so 3 go and 4 stay.
    EXPECT_EQ(RemoveUnusedCustomProperties(CurrentJob()), 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"held", "label", "width", "top"}));
    EXPECT_EQ(Board().currentDbp, outer);
}

TEST_F(FrameServicesTest, SavingTheJobDropsTheUnusedNames) {
    PutFlash(1);
    ASSERT_TRUE(SetPropOfRecord(Board().currentDbp, Prop("width", "12")));
    Prop("orphan", "2");
    ASSERT_TRUE(SaveJobToPath(root + "/job.bin"));
    EXPECT_EQ(Names(), std::vector<std::string>{"width"});
}

TEST_F(FrameServicesTest, TheSoldermaskSourceIsAVisiblePadOrMaskLayer) {
    for (const int layer : {1, 2, 3, 4}) {
        PutFlash(layer);
        SetLayerFlagBits(layer, true, kLayerVisible);
    }
    // All four layers are visible at first. The choice falls to layer 3 with type 1, then to layer
    // 2 with type 10, then to current layer 4, as each is hidden in turn.
    SetLayerType(2, 10);
    SetLayerType(3, 1);
    Board().currentLayer = 4;
    EXPECT_EQ(ChooseSoldermaskSourceLayer(CurrentJob()), 3);
    SetLayerFlagBits(3, false, kLayerVisible);
    EXPECT_EQ(ChooseSoldermaskSourceLayer(CurrentJob()), 2);
    SetLayerFlagBits(2, false, kLayerVisible);
    EXPECT_EQ(ChooseSoldermaskSourceLayer(CurrentJob()), 4);
    // A hidden current layer gives way to the first visible one.
    SetLayerFlagBits(4, false, kLayerVisible);
    EXPECT_EQ(ChooseSoldermaskSourceLayer(CurrentJob()), 1);
}

TEST_F(FrameServicesTest, AFramePadIsARectangleFlashAtTheCentre) {
    ELEMENT_REC rec;
    // The box is 300 - (-100) = 400 wide and 50 high, with its centre at x = (-100 + 300) / 2 =
    // 100 and y = 25.
    MakeFramePadRecord(CurrentJob(), rec, {-100, 0, 300, 50});
    ASSERT_EQ(rec.kind, kFlash);
    EXPECT_EQ(rec.point, (lPOINT{100, 25}));
    const DIX_DESC& dcode = BoardDCodes().Record(rec.dcode);
    EXPECT_EQ(dcode.shape.kind, kShapeRect);
    EXPECT_EQ(dcode.shape.x, 400);
    EXPECT_EQ(dcode.shape.y, 50);
    // Making the pad also makes its D-code the current one.
    EXPECT_EQ(view::GetCurrentDCode(CurrentJob()), static_cast<std::int32_t>(dcode.number));
}

TEST_F(FrameServicesTest, WithoutAFreeDCodeTheFramePadStaysEmpty) {
    ASSERT_TRUE(view::SetCurrentDCode(CurrentJob(), 10));
    std::uint32_t index = kNoDCode;
    // The empty body is intended: the condition adds one D-code per pass and ends the loop when
    // the table has no room for another.
    for (std::int32_t number = 11; BoardDCodes().FindOrAddDCode(index, number); ++number) {
    }
    ELEMENT_REC rec;
    MakeFramePadRecord(CurrentJob(), rec, {0, 0, 400, 50});
    EXPECT_EQ(rec.dcode, kNoDCode);
    EXPECT_EQ(rec.kind, kNoKind);
    // The failed attempt leaves the current D-code at 10.
    EXPECT_EQ(view::GetCurrentDCode(CurrentJob()), 10);
}

TEST_F(FrameServicesTest, ALayerGroupKeepsItsVisibleLayers) {
    SetLayerFlagBits(3, true, kLayerVisible);
    SetLayerFlagBits(5, false, kLayerVisible);
    SET_OF_SMALL_INTS group;
    group.Set(3, true);
    group.Set(5, true);
    EXPECT_EQ(VisibleLayersOfLayerGroup(CurrentJob(), group).ToVector(), std::vector<int>{3});
    // An empty group means no restriction, so the result is the whole insert layer range.
    EXPECT_EQ(VisibleLayersOfLayerGroup(CurrentJob(), {}).ToVector(),
              view::GetInsertLayerRange(CurrentJob()).ToVector());
}

} // namespace

} // namespace kv
