/*
 * Runs short Basic scripts against the CAM object's document, export, settings, selection and view
 * members. The fixture binds the common members to a dispatch table and writes a small Gerber
 * file; a test that needs more view members binds them first. Each test compares the printed text,
 * then often looks at the board, the settings record or the written files directly. Macro
 * statements are caught by swapping in a recording file service. Settings, options, view and file
 * service are global, so tests that change them mostly put the old values back before they end.
 */
#include "app/document/document_members.hpp"
#include "app/document/export_member.hpp"
#include "app/document/job_change.hpp"
#include "app/document/settings_members.hpp"
#include "app/frame/layer_selection.hpp"
#include "app/shell/application_members.hpp"
#include "app/shell/undo_memory.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_extents.hpp"
#include "board/walks/traversal.hpp"
#include "document_fixture.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "io/drive/export_options.hpp"
#include "job/file/job_side_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "job/settings/settings_fields.hpp"
#include "layers/dcodes/custom_aperture_fields.hpp"
#include "recorded_statements.hpp"
#include "script/automation/script_server_members.hpp"
#include "script/basic/basic_interpreter.hpp"
#include "script/basic/basic_parser.hpp"
#include "script/basic/script_server.hpp"
#include "script/basic/script_server_own_members.hpp"
#include "script_run_fixture.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/selection/frame_shape_member.hpp"
#include "view/selection/select_by_intersection_member.hpp"
#include "view/selection/selection_code_members.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace kv {
namespace {

// The document's and the application's members over a fresh job.
class AutomationMembersTest : public ScriptRunTest {
protected:
    AutomationMembersTest() {
        BindDocumentMembers(table_);
        BindApplicationMembers(table_);
        BindExportMember(table_);
        BindExportOptionMembers(table_);
        BindSettingsMembers(table_);
        BindLayersListMembers(table_);
        // With the 2.5 inch format X10000 is 0.1 inch. The file holds two elements: a trace from
        // (0.1, 0.1) to (0.4, 0.3) and a 0.075 by 0.05 pad at (0.7, -0.05). Later tests rely on
        // this count and on the pad's place. The temporary stream closes at the end of the
        // statement, so the file is complete before a script reads it.
        std::ofstream(gerber_) << "%FSLAX25Y25*%\n%MOIN*%\n%ADD11R,0.0750X0.0500*%\nD11*\n"
                                  "X10000Y10000D02*\nX40000Y30000D01*\nX70000Y-5000D03*\nM02*\n";
    }

    std::string gerber_ = root + "/two.gbr";
};

TEST_F(AutomationMembersTest, ImportXReadsTheNamedKindIntoTheLayer) {
    const struct {
        const char* type;
        // A kind that is too short, unknown or empty is refused with False and leaves the error
        // number at 0. The list-driven Import differs: it answers Dz with error 136.
        const char* printed;
    } refused[] = {{"G", "False\n0\n"}, {"Dz", "False\n0\n"}, {"", "False\n0\n"}};
    for (const auto& c : refused) {
        EXPECT_EQ(Run("CAM.LastErrorNumber = 0\nDebug.Print CAM.ImportX(\"" + gerber_ + "\", \"" +
                      c.type + "\", 3, 0, 0)\nDebug.Print CAM.LastErrorNumber\n"),
                  c.printed)
            << c.type;
    }
    EXPECT_EQ(Run("Debug.Print CAM.ImportX(\"" + gerber_ + "\", \"Gerber\", 3, 0, 0)\n"), "True\n");
    EXPECT_EQ(LayersWithData(), std::vector<int>{3});
    // A successful import also makes its target layer the current one.
    EXPECT_EQ(CurrentLayer(), 3);
    // Two letters are enough to name the kind, and case does not matter.
    EXPECT_EQ(Run("Debug.Print CAM.ImportX(\"" + gerber_ + "\", \"ge\", 5, 1, -1)\n"), "True\n");
    EXPECT_EQ(LayersWithData(), (std::vector<int>{3, 5}));
    // The origin is checked before anything is read.
    EXPECT_EQ(Run("Debug.Print CAM.ImportX(\"" + gerber_ + "\", \"Ge\", 7, 1E+20, 0)\n"),
              "False\n");
    // The kind and origin are fine here, so the import gets as far as opening the file, and the
    // missing file gives error 25.
    EXPECT_EQ(Run("Debug.Print CAM.ImportX(\"" + root + "/none.gbr\", \"Ge\", 7, 0, 0)\n" +
                  "Debug.Print CAM.LastErrorNumber\n"),
              "False\n25\n");
    // Neither failed import may leave anything on layer 7.
    EXPECT_EQ(LayersWithData(), (std::vector<int>{3, 5}));
}

// The saved job comes back from layer LayerOffset + 1 on, moved by the
// origin; a bad origin imports nothing.
TEST_F(AutomationMembersTest, ImportJobMergesFromTheLayerAfterTheOffset) {
    const std::string job = root + "/one.job";
    ASSERT_EQ(Run("Debug.Print CAM.ImportX(\"" + gerber_ + "\", \"Gerber\", 1, 0, 0)\n" +
                  "Debug.Print CAM.SaveJob(\"" + job + "\")\n"),
              "True\nTrue\n");
    // Measured before the script below starts a new job, which empties layer 1.
    const lRECT saved = GetBoardExtent(false, false, true, 1);
    Run("CAM.NewJob\nCAM.ImportJob \"" + job + "\", 2, 1, 0\nCAM.ImportJob \"" + job +
        "\", 4, 1E+300, 0\n");
    // Offset 2 brings saved layer 1 back on layer 3, so layer 1 stays empty after NewJob. The
    // second import would have filled layer 5, but its origin of 1E+300 is refused.
    EXPECT_FALSE(LayerHasData(1));
    EXPECT_FALSE(LayerHasData(5));
    // One display unit in database units, rounded as a stored coordinate is. The origin (1, 0)
    // must move x by this amount and leave y alone.
    const auto unit = static_cast<std::int32_t>(std::lround(UnitsPerDisplayUnit()));
    const lRECT moved = GetBoardExtent(false, false, true, 3);
    EXPECT_EQ(moved.minx, saved.minx + unit);
    EXPECT_EQ(moved.maxy, saved.maxy);
}

// The layer written in each Gerber dialect reads back with the same elements.
TEST_F(AutomationMembersTest, ExportWritesTheListedLayers) {
    ASSERT_EQ(Run("Debug.Print CAM.ImportX(\"" + gerber_ + "\", \"Gerber\", 3, 0, 0)\n"), "True\n");
    const struct {
        const char* type;
        const char* file;
        const char* mark;
    } kinds[] = {
        {"Basic", "basic.gbr", "X"},
        {"GerberX", "extended.gbr", "%ADD11"},
        {"gerberx2", "x2.gbr", "%TF.CreationDate"},
        {"MDA", "autoplot.gbr", "G04%A011:REC"},
    };
    // Each dialect is read back into a layer of its own, 6 to 9, so that its counts are not mixed
    // with those of the previous one.
    int layer = 6;
    for (const auto& c : kinds) {
        const std::string out = root + "/" + c.file;
        EXPECT_EQ(Run("Debug.Print CAM.Export(\"" + out + "\", \"" + c.type + "\", \"3\")\n" +
                      "Debug.Print CAM.ImportX(\"" + out + "\", \"Gerber\", " +
                      std::to_string(layer) + ", 0, 0)\n"),
                  "True\nTrue\n")
            << c.type;
        EXPECT_EQ(GetLayerKindCounts(layer, false), GetLayerKindCounts(3, false)) << c.type;
        // Equal counts alone would not show which dialect was written, so a piece of text expected
        // in that dialect is looked for too.
        EXPECT_NE(Read(out).find(c.mark), std::string::npos) << c.type << "\n" << Read(out);
        ++layer;
    }

    // Without a name each layer goes into the current folder under its name
    // (here "two.gbr"). V2 names end in ".gbr"; a Gerber job file lists them.
    std::error_code noFolder; // an earlier test may have left a folder since removed
    // The overload with an error code does not throw when the current folder no longer exists; it
    // returns an empty path instead.
    const std::filesystem::path saved = std::filesystem::current_path(noFolder);
    std::filesystem::create_directory(root + "/each");
    std::filesystem::current_path(root + "/each");
    EXPECT_EQ(Run("Debug.Print CAM.Export(\"\", \"GerberX2\", \"3\")\n"
                  "Debug.Print CAM.Export(\"named\", \"GerberX2\", \"3\")\n"),
              "True\nTrue\n");
    // The current folder belongs to the whole process, so it is put back before the checks. If the
    // old one could not be read, the scratch root takes its place.
    std::filesystem::current_path(saved.empty() ? root : saved.string(), noFolder);
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(root + "/each")) {
        // Job files are folded into one entry because their names are not what is tested. As this
        // is a set, one or several of them give the same result.
        files.insert(entry.path().extension() == ".gbrjob" ? "*.gbrjob"
                                                           : entry.path().filename().string());
    }
    EXPECT_EQ(files, (std::set<std::string>{"*.gbrjob", "named.gbr", "two.gbr"}));

    const struct {
        const char* type;
        // Drill and DXF are accepted as export kinds. The unknown Z returns False, again without
        // an error number.
        const char* printed;
    } others[] = {{"Drill", "True\n0\n"}, {"DXF", "True\n0\n"}, {"Z", "False\n0\n"}};
    for (const auto& c : others) {
        EXPECT_EQ(Run(std::string("CAM.LastErrorNumber = 0\nDebug.Print CAM.Export(\"") + root +
                      "/other\", \"" + c.type + "\", \"3\")\nDebug.Print CAM.LastErrorNumber\n"),
                  c.printed)
            << c.type;
    }
}

// The option properties read and write their settings or run-time choices;
// a write records its statement, a refused one answers error 136.
TEST_F(AutomationMembersTest, ExportOptionPropertiesReadAndWriteTheirValues) {
    RecordedMacroStatements statements;
    // The recorder is a local object, so the previous service has to be installed again before
    // this test returns.
    FileServices* const previous = &FileService();
    SetFileServices(&statements);
    // The option text may name just some options, in any order and shortened: M00=t becomes Tool
    // and IgnoreG92=yes becomes True, while BlockDelete and Format2 keep their values. Writing 4
    // to GerberOutputFlash is dropped silently, so 2 and error 0 are printed, whereas Left=7 for
    // the drill format sets error 136.
    EXPECT_EQ(Run("Debug.Print CAM.DrillImportOptions\n"
                  "CAM.DrillImportOptions = \"M00=t, IgnoreG92=yes\"\n"
                  "Debug.Print CAM.DrillImportOptions\n"
                  "Debug.Print CAM.OriginAtZero\n"
                  "CAM.OriginAtZero = False\n"
                  "Debug.Print CAM.OriginAtZero\n"
                  "CAM.GerberOutputFlash = 2\n"
                  "CAM.LastErrorNumber = 0\n"
                  "CAM.GerberOutputFlash = 4\n"
                  "Debug.Print CAM.GerberOutputFlash & \" \" & CAM.LastErrorNumber\n"
                  "CAM.LastErrorNumber = 0\n"
                  "CAM.DrillExportFormat = \"Left=7\"\n"
                  "Debug.Print CAM.LastErrorNumber\n"
                  "CAM.ImportDXFOverrideUnits = True\n"
                  "Debug.Print CAM.ImportDXFOverrideUnits\n"
                  "Debug.Print CAM.ExportGDS_TXT(\"" +
                  root + "/a.txt\", \"1\")\n" + "Debug.Print CAM.ExportGDS_TXT(\"" + root +
                  "/none/a.txt\", \"1\")\n"),
              "IgnoreG92=False, BlockDelete=Follow, M00=End, Format2=True\n"
              "IgnoreG92=True, BlockDelete=Follow, M00=Tool, Format2=True\n"
              "True\nFalse\n2 0\n136\nTrue\nTrue\nFalse\n");
    // The file is written; a folder that does not exist gives error 25.
    EXPECT_EQ(Read(root + "/a.txt").rfind("HEADER;", 0), 0U);
    EXPECT_EQ(LastErrorNumber(), kErrFileAccess);
    std::vector<MacroStatementCode> codes;
    for (const auto& statement : statements.statements) {
        codes.push_back(statement.code);
    }
    // The accepted GerberOutputFlash write leaves no statement, and neither do the refused writes.
    // The GDS export that failed is recorded just like the one that worked.
    EXPECT_EQ(codes, (std::vector<MacroStatementCode>{kMacroDrillImportOptions, kMacroOriginAtZero,
                                                      kMacroImportDxfOverrideUnits,
                                                      kMacroExportGdsText, kMacroExportGdsText}));
    SetFileServices(previous);
    // The options changed above are kept for the whole run, so they go back to their defaults for
    // later tests.
    ExportOptions() = EXPORT_OPTIONS{};
}

// Each flag property flips one bit of the settings record and reads back
// what was written; writing the value read changes nothing.
TEST_F(AutomationMembersTest, SettingsFlagPropertiesOwnOneBitEach) {
    const char* const flags[] = {
        "ImportAutotranscode",       "ImportAllApSameUnits", "ImportGerberUnitsSameAsAp",
        "ImportApsInGerber",         "ImportD03Modal",       "ImportAllowD4D9",
        "ImportKeepAllFlashes",      "ImportMoveArcCenter",  "ImportDiscardPaths",
        "ExportGBXThermal",          "ExportGBXKQZenv",      "ExportGBXSR",
        "ExportGBXTimeStamp",        "GerberOutputG54",      "GerberOutput2Digits",
        "GerberOutputDAlways",       "GerberOutputNewline",  "GerberOutputBothXY",
        "GerberOutputSplitPolygons", "ExportMDAFilm",        "ExportMDAMergePaintScratch",
        "ExportMDAUniqueLayerNames", "AutoSnapToElement",    "ZoomShowAll_Include0",
        "ImportAutoloadApertures",   "ImportEOBCR"};
    // Returns a copy of the record's bytes, so that a snapshot stays as it was while later scripts
    // change the settings.
    const auto image = [] {
        const auto bytes = CamSettings().Image();
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    };
    // Pairs of byte index and bit number already claimed by an earlier property. Inserting a pair
    // twice fails, which shows two properties sharing a bit.
    std::set<std::pair<std::size_t, int>> owned;
    for (const char* name : flags) {
        const std::string p = std::string("CAM.") + name;
        const std::vector<std::uint8_t> before = image();
        EXPECT_EQ(Run(p + " = " + p + "\n"), "") << name;
        EXPECT_EQ(image(), before) << name;
        const std::string was = Run("Debug.Print " + p + "\n");
        // If the flag was True, it is now False and the script prints the result of False <> True,
        // which is True. The other case is symmetrical, so a working flip prints True either way.
        EXPECT_EQ(Run(p + " = Not " + p + "\nDebug.Print " + p + " <> " +
                      (was == "True\n" ? "True" : "False") + "\n"),
                  "True\n")
            << name;
        const std::vector<std::uint8_t> after = image();
        int changedBytes = 0;
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (after[i] != before[i]) {
                ++changedBytes;
                // The exclusive or leaves just the bits that differ. For 0x05 before and 0x01
                // after it gives 0x04, so bit 2 is claimed.
                for (int bit = 0; bit < 8; ++bit) {
                    if (((after[i] ^ before[i]) >> bit) & 1) {
                        EXPECT_TRUE(owned.insert({i, bit}).second) << name << " shares a bit";
                    }
                }
            }
        }
        EXPECT_EQ(changedBytes, 1) << name;
        // Flipping back restores the record, so the next property starts from the same bytes and
        // its changes can be told apart.
        Run(p + " = Not " + p + "\n");
        EXPECT_EQ(image(), before) << name;
    }
}

// Lengths are checked before they are stored; a refused value keeps the old one.
TEST_F(AutomationMembersTest, SettingsValuesCheckAndStoreTheirLengths) {
    RecordedMacroStatements statements;
    FileServices* const previous = &FileService();
    SetFileServices(&statements);
    // Each refused write is followed by a read. Layer 256 gives error 158 and the reference layer
    // stays 5; resolution 0.004 gives 115 and stays 2; a snap tolerance of 1E+300 gives 136. Some
    // writes have no effect on what is read: start layer 1 after 5 still reads 5, the highest
    // layer number stays 255 and ExportGBXG36 stays False.
    EXPECT_EQ(Run("CAM.ExportGBXKnockout = 0\nDebug.Print CAM.ExportGBXKnockout\n"
                  "CAM.ExportGBXKnockout = 0.01\nDebug.Print CAM.ExportGBXKnockout\n"
                  "CAM.DRCMaxAirGap = 0.008\n"
                  "CAM.REFStartLayer = 5\nCAM.REFStartLayer = 1\nDebug.Print CAM.REFStartLayer\n"
                  "CAM.LastErrorNumber = 0\nCAM.REFStartLayer = 256\n"
                  "Debug.Print CAM.LastErrorNumber & \" \" & CAM.REFStartLayer\n"
                  "CAM.RasterResolution = 2\nCAM.LastErrorNumber = 0\n"
                  "CAM.RasterResolution = 0.004\n"
                  "Debug.Print CAM.LastErrorNumber & \" \" & CAM.RasterResolution\n"
                  "CAM.HighestPossibleLayerNumber = 3\nDebug.Print CAM.HighestPossibleLayerNumber\n"
                  "CAM.LastErrorNumber = 0\nCAM.SnapTolerance = 1E+300\n"
                  "Debug.Print CAM.LastErrorNumber\n"
                  "CAM.ExportGBXG36 = True\nDebug.Print CAM.ExportGBXG36\n"),
              "0\n0.01\n5\n158 5\n115 2\n255\n136\nFalse\n");
    const double perInch = UnitsPerDisplayUnit();
    // The one air gap property fills three neighbouring 32-bit words, at 0, 4 and 8 bytes from the
    // trace-to-trace field, each with 0.008 converted to database units and rounded.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(CamSettings().Get(
                      SETTINGS_FIELD<std::int32_t>{settings::kDrcTraceToTrace.offset + 4 * i}),
                  static_cast<std::int32_t>(std::lround(0.008 * perInch)))
            << i;
    }
    std::vector<MacroStatementCode> codes;
    for (const auto& statement : statements.statements) {
        codes.push_back(statement.code);
    }
    // Two of the three start-layer writes and one of the two resolution writes leave a statement.
    // The knockout, air gap and snap tolerance writes leave none.
    EXPECT_EQ(codes,
              (std::vector<MacroStatementCode>{kMacroReferenceStartLayer, kMacroReferenceStartLayer,
                                               kMacroRasterResolution}));
    SetFileServices(previous);
    JobSideState().referenceJobLayer = 0;
}

TEST_F(AutomationMembersTest, MessagesModeAndMaxUndo) {
    // A mode can be shortened and written in any case: bat selects Batch and Det selects Detailed.
    // Foo matches nothing, so it sets error 136 and Batch stays.
    EXPECT_EQ(Run("Debug.Print CAM.MessagesMode\n"
                  "CAM.MessagesMode = \"bat\"\n"
                  "Debug.Print CAM.MessagesMode\n"
                  "CAM.LastErrorNumber = 0\n"
                  "CAM.MessagesMode = \"Foo\"\n"
                  "Debug.Print CAM.LastErrorNumber & \" \" & CAM.MessagesMode\n"
                  "CAM.MessagesMode = \"Det\"\n"
                  "Debug.Print CAM.MessagesMode\n"),
              "Interactive\nBatch\n136 Batch\nDetailed\n");
    EXPECT_EQ(MessageLevel(), 2);
    // Background suspends drawing once; leaving it resumes and refreshes the
    // layer bars.
    int refreshed = 0;
    // Held in an optional so that it can be removed before the test ends. The callback refers to
    // the counter, which is therefore declared first.
    std::optional<LayerBarsListener> bars(std::in_place, [&refreshed] { ++refreshed; });
    const struct {
        const char* mode;
        bool suspended;
        int refreshed;
    } steps[] = {{"Back", true, 0},         {"Background", true, 0}, {"Batch", false, 1},
                 {"Interactive", false, 1}, {"B", true, 1},          {"Detailed", false, 2}};
    for (const auto& step : steps) {
        Run(std::string("CAM.MessagesMode = \"") + step.mode + "\"\n");
        EXPECT_EQ(ViewDrawingSuspended(), step.suspended) << step.mode;
        EXPECT_EQ(refreshed, step.refreshed) << step.mode;
    }
    bars.reset();
    const double saved = GetMaxUndo();
    // A negative limit is ignored, so the second read still prints 512.
    EXPECT_EQ(Run("CAM.MaxUndo = 512\nDebug.Print CAM.MaxUndo\n"
                  "CAM.MaxUndo = -1\nDebug.Print CAM.MaxUndo\n"),
              "512\n512\n");
    SetMaxUndo(saved);
}

} // namespace
} // namespace kv

namespace kv {
namespace {

// SelectLayer selects a layer's elements by mode; LayerType reads the code
// and sets it from a code or a number; other layers do nothing.
TEST_F(AutomationMembersTest, SelectLayerAndLayerTypeActOnListLayers) {
    // The board gets one flash with D-code 10 on layer 3 of the unselected bank, so that
    // SelectLayer has something to move.
    Board().currentElement.dcode = BoardDCodes().GetOrAddDCodeIndex(10);
    OpenRegion({kUnselectedBank, 3, 1}, kFlash, Board().currentElement.dcode);
    AddFlashElement({100, 0});
    WritableLayerDesc(3).cfg.type = 0;
    // Type 0 prints as SIG. The setter then takes a code, DRI, or a number as text, where 5 reads
    // back as CPU. Layer 300 is outside the list, so both calls that name it have no effect and
    // raise no output.
    EXPECT_EQ(Run("CAM.SelectLayer \"New\", 3\n"
                  "Debug.Print CAM.LayerType(3)\n"
                  "CAM.LayerType(3) = \"DRI\"\n"
                  "Debug.Print CAM.LayerType(3)\n"
                  "CAM.LayerType(3) = \"5\"\n"
                  "Debug.Print CAM.LayerType(3)\n"
                  "CAM.LayerType(300) = \"DRI\"\n"
                  "CAM.SelectLayer \"Add\", 300\n"),
              "SIG\nDRI\nCPU\n");
    // The flash is now in the selected bank on layer 3; adding layer 300 did not raise the highest
    // used layer.
    EXPECT_EQ(Board().banks[kSelectedBank].highestUsedLayer, 3);
    Run("CAM.SelectLayer \"Remove\", 3\n");
    // With the only selected element removed from the selection, the bank counts no used layer.
    EXPECT_EQ(Board().banks[kSelectedBank].highestUsedLayer, 0);
}

// The layers first, then the flags and the margin: a run on an empty
// reference layer reports error 105; a bad layer or margin refuses the run.
TEST_F(AutomationMembersTest, SelectByIntersectionTakesLayersFlagsAndMargin) {
    view::BindSelectByIntersectionMember(table_);
    // Every call clears the error number first. Without that the 105 from the first run would show
    // up again after the two refused ones, which are expected to leave 0.
    const std::string call = "CAM.LastErrorNumber = 0\nDebug.Print CAM.SelectByIntersection(";
    // All three calls return -1, so the error number alone tells them apart: 105 means that the
    // run started and found its reference layer empty, 0 that the arguments were refused
    // beforehand.
    EXPECT_EQ(Run(call + "3, 4, 1, 0)\nDebug.Print CAM.LastErrorNumber\n" + call +
                  "0, 4, 1, 0)\nDebug.Print CAM.LastErrorNumber\n" + call +
                  "3, 4, 1, -1)\nDebug.Print CAM.LastErrorNumber\n"),
              "-1\n105\n-1\n0\n-1\n0\n");
}

// Over the dispatch table: a one-letter shape text gives that kind's D-codes,
// a longer one every D-code of the selection; the endpoints option reads
// back what a script set.
TEST_F(AutomationMembersTest, SelectionDCodesByShapeLetterAndTheEndpointsOption) {
    view::BindSelectionCodeMembers(table_);
    const std::string path = root + "/shapes.gbr";
    // Two pads on one layer: a round one with D10 at the origin and a rectangular one with D11 at
    // x = 0.5 inch.
    std::ofstream(path) << "%FSLAX25Y25*%\n%MOIN*%\n%ADD10C,0.0100*%\n%ADD11R,0.0750X0.0500*%\n"
                           "D10*\nX0Y0D03*\nD11*\nX50000Y0D03*\nM02*\n";
    ASSERT_EQ(Run("Debug.Print CAM.ImportX(\"" + path + "\", \"Gerber\", 2, 0, 0)\n"), "True\n");
    SetLayerFlagBits(2, true, kLayerVisible);
    SetAllSelected(true);
    // The single letter r keeps the rectangle, D11. The text rr is not a single letter, so it
    // filters nothing and both codes are listed. The selection has no tools, which prints an empty
    // line.
    EXPECT_EQ(Run("Debug.Print CAM.GetSelectionDCodes(\"r\")\n"
                  "Debug.Print CAM.GetSelectionDCodes(\"rr\")\n"
                  "Debug.Print CAM.GetSelectionTools(\"\")\n"),
              "11\n10, 11\n\n");
    const bool endpoints = AlignAtEndpoints(CamSettings());
    EXPECT_EQ(Run("CAM.AlignToEndpointsOnly = True\nDebug.Print CAM.AlignToEndpointsOnly\n"
                  "CAM.AlignToEndpointsOnly = False\nDebug.Print CAM.AlignToEndpointsOnly\n"),
              "True\nFalse\n");
    SetAlignAtEndpoints(CamSettings(), endpoints);
}

// The frame round the imported pad gives the D-code (added) a custom shape
// about the pad's middle; a frame over nothing, or over the D-code's own
// pad, leaves it as it was.
TEST_F(AutomationMembersTest, BuildCustomFromFrameMakesTheDCodeOfTheFramedPad) {
    view::BindFrameShapeMember(table_);
    ASSERT_EQ(Run("Debug.Print CAM.ImportX(\"" + gerber_ + "\", \"Gerber\", 1, 0, 0)\n"), "True\n");
    SetLayerFlagBits(1, true, kLayerVisible);
    // Converts inches to database units: 10000 units for each inch, times the resolution factor.
    const auto inches = [](double value) {
        return static_cast<std::int32_t>(std::lround(value * 10000.0 * ResolutionFactor()));
    };
    // Copies of the global frame and view. The test resizes, zooms and moves the crosshair, and
    // writes these back at its end.
    const lRECT savedFrame = view::TheFrame().rect;
    const view::VIEW_STATE savedView = view::TheView();
    // The crosshair stays in the window: the window shows the board.
    view::ResizeView(view::TheView(), 800, 600);
    ASSERT_TRUE(view::ZoomToBox(view::TheView(), {inches(-1), inches(-1), inches(1), inches(1)}));
    RecordedMacroStatements statements;
    FileServices* const previous = &FileService();
    SetFileServices(&statements);

    // The frame surrounds the pad completely: with its size of 0.075 by 0.05 around (0.7, -0.05)
    // the pad reaches from 0.6625 to 0.7375 in x and from -0.075 to -0.025 in y.
    view::TheFrame().rect = {inches(0.6), inches(-0.1), inches(0.8), inches(0.0)};
    EXPECT_EQ(Run("Debug.Print CAM.BuildCustomFromFrame(50)\n"), "True\n");
    // The crosshair ends at the frame's middle, (0.6 + 0.8) / 2 and (-0.1 + 0.0) / 2, which is
    // also the centre of the pad.
    EXPECT_EQ(view::TheView().crosshair, (lPOINT{inches(0.7), inches(-0.05)}));
    const DC_SHAPE* built = BoardDCodes().GetDCodeShape(50);
    // D-code 50 is not defined by the Gerber file, so the shape can only come from the call.
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(built->kind, kShapeCustom);
    EXPECT_EQ(CustomShapeName(*built), "<Screen>");
    EXPECT_EQ(TakeBoxes().back(), "Shape primitives: Paint=1 Scratch=0");

    struct Refusal {
        const char* what;
        lRECT frame;
        std::int32_t number;
        const char* box;
    };
    // The first frame lies away from the board's elements. The second is the frame that worked
    // above, but now the target is D11, the code the framed pad itself uses, so its shape would
    // have to contain itself.
    const Refusal refusals[] = {
        {"nothing inside",
         {inches(2), inches(2), inches(3), inches(3)},
         51,
         "Error 21:\nNothing selected by frame"},
        {"its own pad",
         {inches(0.6), inches(-0.1), inches(0.8), inches(0.0)},
         11,
         "Error 82:\nD11 is used in window"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        view::TheFrame().rect = refusal.frame;
        EXPECT_EQ(
            Run("Debug.Print CAM.BuildCustomFromFrame(" + std::to_string(refusal.number) + ")\n"),
            "False\n");
        EXPECT_EQ(TakeBoxes().back(), refusal.box);
        const DC_SHAPE* kept = BoardDCodes().GetDCodeShape(refusal.number);
        // A null shape is allowed because the refused 51 may not exist at all, while 11 exists and
        // must still be the imported rectangle.
        EXPECT_TRUE(kept == nullptr || kept->kind != kShapeCustom);
    }
    std::vector<RecordedMacroStatements::Statement> expected;
    // The statement is recorded for the refused runs as well, each with its own number and in call
    // order.
    for (const std::int32_t number : {50, 51, 11}) {
        expected.push_back({kMacroBuildCustomFromFrame, {number}});
    }
    EXPECT_EQ(statements.statements, expected);
    SetFileServices(previous);
    view::TheFrame().rect = savedFrame;
    view::TheView() = savedView;
}

} // namespace
} // namespace kv

namespace kv {
namespace {

// Import reads every listed file and empties the list, also after a refused
// type; a second Import has nothing to read.
TEST_F(AutomationMembersTest, ImportReadsTheFileListOnce) {
    // Adds up the elements of every kind on layers 1 to 255, so the result does not depend on the
    // layers Import picks.
    const auto elements = [] {
        std::uint32_t n = 0;
        for (int layer = 1; layer <= 255; ++layer) {
            for (const std::uint32_t c : GetLayerKindCounts(layer, false)) {
                n += c;
            }
        }
        return n;
    };
    Run("CAM.AddToFileList \"" + gerber_ + "\"\nCAM.AddToFileList \"" + gerber_ +
        "\"\nCAM.AddToFileList \"" + gerber_ + "\"\nCAM.Import \"Gerber\"\n");
    const std::uint32_t afterFirst = elements();
    // The same file is listed three times and holds two elements, a trace and a pad, so 3 times 2
    // gives 6. Repeated names are not merged.
    EXPECT_EQ(afterFirst, 6u);
    Run("CAM.Import \"Gerber\"\n");
    EXPECT_EQ(elements(), afterFirst);
    // The refused Dz import sets error 136 and still empties the list. The Gerber import after it
    // therefore reads nothing, and the total stays 6.
    EXPECT_EQ(Run("CAM.AddToFileList \"" + gerber_ +
                  "\"\nCAM.LastErrorNumber = 0\nCAM.Import \"Dz\"\n"
                  "Debug.Print CAM.LastErrorNumber\nCAM.Import \"Gerber\"\n"),
              "136\n");
    EXPECT_EQ(elements(), afterFirst);
}

TEST_F(AutomationMembersTest, FolderGuessesLayerExtensionsAndDrcRules) {
    AssignLayerNameText(WritableLayerDesc(2), "board.top.gtl");
    // Given a file instead of a folder, the guess is a question mark with error 189. The folder's
    // own listing is compared with a second run, since its full text is not fixed here. Layer 0
    // gives a question mark and error 158, and board.top.gtl yields just the part after its last
    // dot. The brackets make the empty extension of layer 3 visible.
    EXPECT_EQ(Run("CAM.LastErrorNumber = 0\nDebug.Print CAM.GuessFileTypes(\"" + gerber_ +
                  "\")\nDebug.Print CAM.LastErrorNumber\n"
                  "Debug.Print CAM.GuessFileTypes(\"" +
                  root +
                  "\")\n"
                  "CAM.LastErrorNumber = 0\nDebug.Print CAM.LayerExtension(0)\n"
                  "Debug.Print CAM.LastErrorNumber\nDebug.Print CAM.LayerExtension(2)\n"
                  "Debug.Print \"[\" & CAM.LayerExtension(3) & \"]\"\n"),
              "?\n189\n" + Run("Debug.Print CAM.GuessFileTypes(\"" + root + "\")\n") +
                  "?\n158\ngtl\n[]\n");
    // The comparison above would pass with an empty listing too, so this makes sure that the
    // fixture's file is listed, with a tab after its name.
    EXPECT_NE(Run("Debug.Print CAM.GuessFileTypes(\"" + root + "\")\n").find("two.gbr\t"),
              std::string::npos);
    // Converted PP, TP, TT, DOuter, ...: a bad TT keeps PP and TP.
    const auto word = [](std::size_t i) {
        return CamSettings().Get(
            SETTINGS_FIELD<std::int32_t>{settings::kDrcTraceToTrace.offset + 4 * i});
    };
    const std::int32_t tt = word(0);
    Run("CAM.DRCSetupRules 1, -1, 0.002, 0.003, 0, 0, 0, 0, 0, 0, 0, 0\n");
    const double perUnit = UnitsPerDisplayUnit();
    // The length -1 is refused on its own: this word keeps what it held before the call, while the
    // two lengths after it are stored.
    EXPECT_EQ(word(0), tt);
    EXPECT_EQ(word(1), static_cast<std::int32_t>(std::lround(0.002 * perUnit)));
    EXPECT_EQ(word(2), static_cast<std::int32_t>(std::lround(0.003 * perUnit)));
    // Compares bits 0 to 9 and bit 13 of the rules word, which must equal the first argument, 1.
    // The other bits are left out of the check.
    EXPECT_EQ(CamSettings().Get(settings::kDrcRules) & 0x23FFu, 1u);
    // PMask is the fourth argument but the record's seventh word, Outline the
    // tenth argument and the fourth word.
    Run("CAM.DRCSetupRules 1, 0, 0, 0, 0.004, 0, 0, 0, 0, 0, 0.010, 0\n");
    // The positions count from the argument after the rules word: 0.004 is the fourth length and
    // 0.010 the tenth. Storing the lengths in argument order would put both into the wrong words.
    EXPECT_EQ(word(6), static_cast<std::int32_t>(std::lround(0.004 * perUnit)));
    EXPECT_EQ(word(3), static_cast<std::int32_t>(std::lround(0.010 * perUnit)));
}

} // namespace
} // namespace kv
