/*
 * Checks the commands that describe, measure, pick and delete selected elements, on boards read
 * from small Gerber files. A test writes a layer file, imports it into the current job, selects
 * elements and compares the returned text or count with values worked out from the coordinates.
 * The polygon test adds its polygon through the board calls instead. Selection lives in its own
 * bank, so counting that bank tells what a command left selected.
 */
#include "app/document/selection_commands.hpp"
#include "app/document/selection_properties.hpp"
#include "app/document/selection_tests.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/traversal.hpp"
#include "document_fixture.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/units.hpp"
#include "io/open/open_file.hpp"
#include "recorded_statements.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

// Small Gerber layers read from files, inches at 2.5.
class SelectionDocumentTest : public DocumentTest {
protected:
    // Coordinates have two integer and five decimal digits, so X100000 is 1 inch. The stream is a
    // temporary that closes at the end of its statement, so the whole file is on disk before the
    // import opens it. A failed ASSERT leaves this helper but not the calling test.
    void ReadLayer(int layer, const std::string& body) {
        const std::string path = root + "/layer" + std::to_string(layer) + ".gbr";
        std::ofstream(path) << "%FSLAX25Y25*%\n%MOIN*%\n" << body << "M02*\n";
        SetCurrentLayer(layer);
        ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = path}, false));
    }
    static int Selected() {
        // The set accepts every layer, and the limit is the largest signed 32-bit value, so the
        // count is not cut short.
        const SET_OF_SMALL_INTS every([](int) { return true; }, 0);
        return static_cast<int>(CountElementsInLayersUpTo(kSelectedBank, every, 0x7FFFFFFF));
    }
    static void SelectEverything() { SetAllSelected(true); }
};

// A pad on layer 1, a trace on layer 2 and a 2 x 3 block of one pad on
// layer 3; each case selects some layers, layer 2 hidden in one.
TEST_F(SelectionDocumentTest, SelectionPropertiesDescribesWhatIsSelected) {
    // The expected limits follow from these numbers. The pad spans 0.975 to 1.025. The trace ends
    // at 2 with an aperture 0.02 wide, so with both selected the right limit is 2.01 and the width
    // 1.035. The block's centres run from 0 to 0.5 on both axes, since one step of 0.5 equals two
    // of 0.25; a radius of 0.005 gives a size of 0.51.
    ReadLayer(1, "%ADD11C,0.0500*%\nD11*\nX100000Y100000D03*\n");
    ReadLayer(2, "%ADD12R,0.0200X0.0400*%\nD12*\nX100000Y100000D02*\nX200000Y100000D01*\n");
    ReadLayer(3, "%SRX2Y3I0.5J0.25*%\n%ADD13C,0.0100*%\nD13*\nX0Y0D03*\n%SR*%\n");
    const struct {
        const char* name;
        std::vector<int> layers;
        bool hideLayer2;
        const char* text;
    } cases[] = {
        {"one pad",
         {1},
         false,
         "Selection contains one element\n\nLayer: 1 Board layer: 1\nD Code: 11   ( C 0.05 )\n"
         "Net: ?\n\n**Pad**\nCenter: 1 1\n\nLimits: (0.975, 0.975) (1.025, 1.025)\n"
         "Size: 0.05 by 0.05"},
        {"two layers",
         {1, 2},
         false,
         "Selection contains 2 elements\n(1 traces (0 arcs), 0 polygons, 1 pads)\n\n"
         "Layer: <Several>\nD Code: <Several>\nNet: ?\n\nLimits: (0.975, 0.975) (2.01, 1.025)\n"
         "Size: 1.035 by 0.05\nSum of all trace lengths: 1 inch"},
        {"a hidden layer",
         {1, 2},
         true,
         "Visible part of selection contains one element\n\nLayer: 1 Board layer: 1\n"
         "D Code: 11   ( C 0.05 )\nNet: ?\n\n**Pad**\nCenter: 1 1\n\n"
         "Limits: (0.975, 0.975) (1.025, 1.025)\nSize: 0.05 by 0.05"},
        {"a block",
         {3},
         false,
         "Selection contains 6 elements\n(0 traces (0 arcs), 0 polygons, 6 pads)\n\n"
         "Layer: 3 Board layer: 3\nD Code: 13   ( C 0.01 )\nNet: ?\n\n"
         "Limits: (-0.005, -0.005) (0.505, 0.505)\nSize: 0.51 by 0.51\n\n"
         "Step and Repeat: 2 X 3. Step: X=0.5 Y=0.25 inch"},
    };
    for (const auto& c : cases) {
        // Each case starts with nothing selected, or the layers of the case before would be
        // counted too.
        SetAllSelected(false);
        for (const int layer : c.layers) {
            SelectLayerElements(1, layer);
        }
        if (c.hideLayer2) {
            // Layer 2 is hidden after it has been selected, so its trace is still in the selection
            // but must be left out of the text. The bit is set again after the check so the next
            // case sees the layer.
            WritableLayerDesc(2).cfg.state &= static_cast<std::uint8_t>(~kLayerVisible);
        }
        EXPECT_EQ(SelectionPropertiesText(CurrentJob()), c.text) << c.name;
        WritableLayerDesc(2).cfg.state |= kLayerVisible;
    }
}

// Returns a new polygon that the caller hands on to a group. The four corners are listed once,
// without repeating the first, which is why the test expects 4 vertices. The box is not derived by
// setting the vertices, so it is recomputed before the polygon is used.
lPOLY* NewSquarePoly(std::int32_t x, std::int32_t y, std::int32_t size) {
    auto* poly = new lPOLY;
    poly->SetVertexWords(
        std::vector<std::int32_t>{x, y, x + size, y, x + size, y + size, x, y + size}, 0);
    poly->RecomputeBBox();
    return poly;
}

// A square of 4 x 4 inches with a square hole of 1 x 1 inch, once alone and
// once in a block of 2 x 1 copies.
TEST_F(SelectionDocumentTest, PolygonInfoCountsGroupsHolesVerticesPerimeterAreaAndBox) {
    ReadLayer(1, "%ADD11C,0.0500*%\nD11*\nX0Y0D03*\n");
    const std::int32_t inch = static_cast<std::int32_t>(UnitsToDatabaseFactor(kUnitsInch));
    // The region has to be open before the group is added, as it fixes the bank, layer and kind
    // the element goes to.
    OpenRegion({kSelectedBank, 1, 1}, kRegionKind, 0);
    lPOLYGROUP* group = NewPolyGroup(NewSquarePoly(0, 0, 4 * inch));
    group->AddHole(NewSquarePoly(inch, inch, inch));
    ASSERT_TRUE(AddRegionElement(group));
    // One group, one hole, then 4 vertices and a perimeter of 16 from the outer square alone. The
    // hole does lower the area: 16 less 1 is 15. The last four numbers are the box in inches.
    EXPECT_EQ(GetInfoForSelectedPolygons(CurrentJob()), "1, 1, 4, 16, 15 inches\u00B2, 0, 0, 4, 4");
}

// The length test is strict; every test clears the selection first, also
// when nothing passes.
TEST_F(SelectionDocumentTest, ShorterThanIsStrictAndEveryTestClearsTheSelectionFirst) {
    // Two traces, 1 inch and half an inch long. A limit of exactly 1 inch takes the short one; one
    // database unit more takes both. The limit 0 then takes none, and the selection of two from
    // the call before must be gone.
    ReadLayer(
        1, "%ADD11C,0.0100*%\nD11*\nX0Y0D02*\nX100000Y0D01*\nX0Y100000D02*\nX50000Y100000D01*\n");
    const double inch = UnitsToDatabaseFactor(kUnitsInch);
    EXPECT_EQ(SelectTracesShorterThan(CurrentJob(), inch), 1);
    EXPECT_EQ(platform.StatusText(), "One element selected");
    EXPECT_EQ(SelectTracesShorterThan(CurrentJob(), inch + 1), 2);
    EXPECT_EQ(SelectTracesShorterThan(CurrentJob(), 0), 0);
    EXPECT_EQ(Selected(), 0);
}

// Delete records its statement, deletes in one undo step and shows the
// count once the step is closed.
TEST_F(SelectionDocumentTest, DeleteRecordsItsStatementAndIsOneUndoStep) {
    ReadLayer(1, "%ADD11C,0.0500*%\nD11*\nX100000Y100000D03*\nX200000Y100000D03*\n");
    SetAllSelected(true);
    RecordedMacroStatements statements;
    // The recorder is a local object, so the earlier service is kept and put back as soon as the
    // delete is done.
    FileServices* const previous = &FileService();
    SetFileServices(&statements);
    EXPECT_EQ(DeleteSelection(CurrentJob()), 2);
    SetFileServices(previous);
    EXPECT_EQ(platform.StatusText(), "2 elements deleted");
    EXPECT_EQ(statements.statements,
              (std::vector<RecordedMacroStatements::Statement>{{kMacroDeleteSelected, {}}}));
    EXPECT_FALSE(LayerHasData(1));
    // A single undo brings back both pads, and they come back selected.
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Selected(), 2);
}

} // namespace
} // namespace kv
