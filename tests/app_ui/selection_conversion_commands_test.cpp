// The polygon conversions of Edit ▸ Edit Selection ▸ Polygons, chosen in the
// real main window with the engine the program installs.
#include "app/document/module_engines.hpp"
#include "app/document/polygon_conversions.hpp"
#include "app/menus/command_ids.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

class SelectionConversionCommandsTest : public ShellTest {
protected:
    SelectionConversionCommandsTest() {
        InstallSelectionConversion();
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        Frame().activateWindow();
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        // A selected square with a square hole in layer 1.
        SetLayerFlagBits(1, true, kLayerVisible);
        lPOLYGROUP* group = NewPolyGroup(Poly({0, 0, 1000000, 0, 1000000, 1000000, 0, 1000000}));
        group->AddHole(Poly({300000, 300000, 300000, 700000, 700000, 700000, 700000, 300000}));
        OpenRegion({kSelectedBank, 1, 1}, kRegionKind, 0);
        AddRegionElement(group);
    }
    static lPOLY* Poly(std::vector<std::int32_t> words) {
        auto* poly = new lPOLY;
        poly->SetVertexWords(words, 0);
        poly->RecomputeBBox();
        return poly;
    }
    ~SelectionConversionCommandsTest() override { ModuleEngines() = savedEngines_; }

    std::string Run(int id) {
        UserSteps steps;
        if (!AddCommandChoiceSteps(steps, id)) {
            return "no menu item";
        }
        return steps.Run();
    }

private:
    MODULE_ENGINES savedEngines_ = ModuleEngines();
};

// The result goes to the message pane of the status bar.
TEST_F(SelectionConversionCommandsTest, SeparateHolesFromTheMenuReportsOnTheStatusLine) {
    ASSERT_EQ(Run(kCmdSeparatePolygonHoles), "");
    EXPECT_TRUE(RunEventsUntil([&] { return Pane(1) == "One polygon separated into 2"; }))
        << Pane(1);
    // Again: the hole is a polygon of its own now, and the outline is not
    // selected.
    ASSERT_EQ(Run(kCmdSeparatePolygonHoles), "");
    EXPECT_TRUE(RunEventsUntil([&] { return Pane(1) == "No holes in selection"; })) << Pane(1);
}

TEST_F(SelectionConversionCommandsTest, StripsFromTheMenuLeaveNoHole) {
    ASSERT_EQ(Run(kCmdPolygonsToStrips), "");
    EXPECT_TRUE(RunEventsUntil([&] { return Pane(1).rfind("One polygon split into ", 0) == 0; }))
        << Pane(1);
}

} // namespace

} // namespace kv
