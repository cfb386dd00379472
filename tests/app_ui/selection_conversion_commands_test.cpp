// The polygon conversions of Edit ▸ Edit Selection ▸ Polygons, chosen in the
// real main window with the engine the program installs.
#include "app/document/module_engines.hpp"
#include "app/document/polygon_conversions.hpp"
#include "app/menus/command_ids.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "convert/f_to_polygons_options.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"

#include <QApplication>
#include <QWidget>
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

// F To Polygons asks its dialog first; Enter accepts it as it opens.
TEST_F(SelectionConversionCommandsTest, FTracesToPolygonsFromTheMenuAfterItsDialog) {
    RememberedFToPolygons() = F_TO_POLYGONS{};
    CurrentJob().board.dcodes->SetDCodeShape(20, MakeShape(kShapePolygon, 0, 1));
    OpenRegion({kSelectedBank, 1, 1}, kStraight, CurrentJob().board.dcodes->GetDCodeIndex(20));
    const lPOINT corners[] = {{2000000, 0}, {3000000, 0}, {3000000, 1000000}, {2000000, 1000000}};
    for (std::size_t i = 0; i < 4; ++i) {
        AddStraightElement({corners[i], corners[(i + 1) % 4]});
    }
    UserSteps steps;
    ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdFTracesToPolygons));
    steps.Then(
        "F To Polygons",
        [] {
            QWidget* modal = QApplication::activeModalWidget();
            return modal != nullptr && modal->windowTitle() == "F To Polygons";
        },
        [] { PressKey(Qt::Key_Return); });
    ASSERT_EQ(steps.Run(), "");
    EXPECT_TRUE(RunEventsUntil([&] {
        return Pane(1).rfind("4 traces converted into one polygon", 0) == 0;
    })) << Pane(1);
    RememberedFToPolygons() = F_TO_POLYGONS{};
}

TEST_F(SelectionConversionCommandsTest, StripsFromTheMenuLeaveNoHole) {
    ASSERT_EQ(Run(kCmdPolygonsToStrips), "");
    EXPECT_TRUE(RunEventsUntil([&] { return Pane(1).rfind("One polygon split into ", 0) == 0; }))
        << Pane(1);
}

} // namespace

} // namespace kv
