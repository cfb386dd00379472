/*
 * Checks the exact text written for each macro statement code, and that unfitting arguments are
 * refused. Some statements take their values from the arguments, others from the job, the view,
 * the settings record, the frame, the marker or the report name, and the fixture gives all of
 * these known values first. Write then hands a code and its arguments to WriteMacroStatements, and
 * the result is compared with the whole expected text, tabs and line ends included. The frame,
 * marker, import kind and settings live outside the fixture, so they are saved before the
 * constructor overwrites them.
 */
#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/files/report_file.hpp"
#include "io/import/import_run.hpp"
#include "job/file/job_side_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "job/settings/settings_fields.hpp"
#include "macro/macro_statement_writer.hpp"
#include "units_fixture.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/overlays/view_mark.hpp"
#include "view/selection/current_state.hpp"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace kv {

namespace {

// 10 by 2.5 mm: at 1,000,000 units per millimetre the box is written as 0, 0, 10, 2.5. The uneven
// sides would show a swap of width and height, and the fraction would show a value cut to whole
// millimetres.
const MacroBox kBox{{0, 0}, {10'000'000, 2'500'000}};
// The special modules' first destination layer when statements are written.
constexpr int kToolsDestination = 3;
// A run and a single layer, written as "1-3, 5", so one set covers both the dash and the comma of
// the layer list.
const MacroLayerSet kLayers{
    SET_OF_SMALL_INTS([](int layer) { return layer <= 3 || layer == 5; }, 0)};

// One row of the table. A code may have several rows when its text depends on the argument values,
// as code 48 does: -1 writes "Toggle", 0 and false write "Off", 1 and true write "On".
struct Case {
    int code;
    // Lengths and plain numbers are both integers here, and the code decides how each position is
    // written. In code 87 the 7 stays 7, while 10'000'000 is a length and becomes 10.
    MacroArguments arguments;
    // Compared by content with the string from Write. Each statement starts with a tab and ends
    // with CR LF; more than one line means that the code writes several statements, such as
    // ChosenLayers before the command that uses it.
    const char* text;
};

// Millimetres at 1,000,000 units each; layers 2 and 4 chosen, layer 5
// described; the job's current layer, D-code, restrictions and move vector,
// the view, the frame, the marker, the report name and the settings record
// set.
class MacroStatementsTest : public UnitsTest {
protected:
    MacroStatementsTest() {
        // Lengths in the expected texts are in millimetres because of this call; in another unit
        // 2'500'000 would not be written as 2.5.
        Use(kUnitsMm, 1000);
        // These picked layers become ChosenLayers="2, 4", as the only line of code 105 and as the
        // line before commands such as FillPolygons and Autoblob. Code 10 passes the same list to
        // Export as its last value.
        for (const int layer : {2, 4}) {
            SetLayerFlagBits(layer, true, kLayerPicked);
        }
        // Codes 14 to 21 find this descriptor through their argument 5. The name is written as
        // LayerName(5)="top.gbr", the colour as LayerColor(5)=9 and the middle cfg byte as
        // LayerBoardNum(5)=3.
        LYDESC& desc = WritableLayerDesc(5);
        desc.name = "top.gbr";
        desc.color = 9;
        // Only the visible and fill flags are set, so LayerVisible(5) and LayerFill(5) are written
        // True, while LayerNegative(5) and LayerScratch(5) are written False.
        desc.cfg = {static_cast<std::uint8_t>(kLayerVisible | kLayerFill), 3, 0};
        // job_ is the current job by now, since the scope that makes it so is a member and members
        // are built before this body runs.
        SetJobState(job_);
        // The view is handed to the writer by Write and is not a global like the frame and the
        // marker below. Code 38 takes no argument and writes this zoom as ZoomLevel=2.5.
        view_.zoom = 2.5;
        view_.crosshair = {1'000'000, -500'000};
        // Code 45 takes no argument and writes this rectangle as Frame="0, 0, 10, 2.5".
        view::TheFrame().rect = {0, 0, 10'000'000, 2'500'000};
        view::TheMark().set = true;
        // Code 211 writes this position as Marker="1, -0.5"; the negative half shows that both
        // sign and fraction are kept.
        view::TheMark().position = {1'000'000, -500'000};
        view::SetCrosshairFollowsMouseOption(true);
        // Written as "Drill" by code 0, and by code 121 as the second value of ImportX, between
        // the name and the layer that come from the arguments.
        SetCurrentImportKind(ImportKind::kDrillRout);
        // Code 75 writes the name on its own, and code 114 writes the same line before
        // DRCSetupOptions.
        ReportFileName() = "r.txt";
        // The copy has to be taken before SetOptions writes; the other way round, the destructor
        // would put the test's own values back into the shared record.
        std::ranges::copy(CamSettings().Image(), savedSettings_.begin());
        SetOptions(CamSettings());
    }
    ~MacroStatementsTest() override {
        // Takes the pick off every layer, so the list in the constructor can change without a
        // matching change here.
        ClearFlagBitsOfAllLayers(kLayerPicked);
        InitLayerDescriptor(5);
        view::TheFrame() = savedFrame_;
        view::TheMark() = savedMark_;
        view::SetCrosshairFollowsMouseOption(false);
        SetCurrentImportKind(savedImportKind_);
        ReportFileName().clear();
        // Copies the saved bytes over the shared record in place. This undoes each field
        // SetOptions wrote without naming it, so a field added there needs no line here.
        std::ranges::copy(savedSettings_, CamSettings().Image().begin());
    }

    static void SetJobState(Job& job) {
        // Code 40 takes no argument and writes this layer as CurrentLayer=7.
        job.board.currentLayer = 7;
        // Written the other way round: false here becomes OnlyCurrentLayer=True in code 41.
        job.board.allLayersMode = false;
        // Code 61 writes this vector, as MoveSelected( 1, -0.5 ) for true and as CopySelected( 1,
        // -0.5 ) for false; its argument picks only the command. Code 82 adds the vector after the
        // box it is given.
        job.board.moveOffset = {1'000'000, -500'000};
        // The steps differ, so X=1 and Y=2.5 in the Grid line of code 72 show that the two axes
        // are not mixed up.
        JobSideState().gridStep = {1'000'000, 2'500'000};
        // Written by code 166 as REFStartLayer=7.
        JobSideState().referenceJobLayer = 7;
        DC_SHAPE round;
        round.kind = kShapeRound;
        round.x = 500'000;
        // Code 100 is given only the number 10 and looks the shape up in this table: a round shape
        // with x = 500'000 is written as "C, Diameter=0.5, Hole=0".
        job.board.dcodes->SetDCodeShape(10, round);
        view::CURRENT_STATE& state = view::CurrentState(job);
        // Must be a number the test can tell from the layers: code 49 writes it as
        // CurrentDCode=10.
        state.dcode.number = 10;
        // The three flags are written inverted. False for D-code and net gives
        // OnlyCurrentDCode=True and OnlyCurrentNet=True, and true for the custom property gives
        // OnlyCurrentCustomProperty=False, so both outcomes are covered.
        state.anyDCode = false;
        state.anyNet = false;
        state.anyCustomProperty = true;
    }

    static void SetOptions(CAM_SETTINGS& settings) {
        // The mode, the two digit counts and the coding make up GerberImportFormat, which code 2
        // writes when its argument is false: 2 and 4 become Left=2, Right=4. The export format
        // below uses other digits, so taking the wrong one of the two would show.
        settings.Set(settings::kGerberImportMode, std::uint8_t{0x0B});
        settings.Set(settings::kGerberImportIntegers, std::uint8_t{2});
        settings.Set(settings::kGerberImportDecimals, std::uint8_t{4});
        settings.Set(settings::kImportCoding, std::uint8_t{1});
        // The digit counts follow the first byte of the block: 3 and 5 are written as Left=3,
        // Right=5 in GerberExportFormat, when code 2 is given true.
        const std::array<std::uint8_t, 3> exportFormat{0x06, 3, 5};
        std::ranges::copy(exportFormat, settings.Block(settings::kGerberExportFormat).begin());
        settings.Set(settings::kExportCoding, std::int32_t{0x102});
        // Feeds the lines of code 3 together with the end-of-block, interpretation and macro
        // fields below. The 1 is written as a word, ImportZeroLengthDraw="Ask", and not as True.
        settings.Set(settings::kZeroLengthDraws, std::uint8_t{1});
        settings.Set(settings::kEndOfBlock, std::uint8_t{1});
        settings.Set(settings::kGerberInterpretation, std::uint8_t{0x66});
        // Combined with the rotation centre 0 on the next line, this is written by code 3 as
        // ImportAMRotation="CW, Primitive".
        settings.Set(settings::kGerberMacroOptions, std::uint8_t{0x01});
        settings.Set(settings::kMacroRotationCentre, std::uint8_t{0});
        // The automatic features, the autoload field and the aperture units feed the lines of code
        // 4, which mix True and False. The autoload value 0 is written as
        // ImportAutoloadApertures=False.
        settings.Set(settings::kGerberAutoFeatures, std::uint8_t{0x08});
        settings.Set(settings::kGerberAutoloadApertures, std::uint8_t{0});
        settings.Set(settings::kGerberApertureUnits, std::uint8_t{0x05});
        // Code 8 writes this value as the D-code of its option text, DCode=101, and not as a
        // scale.
        settings.Set(settings::kHpglPenScale, std::int32_t{101});
        // A mix of set and clear bits, so that the options in the text of code 8 come out both
        // True and False.
        settings.Set(settings::kHpglImportFlags, std::uint8_t{0x1A});
        // Gives code 12 three lines with True and one with False, ExportGBXSR.
        settings.Set(settings::kGerberExportOptions, std::uint8_t{0x5D});
        // A length, unlike the flags around it: code 12 divides it by the units per millimetre and
        // writes ExportGBXKnockout=2.5.
        settings.Set(settings::kGerberKnockoutMargin, std::int32_t{2'500'000});
        // Gives code 88 four True lines and GerberOutputNewline=False. Its sixth line,
        // GerberOutputFlash=7, takes the value from the argument and not from this byte.
        settings.Set(settings::kGerberOutputFlags, std::uint8_t{0x1B});
        // Code 144 writes three lines from the options: True for merging, False for film and True
        // for unique layer names.
        settings.Set(settings::kMdaOptions, std::uint8_t{0x14});
        // A double that code 63 writes as it stands, RasterResolution=2.5, with no conversion from
        // database units.
        settings.Set(settings::kRasterResolution, 2.5);
        // Code 171 writes the tolerance and the snap switch as two lines. The tolerance is a
        // length and becomes 2.5, while the switch is written as AutoSnapToElement=1 and not as
        // True.
        SetSnapTolerance(settings, 2'500'000);
        SetAutoSnapToElement(settings, true);
        // Fills the consecutive four-byte clearance fields, starting at trace to trace, with 1 mm,
        // 2 mm, 3 mm and so on. As all values differ, code 116 shows the order in which they are
        // passed: 1, 2, 3, 7, 8, 9, 5, 6, 10, 4. Equal values would hide two clearances that
        // changed places.
        for (std::size_t i = 0; i < settings::kDrcClearances; ++i) {
            settings.Set(SETTINGS_FIELD<std::int32_t>{settings::kDrcTraceToTrace.offset + i * 4},
                         static_cast<std::int32_t>((i + 1) * 1'000'000));
        }
        // All sixteen low bits are set, yet code 116 writes 9215, which is 0x23FF: the bits
        // outside that mask do not reach the statement.
        settings.Set(settings::kDrcRules, std::uint32_t{0xFFFF});
        // One more than the largest clearance, 10, so the last value of DRCSetupRules can be told
        // from the others.
        settings.Set(settings::kDrcSilkscreenGap, std::int32_t{11'000'000});
        // Written as a word on the first line of code 116, DRCSilkscreenAgainst="Msx".
        settings.Set(settings::kDrcSilkscreenAgainst, std::uint8_t{1});
        // Not part of DRCSetupRules; code 183 writes it alone as DRCMaskToMask=2.5.
        settings.Set(settings::kDrcMaskToMask, std::int32_t{2'500'000});
        // 0x45 is 69, but code 118 writes 68: the lowest bit is left out of DrawnPadsSetupOptions
        // and the rest is kept.
        settings.Set(settings::kDrawToFlashOptions, std::uint8_t{0x45});
        // The second value of DrawnPadsSetupOptions in code 118, written as the length 10.
        settings.Set(settings::kDrawToFlashTolerance, std::int32_t{10'000'000});
        // Code 129 takes no argument and writes this box as Workspace="0, 0, 10, 2.5".
        settings.Set(settings::kWorkspaceBox, lRECT{0, 0, 10'000'000, 2'500'000});
        settings.Set(settings::kImportOptions, std::uint8_t{0x84});
        // Code 250 writes the 7 unchanged. Treated as a length it would be divided by 1,000,000
        // and come out as 0.000007.
        settings.Set(settings::kRoutingChamferRadius, std::int32_t{7});
        // The byte is changed inside the format block of the record. Code 132 writes it as Tool
        // parameters=True and Both X&Y=True, with the other three drill options False.
        settings.NcExportFormat()[settings::kDrillExportOptionsByte] = 0x03;
        // Feeds the second line of code 132, where G40 is written False and AllG True.
        settings.Set(settings::kRoutExportOptions, std::uint8_t{0x10});
        // Code 161 adds this after its three arguments: 10, 7, 7 come from the row and the last
        // value of SwellSelected( 10, 7, 7, 2 ) from here.
        settings.Set(settings::kSwellOptions, std::uint8_t{2});
        // The two grid flags are written by code 72 as the words On, Fixed at the start of the
        // Grid text.
        settings.Set(view::kViewOptions,
                     static_cast<std::uint8_t>(view::kGridShown | view::kGridFixedInterval));
    }

    // The same job that SetJobState filled and that Write hands to the writer, so a change made
    // through it shows in the next statement.
    Job& job() { return job_; }

    // Takes an int and casts it, so that a test can also pass codes outside the enumeration, such
    // as -1 or 1000. The name "CAM" becomes the prefix of each statement, and kToolsDestination
    // shows up as ToolsDestinationLayer="3". The settings and the job are looked up at the call,
    // so the text follows their state at that moment.
    std::string Write(int code, const MacroArguments& arguments) {
        return WriteMacroStatements(static_cast<MacroStatementCode>(code), arguments, "CAM",
                                    MacroSources{job_, CamSettings(), view_, kToolsDestination});
    }

private:
    // Declared before the scope that makes it current: members are destroyed in reverse order, so
    // the scope ends while the job still exists.
    Job job_;
    CurrentJobScope jobScope_{job_};
    view::VIEW_STATE view_;
    // The initialisers of the saved values run before the constructor body, so they hold what was
    // there before this test changed it.
    view::VIEW_FRAME savedFrame_ = view::TheFrame();
    view::VIEW_MARK savedMark_ = view::TheMark();
    ImportKind savedImportKind_ = CurrentImportKind();
    // Filled in the constructor body and not here. It has the size of the whole settings record,
    // which the copies in both directions depend on.
    std::array<std::uint8_t, kSettingsSize> savedSettings_{};
};

// Every code with arguments of its row's kinds, and the exact text written.
TEST_F(MacroStatementsTest, EveryCodeWritesItsStatements) {
    // Rows with {} show what a code takes from the fixture, the others how arguments are written.
    // A line break inside a string is written as vbCrLf joined with &, and one at the end leaves
    // no empty string after it. Codes 255 to 259 put their string between the brackets without
    // quotes, so an empty one leaves two spaces. Not every argument is written: code 233 drops its
    // leading true and code 137 writes only the string. For code 42 the arc's points (1, 0), (0,
    // 1), (1, 1) are written as 1, 2, 2, 1, 1, 1.
    const std::vector<Case> cases{
        {0, {}, "\tCAM.Import( \"Drill\" )\r\n"},
        {1, {std::string("Top")}, "\tCAM.LoadJob( \"Top\" )\r\n"},
        {2,
         {true},
         "\tCAM.GerberExportFormat=\"Left=3, Right=5, Absolute, Metric, EIA, Trailing, "
         "Quadrant\"\r\n"},
        {2,
         {false},
         "\tCAM.GerberImportFormat=\"Left=2, Right=4, Absolute, English, EBCDIC, Leading, "
         "360-Degree\"\r\n"},
        {3,
         {},
         "\tCAM.ImportEOBCR=True\r\n\tCAM.ImportD03Modal=False\r\n\tCAM.ImportKeepAllFlashes="
         "True\r\n\tCAM.ImportAllowD4D9=True\r\n\tCAM.ImportMoveArcCenter=True\r\n\tCAM."
         "ImportZeroLengthDraw=\"Ask\"\r\n\tCAM.ImportIsolatedD01=\"Zero-length\"\r\n\tCAM."
         "ImportAMRotation=\"CW, Primitive\"\r\n"},
        {4,
         {},
         "\tCAM.ImportAutotranscode=True\r\n\tCAM.ImportAutoloadApertures=False\r\n\tCAM."
         "ImportAllApSameUnits=True\r\n\tCAM.ImportGerberUnitsSameAsAp=False\r\n\tCAM."
         "ImportApsInGerber=True\r\n"},
        {5, {}, "\tCAM.NewJob\r\n"},
        {6, {std::string("Top")}, "\tCAM.AddToFileList( \"Top\" )\r\n"},
        {7, {}, "\tCAM.ImportFromLayers\r\n"},
        {8,
         {},
         "\tCAM.ImportHPGLOptions=\"DCode=101, Auto-Select text D Code=True, Ignore IP "
         "commands=False, Isotropic scaling=True, Ignore Polygon Fills=False, Zero-length "
         "Draws=Ignore\"\r\n"},
        {9,
         {7, 7, MacroPoint{0, -2'500'000}, 7},
         "\tCAM.StepAndRepeatSelected( 7, 7, 0, -2.5, 7 )\r\n"},
        {11, {true}, "\tCAM.OriginAtZero=True\r\n"},
        {12,
         {},
         "\tCAM.ExportGBXThermal=True\r\n\tCAM.ExportGBXKQZenv=True\r\n\tCAM.ExportGBXSR="
         "False\r\n\tCAM.ExportGBXTimeStamp=True\r\n\tCAM.ExportGBXKnockout=2.5\r\n"},
        {13, {}, ""},
        {24, {}, ""},
        {25, {}, ""},
        {29, {}, ""},
        {30, {}, "\tCAM.SelectClosest( \"Remove\" )\r\n"},
        {31, {}, "\tCAM.SelectClosest( \"New\" )\r\n"},
        {32, {}, "\tCAM.SelectClosest( \"Add\" )\r\n"},
        {33, {}, ""},
        {34, {7}, "\tCAM.SelectLayer( \"Remove\", 7 )\r\n"},
        {35, {7}, "\tCAM.SelectLayer( \"New\", 7 )\r\n"},
        {36, {7}, "\tCAM.SelectLayer( \"Add\", 7 )\r\n"},
        {37, {}, ""},
        {40, {}, "\tCAM.CurrentLayer=7\r\n"},
        {41, {}, "\tCAM.OnlyCurrentLayer=True\r\n"},
        {43,
         {std::string("A\r\nB"), 7, true},
         "\tCAM.InsertText( \"A\" & vbCrLf & \"B\", 7, True )\r\n"},
        {44, {std::string("Top")}, "\tCAM.SetTextParameters( \"Top\" )\r\n"},
        {45, {}, "\tCAM.Frame=\"0, 0, 10, 2.5\"\r\n"},
        {46, {MacroPoint{0, -2'500'000}}, "\tCAM.FrameAllData( 0, -2.5 )\r\n"},
        {47, {std::string("Top")}, "\tCAM.SaveJob( \"Top\" )\r\n"},
        {48, {true}, "\tCAM.AllLayersVis( \"On\" )\r\n"},
        {49, {}, "\tCAM.CurrentDCode=10\r\n"},
        {50, {std::string("Top")}, "\tCAM.CurrentNet=\"Top\"\r\n"},
        {51, {}, "\tCAM.OnlyCurrentDCode=True\r\n"},
        {52, {}, "\tCAM.OnlyCurrentNet=True\r\n"},
        {53, {std::string("Top")}, "\tCAM.SelectionCriterion=\"Top\"\r\n"},
        {54, {true}, "\tCAM.SelectionInside=True\r\n"},
        {55, {}, "\tCAM.DeleteSelected\r\n"},
        {56, {}, "\tCAM.SelectAll\r\n"},
        {57, {}, "\tCAM.ZoomShowAll\r\n"},
        {58, {}, "\tCAM.ClearSelection\r\n"},
        {59, {}, "\tCAM.InvertSelection\r\n"},
        {60, {true, true, true}, "\tCAM.DrawnPads( True, True, True )\r\n"},
        {61, {true}, "\tCAM.MoveSelected( 1, -0.5 )\r\n"},
        {62, {7}, "\tCAM.ReplicateSelected( 7 )\r\n"},
        {63, {}, "\tCAM.RasterResolution=2.5\r\n"},
        {65, {std::string("Top")}, "\tCAM.MessagesMode=\"Top\"\r\n"},
        {66, {2.5, 2.5, true, true}, "\tCAM.ScaleSelected( 2.5, 2.5, True, True )\r\n"},
        {67, {true, true, std::string("Top")}, "\tCAM.MirrorSelectedEx( True, True, \"Top\" )\r\n"},
        {68, {2.5, true, std::string("Top")}, "\tCAM.RotateSelectedEx( 2.5, True, \"Top\" )\r\n"},
        {69, {7}, "\tCAM.TransferSelected( 7 )\r\n"},
        {70, {7}, "\tCAM.TranscodeSelected( 7 )\r\n"},
        {71, {2.5}, "\tCAM.MaxUndo=2.5\r\n"},
        {72, {}, "\tCAM.Grid=\"On, Fixed, Dragged, X=1, Y=2.5\"\r\n"},
        {73, {}, "\tCAM.SnapToGridSelected( 2.5 )\r\n"},
        {74, {true}, "\tCAM.SortByProximity( True )\r\n"},
        {75, {}, "\tCAM.ReportFileName=\"r.txt\"\r\n"},
        {76,
         {std::string("Top"), 2.5, 10'000'000, true},
         "\tCAM.ChosenLayers=\"2, 4\"\r\n\tCAM.CalculateCopperArea( \"Top\", 2.5, 10, True )\r\n"},
        {77, {10, true}, "\tCAM.BlankDCode( 10, True )\r\n"},
        {78, {true}, "\tCAM.SelectedVisible=True\r\n"},
        {79, {true}, "\tCAM.UnselectedVisible=True\r\n"},
        {80, {}, "\tCAM.ViewSelectionProperties\r\n"},
        {82, {kBox}, "\tCAM.StretchTraces( 0, 0, 10, 2.5, 1, -0.5 )\r\n"},
        {83, {MacroRange{2, 4}, true}, "\tCAM.CenterLayersToFrame( \"2-4\", True )\r\n"},
        {84, {}, "\tCAM.CenterDataInFrame\r\n"},
        {85, {}, "\tCAM.MoveCursorToCenterOfFramedData\r\n"},
        {86, {}, "\tCAM.ZoomOnFrame\r\n"},
        {87,
         {std::string("Top"), true, 7, 10'000'000},
         "\tCAM.ChosenLayers=\"2, 4\"\r\n\tCAM.FillPolygons( \"Top\", \"3\", True, 7, 10 )\r\n"},
        {88,
         {7},
         "\tCAM.GerberOutputBothXY=True\r\n\tCAM.GerberOutputG54=True\r\n\tCAM.GerberOutput2Digits="
         "True\r\n\tCAM.GerberOutputDAlways=True\r\n\tCAM.GerberOutputNewline=False\r\n\tCAM."
         "GerberOutputFlash=7\r\n"},
        {89, {true, 10'000'000}, "\tCAM.FillSetupCircuit( True, 10 )\r\n"},
        {90,
         {true, true, 7, 10'000'000, 7, true},
         "\tCAM.FillSetupPolygon( True, True, 7, 10, 7, True )\r\n"},
        {91,
         {2.5, 10'000'000, 10'000'000, true, true, 7},
         "\tCAM.FillSetupGeneral( 2.5, 10, 10, True, True, 7 )\r\n"},
        {92, {true, 10'000'000}, "\tCAM.FillSetupOverlap( True, 10 )\r\n"},
        {93, {true, MacroPoint{0, -2'500'000}}, "\tCAM.FillSetupOutline( True, 0, -2.5 )\r\n"},
        {94, {10'000'000, 2.5}, "\tCAM.FillSetupHatch( 10, 2.5 )\r\n"},
        {95,
         {std::string("Top"), std::string("Top"), true, 7, 10'000'000},
         "\tCAM.ChosenLayers=\"2, 4\"\r\n\tCAM.VentPolygons( \"Top\", \"Top\", True, 7, 10 )\r\n"},
        {96, {2.5}, "\tCAM.VentSetupStarburst( 2.5 )\r\n"},
        {97, {2.5, 2.5}, "\tCAM.VentSetupHatch( 2.5, 2.5 )\r\n"},
        {98,
         {10'000'000, 10'000'000, 10'000'000, true, true, true, 10'000'000, true},
         "\tCAM.VentSetup( 10, 10, 10, True, True, True, 10, True )\r\n"},
        {99, {}, "\tCAM.GenerateReportFile\r\n"},
        {100, {10}, "\tCAM.DCodeShapeAndAngle(10)=\"C, Diameter=0.5, Hole=0\"\r\n"},
        {101, {7, std::string("Top"), true}, "\tCAM.LayerDelete( 7, \"Top\", True )\r\n"},
        {102, {5, std::string("Top")}, "\tCAM.ToolShape(5)=\"Top\"\r\n"},
        {103, {}, "\tCAM.DeleteUnusedDCodes\r\n"},
        {104,
         {std::string("Top"), 7, MacroPoint{0, -2'500'000}},
         "\tCAM.ImportJob( \"Top\", 7, 0, -2.5 )\r\n"},
        {105, {}, "\tCAM.ChosenLayers=\"2, 4\"\r\n"},
        {106, {}, "\tCAM.ToolsDestinationLayer=\"3\"\r\n"},
        {107, {std::string("Top")}, "\tCAM.AddToDrawnPadsLibrary( \"Top\" )\r\n"},
        {108, {-1, true}, "\tCAM.SelectChain( \"Remove\", True )\r\n"},
        {109,
         {true, true, 10'000'000, 10'000'000},
         "\tCAM.ChosenLayers=\"2, 4\"\r\n\tCAM.ToolsDestinationLayer=\"3\"\r\n\tCAM.Autoblob( "
         "True, True, 10, 10 )\r\n"},
        {110, {}, "\tCAM.DrawnPadsFromLibrary\r\n"},
        {111, {std::string("Top"), 7}, "\tCAM.DrawnPadsSetupOldShapes( \"Top\", 7 )\r\n"},
        {112, {}, "\tCAM.SetAbsoluteOrigin( 1, -0.5 )\r\n"},
        {113, {}, "\tCAM.DRCMaxAirGap=1\r\n"},
        {114,
         {std::string("Top")},
         "\tCAM.ReportFileName=\"r.txt\"\r\n\tCAM.DRCSetupOptions( \"Top\" )\r\n"},
        {115, {}, ""},
        {117, {}, ""},
        {118, {}, "\tCAM.DrawnPadsSetupOptions( 68, 10 )\r\n"},
        {119, {7, true}, "\tCAM.DrawnPadsSetupDCode( 7, True )\r\n"},
        {120, {std::string("Top")}, "\tCAM.SetSaveOptions( \"Top\" )\r\n"},
        {121,
         {std::string("Top"), 7, MacroPoint{0, -2'500'000}},
         "\tCAM.ImportX( \"Top\", \"Drill\", 7, 0, -2.5 )\r\n"},
        {122, {std::string("Top"), 7}, "\tCAM.ImportNetlist( \"Top\", 7 )\r\n"},
        {123, {std::string("Top")}, "\tCAM.ImportApertures( \"Top\" )\r\n"},
        {124, {kLayers}, "\tCAM.MakeOnlyVisibleLayers( \"1-3, 5\" )\r\n"},
        {125, {7}, "\tCAM.StepAndRepeatUngroup( 7 )\r\n"},
        {126, {7}, "\tCAM.StepAndRepeatOneUp( 7 )\r\n"},
        {127,
         {7, 7, MacroPoint{0, -2'500'000}, 7},
         "\tCAM.StepAndRepeatChange( 7, 7, 0, -2.5, 7 )\r\n"},
        {128, {}, "\tCAM.MoveActiveLayers( 1, -0.5 )\r\n"},
        {129, {}, "\tCAM.Workspace=\"0, 0, 10, 2.5\"\r\n"},
        {130,
         {true, true, true, true, true, true, true, 10'000'000, 10'000'000},
         "\tCAM.ChosenLayers=\"2, 4\"\r\n\tCAM.ToolsDestinationLayer=\"3\"\r\n\tCAM.RemovePads( "
         "True, True, True, True, True, True, True, 10, 10 )\r\n"},
        {131, {kLayers, MacroPoint{0, -2'500'000}}, "\tCAM.MoveLayers( \"1-3, 5\", 0, -2.5 )\r\n"},
        {132,
         {},
         "\tCAM.ExportDrillOptions=\"Tool parameters=True, Both X&Y=True, S&R codes=False, Time "
         "stamp=False, INCH/METRIC line=False\"\r\n\tCAM.ExportRoutOptions=\"G40=False, "
         "AllG=True\"\r\n"},
        {133,
         {true, true, true, true},
         "\tCAM.ChosenLayers=\"2, "
         "4\"\r\n\tCAM.ToolsDestinationLayer=\"3\"\r\n\tCAM.GenerateOutlines( True, True, True, "
         "True )\r\n"},
        {134, {std::string("Top")}, "\tCAM.OutlinesSettings=\"Top\"\r\n"},
        {135,
         {std::string("Top"), std::string("Top")},
         "\tCAM.ExtractNetlist( \"Top\", \"Top\" )\r\n"},
        {136, {std::string("Top")}, "\tCAM.Export( \"\", \"Netlist\", \"Top\" )\r\n"},
        {137, {true, std::string("Top")}, "\tCAM.DrillDataFormat=\"Top\"\r\n"},
        {138,
         {std::string("Top"), 10'000'000, 2.5},
         "\tCAM.ConvertArcsToChords( \"Top\", 10, 2.5 )\r\n"},
        {139,
         {7, true, true, 10'000'000, true},
         "\tCAM.ChosenLayers=\"2, 4\"\r\n\tCAM.SnapToPadmaster( 7, True, True, 10, True )\r\n"},
        {140, {true}, "\tCAM.Milestone( True )\r\n"},
        {141, {}, "\tCAM.CrosshairDragged=True\r\n"},
        {142, {kBox}, "\tCAM.BreakTraces( 0, 0, 10, 2.5 )\r\n"},
        {143, {10'000'000}, "\tCAM.TranscodeSimilarDCodes( 10 )\r\n"},
        {144,
         {},
         "\tCAM.ExportMDAMergePaintScratch=True\r\n\tCAM.ExportMDAFilm=False\r\n\tCAM."
         "ExportMDAUniqueLayerNames=True\r\n"},
        {145, {std::string("Top")}, "\tCAM.ImportDirectory( \"Top\" )\r\n"},
        {146, {std::string("Top")}, "\tCAM.ImportZip( \"Top\" )\r\n"},
        {147, {std::string("Top"), 7}, "\tCAM.ExportBrisvelEnv( \"Top\", 7 )\r\n"},
        {148, {true}, "\tCAM.FourCornersMode=True\r\n"},
        {149,
         {std::string("Top"), std::string("Top")},
         "\tCAM.LloydDoyle( \"Generate\", \"Top\", \"Top\" )\r\n"},
        {150, {std::string("Top")}, "\tCAM.SaveByLayer( \"Top\" )\r\n"},
        {151, {std::string("Top")}, "\tCAM.PlotterResolution=\"Top\"\r\n"},
        {152, {7, 7, true, true, true}, "\tCAM.GenerateSoldermask( 7, 7, True, True, True )\r\n"},
        {153, {7, true, 10'000'000, 7}, "\tCAM.SoldermaskSetupDCodes( 7, True, 10, 7 )\r\n"},
        {154,
         {true, 2.5, 7, 10'000'000, true, true},
         "\tCAM.SoldermaskSetupSwell( True, 2.5, 7, 10, True, True )\r\n"},
        {155, {10'000'000, 7}, "\tCAM.FToPolygons( 10, 7 )\r\n"},
        {156, {7}, "\tCAM.PolygonsToF( 7 )\r\n"},
        {157, {}, "\tCAM.EdgeToEdgeDistance\r\n"},
        {158, {true}, "\tCAM.ReplaceSelectionWithOutlines( True )\r\n"},
        {159, {}, "\tCAM.RevertToSaved\r\n"},
        {160,
         {true, true, 7, 10'000'000},
         "\tCAM.ChosenLayers=\"2, "
         "4\"\r\n\tCAM.ToolsDestinationLayer=\"3\"\r\n\tCAM.TracePadOverlap( True, True, 7, 10 "
         ")\r\n"},
        {161, {10'000'000, 7, 7}, "\tCAM.SwellSelected( 10, 7, 7, 2 )\r\n"},
        {162, {true}, "\tCAM.ShowBoardLayer( True )\r\n"},
        {163, {true}, "\tCAM.PolarCoordinatesDisplay=True\r\n"},
        {164, {7}, "\tCAM.GoToActive( 7 )\r\n"},
        {165,
         {kLayers, std::string("Top"), 10'000'000},
         "\tCAM.NetCompare( \"1-3, 5\", \"Top\", 10 )\r\n"},
        {166, {}, "\tCAM.REFStartLayer=7\r\n"},
        {167,
         {std::string("Top"), std::string("Top"), std::string("Top"), std::string("Top"), 2.5},
         "\tCAM.PrintToBMPFile( \"Top\", \"Top\", \"Top\", \"Top\", 2.5 )\r\n"},
        {168, {7, 7, 7, 2.5}, "\tCAM.SelectByIntersection( 7, 7, 7, 2.5 )\r\n"},
        {169, {}, "\tCAM.MakeSelectedPolygonsWellFormed\r\n"},
        {170,
         {10'000'000, 10'000'000, 7, 10'000'000, 10'000'000, 7},
         "\tCAM.ConvertStandaloneDrawnPads( 10, 10, 7, 10, 10, 7 )\r\n"},
        {171, {}, "\tCAM.SnapTolerance=2.5\r\n\tCAM.AutoSnapToElement=1\r\n"},
        {172,
         {7, 10'000'000, 10'000'000, 10'000'000, 7, 10'000'000, 10'000'000, 7},
         "\tCAM.ConvertDrawnPads( 7, 10, 10, 10, 7, 10, 10, 7 )\r\n"},
        {173, {7, 7, 7, 7, 10'000'000}, "\tCAM.CompareTwoLayersEx( 7, 7, 7, 7, 10 )\r\n"},
        {174, {true}, "\tCAM.GerberOutputSplitPolygons=True\r\n"},
        {175, {true, std::string("Top")}, "\tCAM.DRCErrorsFile( True, \"Top\" )\r\n"},
        {176, {10'000'000}, "\tCAM.ChordsToArcs( 10 )\r\n"},
        {177,
         {true, true, true, 7, 2.5},
         "\tCAM.ChosenLayers=\"2, "
         "4\"\r\n\tCAM.ToolsDestinationLayer=\"3\"\r\n\tCAM.AddTeardropFilleting( True, True, "
         "True, 7, 2.5 )\r\n"},
        {178,
         {true, true, true, 7, 2.5, 7, true, 2.5, 2.5},
         "\tCAM.ChosenLayers=\"2, "
         "4\"\r\n\tCAM.ToolsDestinationLayer=\"3\"\r\n\tCAM.AddSnowmanFilleting( True, True, True, "
         "7, 2.5, 7, True, 2.5, 2.5 )\r\n"},
        {179, {7}, "\tCAM.FillSolid( 7 )\r\n"},
        {180,
         {7, 7, 10'000'000, 10'000'000, true, true},
         "\tCAM.ClipSilkscreenTraces( 7, 7, 10, 10, True, True )\r\n"},
        {181, {}, "\tCAM.UngroupSelectedText(  )\r\n"},
        {182, {std::string("A\r\nB")}, "\tCAM.SelectedText=\"A\" & vbCrLf & \"B\"\r\n"},
        {183, {}, "\tCAM.DRCMaskToMask=2.5\r\n"},
        {184, {true}, "\tCAM.DisplayFilledElements=True\r\n"},
        {185, {}, "\tCAM.ZoomShowAll_Include0=True\r\n"},
        {186, {}, ""},
        {187, {true}, "\tCAM.FrameVisible=True\r\n"},
        {188, {}, "\tCAM.OnlyCurrentCustomProperty=False\r\n"},
        {189, {std::string("Top")}, "\tCAM.CurrentCustomProperty=\"Top\"\r\n"},
        {190, {}, "\tCAM.CopperAreaOfSelection\r\n"},
        {191, {}, "\tCAM.SelectedArcsToQuadrants\r\n"},
        {192, {}, "\tCAM.SetupDCodesDialog\r\n"},
        {193, {true}, "\tCAM.PolygonHoles( True )\r\n"},
        {194, {}, "\tCAM.ReplaceSelectedPolygonsWithOverlaps\r\n"},
        {195, {}, "\tCAM.SelectUnusedPads\r\n"},
        {196, {}, "\tCAM.ConvertSelectionToPolygons\r\n"},
        {197, {7}, "\tCAM.ReorderLayers( 7 )\r\n"},
        {198, {}, "\tCAM.PolarityCombineAll\r\n"},
        {199, {}, "\tCAM.PolaritySeparateAll\r\n"},
        {200, {}, "\tCAM.MergeColinearTraces\r\n"},
        {201, {std::string("A\r\nB")}, "\tCAM.SelectedRoutingPaths=\"A\" & vbCrLf & \"B\"\r\n"},
        {202, {}, "\tCAM.RoutingGroupToPaths\r\n"},
        {203, {true}, "\tCAM.RoutingUngroupToTracesEx( True )\r\n"},
        {204, {7}, "\tCAM.ToolNumbersTranscode( 7 )\r\n"},
        {205, {true}, "\tCAM.CursorRelative=True\r\n"},
        {206, {std::string("Top")}, "\tCAM.SelectLayers( \"Top\" )\r\n"},
        {207, {std::string("Top")}, "\tCAM.CAMTEKParameters=\"Top\"\r\n"},
        {208, {std::string("Top")}, "\tCAM.CAMTEKWriteReference( \"Top\" )\r\n"},
        {209, {std::string("Top")}, "\tCAM.CAMTEKINI=\"Top\"\r\n"},
        {210, {std::string("Top")}, "\tCAM.DrillImportOptions=\"Top\"\r\n"},
        {211, {}, "\tCAM.Marker=\"1, -0.5\"\r\n"},
        {212, {true}, "\tCAM.DragFrame( True )\r\n"},
        {213, {true}, "\tCAM.ImportDiscardPaths=True\r\n"},
        {214, {}, "\tCAM.SelectCoveredElements\r\n"},
        {215, {}, "\tCAM.SelectDuplicateElements\r\n"},
        {216, {}, "\tCAM.OptimizePaintScratch\r\n"},
        {217, {true}, "\tCAM.RoutingConnectorArcs=True\r\n"},
        {218, {true}, "\tCAM.InsertAsPaint=True\r\n"},
        {219, {}, "\tCAM.PolygonsToStrips\r\n"},
        {220, {7}, "\tCAM.BuildCustomFromFrame( 7 )\r\n"},
        {221, {true}, "\tCAM.AlignToEndpointsOnly=True\r\n"},
        {222, {10'000'000}, "\tCAM.RoutingChordsToArcs( 10 )\r\n"},
        {223,
         {std::string("Top"), 10'000'000, 2.5},
         "\tCAM.RoutingArcsToChords( \"Top\", 10, 2.5 )\r\n"},
        {224, {std::string("Top")}, "\tCAM.SaveCompareLayersErrors( \"Top\" )\r\n"},
        {225, {7}, "\tCAM.PolaritySeparateLayer( 7 )\r\n"},
        {226, {7}, "\tCAM.PolarityCombineAtLayer( 7 )\r\n"},
        {227,
         {7, 7, 10'000'000, 10'000'000, true},
         "\tCAM.ClipSilkscreen( 7, 7, 10, 10, True )\r\n"},
        {228, {std::string("Top"), 7}, "\tCAM.ImportGuess( \"Top\", 7 )\r\n"},
        {229, {}, "\tCAM.SelectionCrossing=True\r\n"},
        {230, {std::string("Top")}, "\tCAM.LayersForInsert=\"Top\"\r\n"},
        {231, {std::string("Top")}, "\tCAM.ConvertNegativeToPositive( \"Top\" )\r\n"},
        {232, {2.5, std::string("Top")}, "\tCAM.RoundDCodeSizes( 2.5, \"Top\" )\r\n"},
        {233,
         {true, std::string("Top"), 7, std::string("Top")},
         "\tCAM.DFM_FindMinimumWidth( \"Top\", 7, \"Top\" )\r\n"},
        {234,
         {std::string("Top"), 7, 10'000'000, 10'000'000, 7, std::string("Top")},
         "\tCAM.DFM_WidthViolations( \"Top\", 7, 10, 10, 7, \"Top\" )\r\n"},
        {235,
         {std::string("Top"), 7, 10'000'000, 10'000'000, 10'000'000, 10'000'000, 2.5,
          std::string("Top")},
         "\tCAM.DFM_SpacingViolations( \"Top\", 7, 10, 10, 10, 10, 2.5, \"Top\" )\r\n"},
        {236, {}, "\tCAM.SetupLayerColorDialog\r\n"},
        {237, {true, std::string("Top")}, "\tCAM.ColorsSetup( True, \"Top\" )\r\n"},
        {238, {std::string("Top")}, "\tCAM.WellFormedMethod=\"Top\"\r\n"},
        {239, {}, "\tCAM.CompactLayers\r\n"},
        {240, {std::string("Top")}, "\tCAM.DeleteDCodesIfUnused( \"Top\" )\r\n"},
        {241, {7, 7}, "\tCAM.IntersectLayers( 7, 7 )\r\n"},
        {242, {std::string("Top")}, "\tCAM.ExportGBXOptions=\"Top\"\r\n"},
        {243, {}, "\tCAM.SelectIntersectingTraces\r\n"},
        {244, {10'000'000, std::string("Top")}, "\tCAM.AutoAlignDrillLayer( 10, \"Top\" )\r\n"},
        {245, {}, "\tCAM.MToCSelected(  )\r\n"},
        {246, {}, "\tCAM.InsertFrameSizedPolygon\r\n"},
        {247, {}, "\tCAM.InsertFrameSizedContour\r\n"},
        {248, {}, "\tCAM.CenterSelectedToFrame\r\n"},
        {249, {true}, "\tCAM.RoutingChamfers( True )\r\n"},
        {250, {}, "\tCAM.RoutingChamferRadius=7\r\n"},
        {251,
         {std::string("Top"), std::string("Top")},
         "\tCAM.RoutingSort( \"Top\", \"Top\" )\r\n"},
        {252, {}, "\tCAM.RoutingAutoLead(  )\r\n"},
        {253, {}, "\tCAM.CombineLayersByBoardNumber(  )\r\n"},
        {254, {7, 7}, "\tCAM.TransferLoadedLayersRange( 7, 7 )\r\n"},
        {255, {std::string("1, 2")}, "\tCAM.StencilWindows( 1, 2 )\r\n"},
        {256, {std::string("1, 2")}, "\tCAM.StencilHomebase( 1, 2 )\r\n"},
        {257, {std::string("1, 2")}, "\tCAM.StencilInvertedHomebase( 1, 2 )\r\n"},
        {258, {std::string("1, 2")}, "\tCAM.StencilDCodeNumber( 1, 2 )\r\n"},
        {259, {std::string("1, 2")}, "\tCAM.StencilComponent( 1, 2 )\r\n"},
        {260, {}, "\tCAM.SelectTouching(  )\r\n"},
        {261, {true}, "\tCAM.ImportDXFOverrideUnits=True\r\n"},
        {262, {7}, "\tCAM.SelectionDisplayMode=7\r\n"},
        {263,
         {std::string("Top"), 7, 7, 10'000'000, 10'000'000, 10'000'000, 10'000'000, 10'000'000,
          10'000'000, std::string("Top")},
         "\tCAM.DFM_Drill( \"Top\", 7, 7, 10, 10, 10, 10, 10, 10, \"Top\" )\r\n"},
        {264, {10'000'000, 10'000'000}, "\tCAM.SetRoutPlungeClosestToPoint( 10, 10 )\r\n"},
        {265, {}, "\tCAM.BreakIntersectingTraces\r\n"},
        {266, {}, "\tCAM.PolygonsToSkeleton\r\n"},
        {267, {7}, "\tCAM.PolySkeletonMethod=7\r\n"},
        {268, {2.5}, "\tCAM.PolySkeletonBrushWidth=2.5\r\n"},
        {269, {}, "\tCAM.AlignToActiveElement\r\n"},
        {270, {MacroRange{2, 4}}, "\tCAM.ConvertPadsToHoles( \"2-4\" )\r\n"},
        {271, {kLayers, 7, true}, "\tCAM.SortDrillHoles( \"1-3, 5\", 7, True )\r\n"},
        {272, {}, "\tCAM.About\r\n"},
        {273, {std::string("Top"), true, true}, "\tCAM.SaveToSVG( \"Top\", True, True )\r\n"},
        {274,
         {7, 10'000'000, 10'000'000, std::string("Top"), std::string("Top")},
         "\tCAM.CreatePackageFromCAMData( 7, 10, 10, \"Top\", \"Top\" )\r\n"},
        {275, {std::string("Top")}, "\tCAM.ImportPackages( \"Top\" )\r\n"},
        {276, {std::string("Top")}, "\tCAM.ExportPackagesTessaralon( \"Top\" )\r\n"},
        {277, {std::string("Top")}, "\tCAM.ExportPackagesODB( \"Top\" )\r\n"},
        {278, {std::string("Top")}, "\tCAM.ImportComponents( \"Top\" )\r\n"},
        {279, {std::string("Top")}, "\tCAM.ExportComponents( \"Top\" )\r\n"},
        {280,
         {std::string("Top"), 7, 10'000'000, 10'000'000},
         "\tCAM.CreateCAMDataForPackage( \"Top\", 7, 10, 10 )\r\n"},
        {281, {}, "\tCAM.SetLayerColorsFromLayerType(  )\r\n"},
        {282, {std::string("Top")}, "\tCAM.LoadLayerTypeToColorMap( \"Top\" )\r\n"},
        {283, {}, "\tCAM.Undo(  )\r\n"},
        {284,
         {std::string("Top"), 7, true, true},
         "\tCAM.ImportGDS_TXTEx( \"Top\", 7, True, True )\r\n"},
        {285, {std::string("Top"), kLayers}, "\tCAM.ExportGDS_TXT( \"Top\", \"1-3, 5\" )\r\n"},
        {286, {1'234'567}, "\tCAM.CombineShortStraights( 1.234567 )\r\n"},
        {287, {1'234'567}, "\tCAM.OffsetSelectedPolygons( 1.234567 )\r\n"},
        {288, {true}, "\tCAM.NanometerResolution=True\r\n"},
        {289, {std::string("Top")}, "\tCAM.ImportDXFUnits( \"Top\" )\r\n"},
        {290, {std::string("Top")}, "\tCAM.RestoreParametersFromFile( \"Top\" )\r\n"},
        {291, {7, 7}, "\tCAM.LayersOr( 7, 7 )\r\n"},
        {292, {7, 7}, "\tCAM.LayersMinus( 7, 7 )\r\n"},
        {293, {7, 7}, "\tCAM.LayersAnd( 7, 7 )\r\n"},
        {294, {std::string("Top")}, "\tCAM.ConvertDCodesToCustom( \"Top\" )\r\n"},
        {295, {}, "\tCAM.RenumberBoardLayers(  )\r\n"},
        {10,
         {std::string("out.gbr"), 2},
         "\tCAM.Export( \"out.gbr\", \"GerberX2\", \"2, 4\" )\r\n"},
        {14, {5}, "\tCAM.LayerName(5)=\"top.gbr\"\r\n"},
        {15, {5}, "\tCAM.LayerType(5)=\"SIG\"\r\n"},
        {16, {5}, "\tCAM.LayerBoardNum(5)=3\r\n"},
        {17, {5}, "\tCAM.LayerVisible(5)=True\r\n"},
        {18, {5}, "\tCAM.LayerNegative(5)=False\r\n"},
        {19, {5}, "\tCAM.LayerScratch(5)=False\r\n"},
        {20, {5}, "\tCAM.LayerFill(5)=True\r\n"},
        {21, {5}, "\tCAM.LayerColor(5)=9\r\n"},
        {22, {}, "\tCAM.Units=\"mm\"\r\n"},
        {23, {0x102, 0x03}, "\tCAM.TracesVisible=True\r\n"},
        {23, {16, 0x03}, "\tCAM.PolygonsVisible=False\r\n"},
        {23, {1, 0x03}, "\tCAM.PadsVisible=True\r\n"},
        {26, {std::string("Pads")}, "\tCAM.SelectGlobalEx( \"Remove\" )\r\n"},
        {27, {std::string("Pads")}, "\tCAM.SelectGlobalEx( \"New\" )\r\n"},
        {28, {std::string("Pads")}, "\tCAM.SelectGlobalEx( \"Add\" )\r\n"},
        {27,
         {std::string("Frame"), kBox},
         "\tCAM.SelectEx( \"New\", \"Frame\", 0, 0, 10, 2.5 )\r\n"},
        {38, {}, "\tCAM.ZoomLevel=2.5\r\n"},
        {39, {}, "\tCAM.MoveCursor( 1, -0.5 )\r\n"},
        {42, {0, MacroPoint{0, 10'000'000}}, "\tCAM.InsertPad( False, 0, 10 )\r\n"},
        {42,
         {1, MacroPoint{0, 0}, MacroPoint{-2'500'000, 10'000'000}},
         "\tCAM.InsertTrace( False, 0, 0, -2.5, 10 )\r\n"},
        {42,
         {2, MacroPoint{1'000'000, 0}, MacroPoint{0, 1'000'000}, MacroPoint{1'000'000, 1'000'000}},
         "\tCAM.InsertArc( False, 1, 2, 2, 1, 1, 1 )\r\n"},
        {42, {3}, ""},
        {43, {std::string("A\r\n"), 1, false}, "\tCAM.InsertText( \"A\" & vbCrLf, 1, False )\r\n"},
        {64, {0}, "\tCAM.ChosenLayers=\"2, 4\"\r\n\tCAM.DRC( \"Raster\" )\r\n"},
        {64, {3}, "\tCAM.DRC( \"ClearErrors\" )\r\n"},
        {81, {0, 1, 2}, "\tCAM.LayerMove( 1, 2 )\r\n"},
        {81, {1, 1, 2}, "\tCAM.LayerCopy( 1, 2 )\r\n"},
        {81, {5, 1, 2}, "\tCAM.LayerSwap( 1, 2 )\r\n"},
        {116,
         {},
         "\tCAM.DRCSilkscreenAgainst=\"Msx\"\r\n"
         // The record keeps Outline fourth and PMask seventh: the statement
         // passes them in the method's order.
         "\tCAM.DRCSetupRules( 9215, 1, 2, 3, 7, 8, 9, 5, 6, 10, 4, 11 )\r\n"},
        {61, {false}, "\tCAM.CopySelected( 1, -0.5 )\r\n"},
        {9,
         {2, 3, MacroPoint{10'000'000, 0}, 1},
         "\tCAM.StepAndRepeatSelected( 2, 3, 10, 0, 1 )\r\n"},
        {48, {false}, "\tCAM.AllLayersVis( \"Off\" )\r\n"},
        {48, {-1}, "\tCAM.AllLayersVis( \"Toggle\" )\r\n"},
        {48, {0}, "\tCAM.AllLayersVis( \"Off\" )\r\n"},
        {48, {1}, "\tCAM.AllLayersVis( \"On\" )\r\n"},
        {182, {std::string("A")}, "\tCAM.SelectedText=\"A\"\r\n"},
        {255, {std::string()}, "\tCAM.StencilWindows(  )\r\n"},
        {143, {1}, "\tCAM.TranscodeSimilarDCodes( 0.000001 )\r\n"},
        {286, {1}, "\tCAM.CombineShortStraights( 1e-06 )\r\n"},
        {53, {std::string()}, "\tCAM.SelectionCriterion=\"\"\r\n"},
    };
    // Collects the codes that were checked; a set, because several codes have more than one row
    // and must count once.
    std::set<int> covered;
    // In some rows the arguments choose the statement itself. Code 81 writes LayerMove, LayerCopy
    // or LayerSwap for a first value of 0, 1 or 5. Code 64 writes ChosenLayers before DRC for 0
    // but not for 3. Code 27 writes SelectGlobalEx for a string alone and SelectEx when a box
    // follows. Code 23 writes True when its first value shares a bit with the second, as 1 and
    // 0x102 do with 0x03, and False for 16, which shares none.
    for (const Case& c : cases) {
        // The comparison is exact, so the number format counts too. A single database unit is
        // written as 0.000001 by code 143 but as 1e-06 by code 286, while 1'234'567 is written as
        // 1.234567. The code is printed on failure because the texts alone do not always tell
        // which row it was.
        EXPECT_EQ(Write(c.code, c.arguments), c.text) << "code " << c.code;
        covered.insert(c.code);
    }
    // Codes that write nothing and accept an empty argument list without an exception. They have
    // rows in the table as well, so this loop keeps the silent ones together in one list.
    for (const int code : {13, 24, 25, 29, 33, 37, 115, 117, 186}) {
        EXPECT_EQ(Write(code, {}), "") << "code " << code;
        covered.insert(code);
    }
    // Codes 0 to 295 make 296. The comparison with every row can pass while a code has no row at
    // all; this count then falls short and shows it.
    EXPECT_EQ(covered.size(), 296u);
    // One below the range, one just above it and one far above. The argument shows that an unknown
    // code is ignored whatever it is given, where a known code with an unfitting argument throws.
    for (const int code : {-1, 296, 1000}) {
        EXPECT_EQ(Write(code, {7}), "") << "code " << code;
    }
}

// Arguments that differ from the row's kinds, or are too few or too many,
// are refused with an exception.
TEST_F(MacroStatementsTest, ArgumentsOfOtherKindsAreRefused) {
    // Code 69 takes one number, so a string, an empty list and two numbers are refused. Code 40
    // takes nothing, 27 starts with a string, and 46 wants a point and not a box. Code 14 with 300
    // has the right count and kind, as {5} in the table above shows, so there it is the value that
    // is refused. The empty text is only there to complete the row and is not compared.
    for (const Case& c : std::vector<Case>{{69, {std::string("5")}, ""},
                                           {69, {}, ""},
                                           {69, {5, 6}, ""},
                                           {40, {5}, ""},
                                           {27, {7}, ""},
                                           {46, {kBox}, ""},
                                           {14, {300}, ""}}) {
        // Accepts an exception of any type, so the test does not depend on which one a given
        // mismatch raises.
        EXPECT_ANY_THROW(Write(c.code, c.arguments)) << "code " << c.code;
    }
}

} // namespace

} // namespace kv
