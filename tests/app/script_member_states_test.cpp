/*
 * Checks the script object's table as the program itself sets it up: that member names resolve to
 * ids, which of them have a handler, and how members behave with and without the engine they rely
 * on. The fixture binds the automation members, and Call finds a member by name and invokes it, so
 * a test can look at the returned value and at the last error. Engines are hooks in one shared
 * record; a test leaves a hook empty or fills it with a fake, and the fixture clears the record
 * afterwards.
 */
#include "app/document/module_engines.hpp"
#include "app/shell/automation_members.hpp"
#include "document_fixture.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "script/automation/dispatch_object.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_table.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {
namespace {

// The settings, option-text, job, application, view, layer, query,
// selection, insertion, transform and polygon members.
constexpr std::string_view kMembers[] = {"ImportAutotranscode",
                                         "ImportAutoloadApertures",
                                         "ImportAllApSameUnits",
                                         "ImportGerberUnitsSameAsAp",
                                         "ImportApsInGerber",
                                         "ImportD03Modal",
                                         "ImportAllowD4D9",
                                         "ImportEOBCR",
                                         "ImportKeepAllFlashes",
                                         "ImportMoveArcCenter",
                                         "ImportDiscardPaths",
                                         "ImportDiscardCircleInPolygon",
                                         "ExportGBXG36",
                                         "ExportGBXScratchPolygons",
                                         "ExportGBXThermal",
                                         "ExportGBXKQZenv",
                                         "ExportGBXKnockout",
                                         "ExportGBXSR",
                                         "ExportGBXTimeStamp",
                                         "GerberOutputG54",
                                         "GerberOutput2Digits",
                                         "GerberOutputDAlways",
                                         "GerberOutputNewline",
                                         "GerberOutputBothXY",
                                         "GerberOutputSplitPolygons",
                                         "GerberOutputFlash",
                                         "ExportMDAFilm",
                                         "ExportMDAMergePaintScratch",
                                         "ExportMDAUniqueLayerNames",
                                         "OriginAtZero",
                                         "PadsVisible",
                                         "TracesVisible",
                                         "PolygonsVisible",
                                         "SelectedVisible",
                                         "UnselectedVisible",
                                         "DisplayFilledElements",
                                         "ZoomShowAll_Include0",
                                         "FourCornersMode",
                                         "CrosshairDragged",
                                         "PolarCoordinatesDisplay",
                                         "AutoSnapToElement",
                                         "SnapTolerance",
                                         "SelectionDisplayMode",
                                         "DRCMaxAirGap",
                                         "DRCMaskToMask",
                                         "RasterResolution",
                                         "REFStartLayer",
                                         "PolySkeletonMethod",
                                         "PolySkeletonBrushWidth",
                                         "HighestPossibleLayerNumber",
                                         "CurrentDirectory",
                                         "StatusLineMessage",
                                         "GerberDataFormat",
                                         "GerberImportFormat",
                                         "GerberExportFormat",
                                         "ExportDrillOptions",
                                         "ExportRoutOptions",
                                         "ImportHPGLOptions",
                                         "Grid",
                                         "DRCSetupOptions",
                                         "ImportIsolatedD01",
                                         "ImportZeroLengthDraw",
                                         "ImportAMRotation",
                                         "ToolsDestinationLayer",
                                         "PlotterResolution",
                                         "DRCSilkscreenAgainst",
                                         "Marker",
                                         "ViewCenter",
                                         "Frame",
                                         "Workspace",
                                         "ChosenLayers",
                                         "LoadJob",
                                         "NewJob",
                                         "RevertToSaved",
                                         "JobName",
                                         "SetJobName",
                                         "ImportJob",
                                         "Milestone",
                                         "ImportX",
                                         "Import",
                                         "AddToFileList",
                                         "ImportFromLayers",
                                         "GuessFileTypes",
                                         "LayerExtension",
                                         "Export",
                                         "ExtractNetlist",
                                         "LloydDoyle",
                                         "DRC",
                                         "DRCSetupRules",
                                         "ColorsSetup",
                                         "Version",
                                         "ExePathName",
                                         "GetProductInfo",
                                         "GetProcessID",
                                         "GetWindowHandle",
                                         "About",
                                         "SetFocus",
                                         "Minimize",
                                         "WaitForClick",
                                         "ViewSelectionProperties",
                                         "SetupDCodesDialog",
                                         "SetupLayerColorDialog",
                                         "ZoomOnFrame",
                                         "CompactLayers",
                                         "ReorderLayers",
                                         "SortByProximity",
                                         "ShowBoardLayer",
                                         "GoToActive",
                                         "CountActive",
                                         "ShowDraggedOutline",
                                         "LayerName",
                                         "LayerVisible",
                                         "LayerNegative",
                                         "LayerScratch",
                                         "LayerFill",
                                         "LayerColor",
                                         "Color",
                                         "GetHighestLoadedLayer",
                                         "GetLayersWithData",
                                         "NextBoardNum",
                                         "GetLayerPolarityChanges",
                                         "GetVisibleDataDimensions",
                                         "GetSelectionDimensions",
                                         "GetLayerDimensions",
                                         "GetLayerDimensionsEx",
                                         "GetBoardLayerDimensions",
                                         "GetSelectionElementCounts",
                                         "GetLayerElementCounts",
                                         "GetLayerElementCountsEx",
                                         "GetDCodeElementCounts",
                                         "GetDCodesElementCountsForLayer",
                                         "ListDCodes",
                                         "GetSelectedElementsCenters",
                                         "SmallestCoveringRectangle",
                                         "DCodeShape",
                                         "DCodeShapeAndAngle",
                                         "DCodeOfShape",
                                         "FirstUnusedDcode",
                                         "FirstNewDCodeStartingAt",
                                         "FirstUnusedToolNumber",
                                         "SelectClosest",
                                         "SelectClosestAndInfo",
                                         "SelectClosestEx",
                                         "SelectTrace",
                                         "SelectArc",
                                         "PointIsInsideSelection",
                                         "SelectUnusedPads",
                                         "ClipToPoly",
                                         "InsertPad",
                                         "InsertTrace",
                                         "InsertArc",
                                         "InsertThreePointArc",
                                         "MoveSelected",
                                         "CopySelected",
                                         "ReplicateSelected",
                                         "TransferSelected",
                                         "MoveActiveLayers",
                                         "SetAbsoluteOrigin",
                                         "FToPolygons",
                                         "PolygonsToF",
                                         "MakeSelectedPolygonsWellFormed",
                                         "ChordsToArcs",
                                         "PolygonsToStrips",
                                         "PolygonHoles",
                                         "FillSolid",
                                         "PolygonsToSkeleton",
                                         "CombineShortStraights",
                                         "OffsetSelectedPolygons",
                                         "ReplaceSelectionWithOutlines",
                                         "ReplaceSelectedPolygonsWithOverlaps",
                                         "ConvertSelectionToPolygons"};

// Bound by the main window, which serves them; the window's own tests list
// them.
constexpr std::string_view kMainWindowMembers[] = {
    "GetWindowHandle", "SetFocus", "ViewSelectionProperties", "SmallestCoveringRectangle"};

// Works on shared state: the script table and the engine record both live outside the fixture.
// Binding is done again for each test, since gtest builds a new fixture object every time. On the
// way out only the engines are reset; the bindings are left in the table.
class ScriptMemberStatesTest : public DocumentTest {
protected:
    ScriptMemberStatesTest() { BindAutomationMembers(); }
    // Assigning a fresh record empties all the hooks in one step, including a fake that refers to
    // a local of the finished test. The tests for error 142 count on finding the hooks empty,
    // whichever test ran before them.
    ~ScriptMemberStatesTest() override { ModuleEngines() = MODULE_ENGINES{}; }

    // Invokes a member the way a script's method call would, through its id in the table. The name
    // must be one the table knows, because the id is used without a check; EveryMemberIsBound is
    // where missing names are reported. The arguments come by value, so a row of a const case
    // table can be passed on and Invoke still gets a vector of its own.
    static ScriptVariant Call(std::string_view name, std::vector<ScriptVariant> arguments) {
        const DispatchTable& table = ScriptServerTable();
        // New fields for every call, so nothing that one call keeps in its script object can
        // affect the next.
        ScriptObjectFields fields;
        return table.Invoke(fields, *table.IdOfName(name), kDispatchMethod, arguments);
    }
};

// Having an id and having a handler are separate things: the table can know a name before anything
// is bound to it. DRC must have both here. GetWindowHandle must have an id but no handler, because
// no main window is created in this test to bind it.
TEST_F(ScriptMemberStatesTest, EveryMemberIsBound) {
    const DispatchTable& table = ScriptServerTable();
    for (const std::string_view name : kMembers) {
        const std::optional<int> id = table.IdOfName(name);
        // An ASSERT rather than an EXPECT, because the id is dereferenced below. An unknown name
        // therefore ends the test at that name, and the names after it are not looked at.
        ASSERT_TRUE(id) << name;
        // The search returns the end of the array when the name isn't in it, so byWindow is true
        // just for the four names listed above.
        const bool byWindow =
            std::ranges::find(kMainWindowMembers, name) != std::end(kMainWindowMembers);
        // The comparison works in both directions. A member that lost its handler fails, and so
        // does a window member that got one from BindAutomationMembers; in that case the name has
        // to leave kMainWindowMembers.
        EXPECT_EQ(table.IsBound(*id), !byWindow) << name;
    }
}

// The members over an engine that another subsystem installs answer error
// 142 until it is there.
TEST_F(ScriptMemberStatesTest, MembersOverAnEmptyEngineAreNotAvailableYet) {
    // One row for each hook, not for each member: DRC and Export appear twice, because their
    // arguments decide which engine they need. DRC goes by its first argument, Raster or Vector,
    // and Export by its second, N or P.
    const struct {
        // Used only in the failure message. Nothing ties this text to the record's field, so a
        // renamed hook has to be changed here by hand.
        const char* hook;
        const char* member;
        // These have to get through the member's own checks and lead to the hook named in the row.
        // Arguments that are refused earlier would leave some other error number, and the row
        // would fail without having reached the engine.
        std::vector<ScriptVariant> arguments;
    } cases[] = {
        {"runRasterDrc", "DRC", {std::string("Raster")}},
        {"runVectorDrc", "DRC", {std::string("Vector")}},
        {"extractNetlistRaster", "ExtractNetlist", {std::string("Raster"), std::string()}},
        {"extractNetlistContour",
         "LloydDoyle",
         {std::string("Extract"), std::string("Contour"), std::string()}},
        {"exportNetlistRaster", "Export", {std::string(), std::string("N"), std::string()}},
        {"writeGeometryFile", "Export", {std::string("f"), std::string("P"), std::string("1")}},
        {"pickedElementGeometryRecord", "SelectClosestAndInfo", {std::string("New")}},
        {"clipToPolygons", "ClipToPoly", {0, 0.0, 1, 2, 3}},
        {"showDraggedOutline", "ShowDraggedOutline", {0, 0.0}},
        {"convertSelection", "PolygonsToStrips", {}},
    };
    for (const auto& c : cases) {
        // The rows share one error number. Without this reset, the 142 left by one row would let
        // the next one pass even if its member reported nothing.
        SetLastErrorNumber(0);
        // The returned value is dropped, since the members answer with different types; what they
        // have in common is the error they leave.
        Call(c.member, c.arguments);
        // Two rows can name the same member, so the message adds the hook to tell which of them
        // failed.
        EXPECT_EQ(LastErrorNumber(), kMemberNotAvailableError) << c.member << " over " << c.hook;
        // The text must contain the member's name, so that someone running a script can see which
        // call was not available. Only its presence is checked, which leaves the rest of the
        // wording free to change.
        EXPECT_NE(LastErrorText().find(c.member), std::string::npos) << LastErrorText();
    }
}

// A fake engine makes its member work through the program's own table.
TEST_F(ScriptMemberStatesTest, AFakeEngineServesItsMember) {
    // The fake copies its argument into this local, so the values can be checked after the call
    // has returned. The hook refers to it only until the test body ends; the fixture's destructor
    // then replaces the hook without calling it.
    CLIP_TO_POLYGONS given;
    ModuleEngines().clipToPolygons = [&given](const CLIP_TO_POLYGONS& clip) {
        given = clip;
        return 4;
    };
    // Starts from 0, so the check further down proves that the call itself left no error.
    SetLastErrorNumber(0);
    // The 4 comes from the fake and must come back unchanged as the script's result. The arguments
    // have the same layout as in the ClipToPoly row above, where the empty hook led to error 142,
    // so the hook is what makes the difference here.
    EXPECT_EQ(Call("ClipToPoly", {1, 0.0, 1, 2, 3}).ToLong(), 4);
    EXPECT_EQ(LastErrorNumber(), 0);
    // The fifth argument, 3, must arrive as the output layer. No other argument has that value, so
    // a member that mixed up its positions would be noticed.
    EXPECT_EQ(given.outputLayer, 3);
}

} // namespace
} // namespace kv
