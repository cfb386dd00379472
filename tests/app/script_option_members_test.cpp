/*
 * Runs short BASIC bodies against the CAM object and checks what its option properties print,
 * store, record and report. The fixture binds the display and option text members to the script
 * table and puts two recorders in the global slots: one for menu commands, one for macro
 * statements. A test then compares three traces of the same run: the printed text, the command ids
 * and the recorded statements. State carries over between runs within a test, so later statements
 * and table rows can build on earlier ones. Where an error is checked, LastErrorNumber is set to 0
 * just before, so the number printed belongs to the assignment under test.
 */
#include "app/document/option_text_members.hpp"
#include "app/frame/display_members.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/app_messages.hpp"
#include "commands_sent.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "generate/tool_layers.hpp"
#include "job/file/job_side_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/run_options.hpp"
#include "job/settings/settings_fields.hpp"
#include "recorded_statements.hpp"
#include "script_run_fixture.hpp"
#include "view/colours/render_colours.hpp"
#include "view/navigate/layer_stepping.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/overlays/view_mark.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

// Adds the recorders to the script fixture. The base class has made table_ by the time this
// constructor runs, so the two member families can be bound to it directly.
class ScriptOptionMembersTest : public ScriptRunTest {
protected:
    // frame_ is passed for both arguments of the dispatcher, so one list of ids shows what was
    // sent, in order. The two setters then put objects owned by this fixture into global slots,
    // which is why the destructor has to take them out again.
    ScriptOptionMembersTest() : dispatcher_(frame_, frame_) {
        BindDisplayMembers(table_);
        BindOptionTextMembers(table_);
        SetAppMessageDispatcher(&dispatcher_);
        SetFileServices(&statements_);
    }
    // The slots and settings reset here are reached through free functions and outlive the
    // fixture. The two global slots are emptied first, while statements_ and dispatcher_ still
    // exist. The render, skeleton, mark, frame and layer settings go back to their initial values,
    // so a test that reads a default before writing it does not depend on the test that ran
    // before.
    ~ScriptOptionMembersTest() override {
        SetFileServices(previous_);
        SetAppMessageDispatcher(nullptr);
        view::RenderSettings() = view::RENDER_SETTINGS{};
        SkeletonOptions() = SKELETON_OPTIONS{};
        view::ClearMark();
        view::TheFrame() = view::VIEW_FRAME{};
        ToolsDestinationLayer() = 0;
    }

    // Drops the arguments and keeps order and repeats, so two assignments to one property show up
    // as two equal codes.
    std::vector<MacroStatementCode> RecordedCodes() const {
        std::vector<MacroStatementCode> codes;
        for (const auto& statement : statements_.statements) {
            codes.push_back(statement.code);
        }
        return codes;
    }

    // Members are built in the order written: frame_ has to stand before dispatcher_, which is
    // constructed from it. previous_ is filled by its initialiser before the constructor body
    // installs statements_, so it holds the service that was there before the test.
    CommandsSent frame_;
    AppMessageDispatcher dispatcher_;
    RecordedMacroStatements statements_;
    FileServices* previous_ = &FileService();
};

// A switch a menu command owns is changed by that command alone, and only
// when it would change; the polar read-out always sends the wanted one.
TEST_F(ScriptOptionMembersTest, CommandSwitchesSendTheirToggleOnlyOnAChange) {
    // PadsVisible reads True at the start, so setting True sends nothing and setting False sends
    // one command. The two crosshair assignments give one command between them, since just one of
    // the values differs from the current state. Both polar assignments send: False asks for the
    // XY read-out, True for the polar one.
    EXPECT_EQ(Run("Debug.Print CAM.PadsVisible\nCAM.PadsVisible = True\n"
                  "CAM.PadsVisible = False\nCAM.TracesVisible = False\n"
                  "CAM.PolygonsVisible = True\nCAM.CrosshairDragged = False\n"
                  "CAM.CrosshairDragged = True\nCAM.PolarCoordinatesDisplay = False\n"
                  "CAM.PolarCoordinatesDisplay = True\n"),
              "True\n");
    EXPECT_EQ(frame_.ids,
              (std::vector<int>{view::kCmdPadsVisible, view::kCmdTracesVisible,
                                kCmdCrosshairFollowsMouse, kCmdShowCursorXY, kCmdShowCursorPolar}));
}

TEST_F(ScriptOptionMembersTest, DisplaySwitchesStoreRecordAndCheck) {
    // Both SelectedVisible assignments are recorded. Mode 2 is stored; mode 4 is above the range 0
    // to 3, gives error 136 and leaves 2 in place.
    EXPECT_EQ(Run("CAM.SelectedVisible = True\nCAM.SelectedVisible = False\n"
                  "Debug.Print CAM.SelectedVisible & \" \" & CAM.UnselectedVisible\n"
                  "CAM.DisplayFilledElements = False\nDebug.Print CAM.DisplayFilledElements\n"
                  "CAM.FourCornersMode = True\nDebug.Print CAM.FourCornersMode\n"
                  "CAM.SelectionDisplayMode = 2\nCAM.LastErrorNumber = 0\n"
                  "CAM.SelectionDisplayMode = 4\n"
                  "Debug.Print CAM.LastErrorNumber & \" \" & CAM.SelectionDisplayMode\n"),
              "False True\nFalse\nTrue\n136 2\n");
    EXPECT_EQ(LastErrorText(), "Error 136:\nActiveX arguments are out of range or invalid:\n"
                               "\"SelectionDisplayMode value should be between 0 and 3\"");
    // The property and the setting have opposite senses: DisplayFilledElements = False is seen
    // here as outlines being on. None of these switches goes through a menu command, so the id
    // list stays empty.
    EXPECT_TRUE(view::RenderSettings().tracesAsOutlines);
    EXPECT_TRUE(frame_.ids.empty());
    // Five stored assignments give four codes, because FourCornersMode writes no statement. The
    // rejected mode 4 writes none either.
    EXPECT_EQ(RecordedCodes(), (std::vector<MacroStatementCode>{
                                   kMacroSelectedVisible, kMacroSelectedVisible,
                                   kMacroDisplayFilledElements, kMacroSelectionDisplayMode}));
}

TEST_F(ScriptOptionMembersTest, SkeletonOptionsCheckStoreAndRecord) {
    // The first line shows the defaults, method 1 and brush width 0.1. Method 3 and width -1 are
    // refused, so the last line still shows the accepted 2 and 0.05.
    EXPECT_EQ(Run("Debug.Print CAM.PolySkeletonMethod & \" \" & CAM.PolySkeletonBrushWidth\n"
                  "CAM.PolySkeletonMethod = 2\nCAM.LastErrorNumber = 0\n"
                  "CAM.PolySkeletonMethod = 3\nDebug.Print CAM.LastErrorNumber\n"
                  "CAM.PolySkeletonBrushWidth = 0.05\nCAM.PolySkeletonBrushWidth = -1\n"
                  "Debug.Print CAM.PolySkeletonMethod & \" \" & CAM.PolySkeletonBrushWidth\n"),
              "1 0.1\n136\n2 0.05\n");
    // Four assignments, two statements: a refused value must not reach the macro, or playing it
    // back would repeat the error. The size is asserted first because the next lines index into
    // the list.
    ASSERT_EQ(statements_.statements.size(), 2u);
    EXPECT_EQ(statements_.statements[0],
              (RecordedMacroStatements::Statement{kMacroPolySkeletonMethod, {std::int32_t{2}}}));
    EXPECT_EQ(statements_.statements[1].code, kMacroPolySkeletonBrushWidth);
}

// Every option text read back writes back unchanged: a non-default value is
// put first, then get, put, get give equal texts.
TEST_F(ScriptOptionMembersTest, OptionTextsReadBackWriteBackUnchanged) {
    const struct {
        const char* property;
        const char* value;
    } cases[] = {
        {"GerberDataFormat", "Left=3, Right=5, Metric, Leading, EBCDIC"},
        {"GerberImportFormat", "Left=4, Right=4, Absolute, 360-Degree"},
        {"GerberExportFormat", "Left=2, Right=6, Incremental, EIA, Trailing"},
        {"ExportDrillOptions", "Tool parameters=True, Time stamp=Yes"},
        {"ExportRoutOptions", "G40=True, AllG=True"},
        {"ImportHPGLOptions", "DCode=20, Isotropic=True, Zero-length Draws=Make pads"},
        {"Grid", "On, Fixed, Dragged, X=0.05, Y=0.025"},
        {"ImportIsolatedD01", "zero"},
        {"ImportZeroLengthDraw", "Ask"},
        {"ImportAMRotation", "CW, Aperture"},
        {"PlotterResolution", "4000 dpi"},
        {"DRCSilkscreenAgainst", "m"},
        {"Marker", "1.5, -2"},
        {"ViewCenter", "0.5, 0.25"},
        {"Frame", "0, 0, 2, 1.5"},
        {"Workspace", "-1, -1, 3, 4"},
        {"ChosenLayers", "1-3, 7"},
        {"ToolsDestinationLayer", "12"},
    };
    for (const auto& c : cases) {
        const std::string p = std::string("CAM.") + c.property;
        // The first read-out is the reference, not the text in the table, since a property may
        // print its value in another form. ViewCenter, for one, reads back with no space after the
        // comma.
        const std::string first = Run(p + " = \"" + c.value + "\"\nDebug.Print " + p + "\n");
        EXPECT_EQ(Run(p + " = " + p + "\nDebug.Print " + p + "\n"), first) << c.property;
        // A setter that refused its own text would leave the old value in place and still pass the
        // comparison above. Checking the error number as well catches that case.
        EXPECT_EQ(Run("CAM.LastErrorNumber = 0\n" + p + " = " + p +
                      "\nDebug.Print CAM.LastErrorNumber\n"),
                  "0\n")
            << c.property;
    }
}

TEST_F(ScriptOptionMembersTest, GerberFormatItemsApplyInOrderAndStopAtABadOne) {
    // Export coding is set directly so that it differs from import coding. The data format below
    // names no coding, so each side has to keep its own: ASCII for import, EIA for export.
    CamSettings().Set(settings::kExportCoding, 2);
    // GerberDataFormat writes its items to both the import and the export format, and items it
    // does not name stay as they were. In the last text Right=6 is stored, Left=9 is refused, and
    // Incremental is not reached, so the result reads Left=3, Right=6, Absolute.
    EXPECT_EQ(Run("CAM.GerberImportFormat = \"Left=2, Right=4, Absolute, English, ASCII, "
                  "Trailing, 360-Degree\"\n"
                  "CAM.GerberDataFormat = \"Left=3, Right=5, Metric, Leading\"\n"
                  "Debug.Print CAM.GerberImportFormat\nDebug.Print CAM.GerberExportFormat\n"
                  "CAM.LastErrorNumber = 0\n"
                  "CAM.GerberImportFormat = \"Right=6, Left=9, Incremental\"\n"
                  "Debug.Print CAM.LastErrorNumber & \" \" & CAM.GerberImportFormat\n"),
              "Left=3, Right=5, Absolute, Metric, ASCII, Leading, 360-Degree\n"
              "Left=3, Right=5, Absolute, Metric, EIA, Leading, 360-Degree\n"
              "136 Left=3, Right=6, Absolute, Metric, ASCII, Leading, 360-Degree\n");
    EXPECT_EQ(LastErrorText(),
              "Error 136:\nActiveX arguments are out of range or invalid:\n\"Left=9\"");
    // Seven integer digits only where the database has them.
    SetResolutionFactor(1000);
    EXPECT_EQ(Run("CAM.LastErrorNumber = 0\nCAM.GerberImportFormat = \"Left=7\"\n"
                  "Debug.Print CAM.LastErrorNumber\n"),
              "0\n");
    // The same text now fails, so the limit on integer digits follows the resolution factor in
    // force when the property is set: 1000 accepts Left=7, 100 does not.
    SetResolutionFactor(100);
    EXPECT_EQ(Run("CAM.LastErrorNumber = 0\nCAM.GerberImportFormat = \"Left=7\"\n"
                  "Debug.Print CAM.LastErrorNumber\n"),
              "136\n");
}

TEST_F(ScriptOptionMembersTest, FlagListsNeedValuesAndTheirRanges) {
    // Names may be shortened and in lower case, as in tool=yes. The drill list refuses a flag
    // without a value, while InFrameOnly may stand alone. "Make pads" is a value and not a name,
    // and "Ignore Polygon Fills" is a name and not a value, so swapping the roles gives 136.
    const struct {
        const char* statement;
        int error;
    } cases[] = {
        {"CAM.ExportDrillOptions = \"Tool parameters\"", 136},
        {"CAM.ExportDrillOptions = \"tool=yes\"", 0},
        {"CAM.ImportHPGLOptions = \"Zero-length Draws=Make pads\"", 0},
        {"CAM.ImportHPGLOptions = \"DCode=5\"", 136},
        {"CAM.ImportHPGLOptions = \"Make pads=True\"", 136},
        {"CAM.ImportHPGLOptions = \"Zero-length Draws=Ignore Polygon Fills\"", 136},
        {"CAM.DRCSetupOptions \"InFrameOnly\"", 0},
        {"CAM.DRCSetupOptions \"MaxErrors=-1\"", 136},
        {"CAM.DRCSetupOptions \"InFrameOnly=Yes, MaxErrors=25, PolygonsAsPads=True\"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(std::string("CAM.LastErrorNumber = 0\n") + c.statement +
                      "\nDebug.Print CAM.LastErrorNumber\n"),
                  std::to_string(c.error) + "\n")
            << c.statement;
    }
    // Read after all the rows have run: DCode still shows 101, so the refused 5 was not stored,
    // while Make pads remains from the row that was accepted.
    EXPECT_EQ(Run("Debug.Print CAM.ExportDrillOptions\nDebug.Print CAM.ImportHPGLOptions\n"),
              "Tool parameters=True, Both X&Y=False, S&R codes=False, Time stamp=True, "
              "INCH/METRIC line=True\n"
              "DCode=101, Auto-Select text D Code=True, Ignore IP commands=False, "
              "Isotropic scaling=True, Ignore Polygon Fills=False, Zero-length Draws=Make pads\n");
    // The last row's single text ends in three places: a bit of the rules word, the error limit
    // and a separate flag. The mask keeps the check independent of the other rule bits.
    EXPECT_EQ(CamSettings().Get(settings::kDrcRules) & 0x0800u, 0x0800u);
    EXPECT_EQ(CamSettings().Get(settings::kDrcMaxErrors), 25);
    EXPECT_TRUE(DrcPolygonsAsPads());
    // The fixture's destructor does not touch this flag, so the test puts it back itself.
    DrcPolygonsAsPads() = false;
}

TEST_F(ScriptOptionMembersTest, KeywordChoicesFallBackSilently) {
    // No row raises an error; text that is not understood leaves a usable choice. "p" is enough
    // for Pads, and a missing second coordinate of ViewCenter reads as 0. The last row relies on
    // the one before it: three numbers do not make a frame, so 0, 0, 1, 1 stays.
    const struct {
        const char* statement;
        const char* printed;
    } cases[] = {
        {"CAM.ImportIsolatedD01 = \"Zero-length\"", "Zero-length"},
        {"CAM.ImportIsolatedD01 = \"what\"", "Ignore"},
        {"CAM.ImportZeroLengthDraw = \"p\"", "Pads"},
        {"CAM.ImportZeroLengthDraw = \"\"", "Ignore"},
        {"CAM.ImportAMRotation = \"Aperture\"", "CCW, Aperture"},
        {"CAM.ImportAMRotation = \"CW, Automatic\"", "CW, Aperture"},
        {"CAM.ImportAMRotation = \"sideways, Primitive\"", "CW, Primitive"},
        {"CAM.ViewCenter = \"1\"", "1,0"},
        {"CAM.Frame = \"0, 0, 1, 1\"", "0, 0, 1, 1"},
        {"CAM.Frame = \"1, 2, 3\"", "0, 0, 1, 1"},
    };
    for (const auto& c : cases) {
        // Each statement starts with the property name followed by a space, so cutting at the
        // first space gives the expression to print.
        const std::string read =
            std::string(c.statement).substr(0, std::string(c.statement).find(' '));
        EXPECT_EQ(Run(std::string("CAM.LastErrorNumber = 0\n") + c.statement + "\nDebug.Print " +
                      read + " & \"|\" & CAM.LastErrorNumber\n"),
                  std::string(c.printed) + "|0\n")
            << c.statement;
    }
}

TEST_F(ScriptOptionMembersTest, GridMarkerAndSilkscreenChoice) {
    // X=0 is no usable spacing and leaves 0.05, while Fixed and Anchored from the same text still
    // apply. A marker with one number gives 136 and stays Off, and an unknown silkscreen letter
    // gives 136 and keeps the current choice.
    EXPECT_EQ(Run("CAM.Grid = \"On, X=0.05, Y=0.05\"\nDebug.Print CAM.Grid\n"
                  "CAM.Grid = \"X=0, Fixed, Anchored\"\nDebug.Print CAM.Grid\n"
                  "CAM.Marker = \"1, 2\"\nDebug.Print CAM.Marker\n"
                  "CAM.Marker = \"\"\nDebug.Print CAM.Marker\n"
                  "CAM.LastErrorNumber = 0\nCAM.Marker = \"1\"\n"
                  "Debug.Print CAM.LastErrorNumber & \" \" & CAM.Marker\n"
                  "CAM.LastErrorNumber = 0\nCAM.DRCSilkscreenAgainst = \"X\"\n"
                  "Debug.Print CAM.LastErrorNumber & \" \" & CAM.DRCSilkscreenAgainst\n"
                  "CAM.DRCSilkscreenAgainst = \"c\"\nDebug.Print CAM.DRCSilkscreenAgainst\n"),
              "On, Variable, Dragged, X=0.05, Y=0.05\n"
              "On, Fixed, Anchored, X=0.05, Y=0.05\n"
              "1, 2\nOff\n136 Off\n136 Msx\nCPx\n");
    // The job keeps the spacing as whole database units. 0.05 has no exact binary form, so the
    // product is rounded to the nearest unit; cutting it off could land one unit low.
    const auto step = static_cast<std::int32_t>(std::lround(0.05 * UnitsPerDisplayUnit()));
    EXPECT_EQ(JobSideState().gridStep, (lPOINT{step, step}));
    const std::vector<MacroStatementCode> codes = RecordedCodes();
    // The grid code is counted instead of comparing the whole list, so statements from the marker
    // and silkscreen assignments do not matter here.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kMacroGrid), 2);
}

// The leading number is kept, but only one the layer table holds is stored.
TEST_F(ScriptOptionMembersTest, ToolsDestinationLayerStoresOnlyATableLayer) {
    // 300 and -5 are read as numbers but refused with error 158, a different number from the 136
    // given for malformed option texts, and 12 stays in both cases.
    EXPECT_EQ(Run("CAM.ToolsDestinationLayer = \"s\"\nDebug.Print CAM.ToolsDestinationLayer\n"
                  "CAM.ToolsDestinationLayer = \"12abc\"\nDebug.Print CAM.ToolsDestinationLayer\n"
                  "CAM.LastErrorNumber = 0\nCAM.ToolsDestinationLayer = \"300\"\n"
                  "Debug.Print CAM.LastErrorNumber & \" \" & CAM.ToolsDestinationLayer\n"
                  "CAM.LastErrorNumber = 0\nCAM.ToolsDestinationLayer = \"-5\"\n"
                  "Debug.Print CAM.LastErrorNumber & \" \" & CAM.ToolsDestinationLayer\n"
                  "CAM.ToolsDestinationLayer = \"\"\nDebug.Print CAM.ToolsDestinationLayer\n"),
              "Same\n12\n158 12\n158 12\nSame\n");
    // "Same" is the printed form of a stored 0, which is also the value the fixture restores.
    EXPECT_EQ(ToolsDestinationLayer(), 0u);
}

} // namespace
} // namespace kv
