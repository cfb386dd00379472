/*
 * Tests script members that hand their work to engines held in a global table. A test installs
 * fakes, runs CAM expressions through the script fixture, and compares three things: the printed
 * answer, the error number and the log of engine calls. An entry missing from the log shows that
 * the member refused the call before reaching an engine. The engine table and the job's violations
 * outlast a test, so the fixture resets both.
 */
#include "app/document/check_members.hpp"
#include "app/document/closest_pick_members.hpp"
#include "app/document/document_members.hpp"
#include "app/document/export_member.hpp"
#include "app/document/module_engines.hpp"
#include "app/document/polygon_conversion_members.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "script_run_fixture.hpp"
#include "view/navigation/view_state.hpp"
#include "view/selection/coordinate_members.hpp"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv {
namespace {

// The members that run over engines other subsystems install, with fakes
// that log what they were given.
class CheckMembersTest : public ScriptRunTest {
protected:
    CheckMembersTest() {
        BindCheckMembers(table_);
        BindExportMember(table_);
        BindDocumentMembers(table_);
        BindPolygonConversionMembers(table_);
        BindClosestPickMembers(table_);
    }
    // The fakes capture this fixture or a test's local variables, so they must not stay in the
    // global table once the test is over. The violations they leave in the current job would also
    // carry over into later tests.
    ~CheckMembersTest() override {
        ModuleEngines() = MODULE_ENGINES{};
        CurrentJob().violations.records.clear();
    }

    // Every engine a fake that logs its call; the checks leave two
    // violations.
    void InstallEngines() {
        MODULE_ENGINES& e = ModuleEngines();
        e.runRasterDrc = [this](bool contour) {
            log.push_back(contour ? "contour drc" : "raster drc");
            CurrentJob().violations.records.resize(2);
            return true;
        };
        // Returns false for ClearErrors although it also leaves two violations, so a test can tell
        // a failed run from a count.
        e.runVectorDrc = [this](VectorDrcMethod method) {
            log.push_back("vector drc " + std::to_string(static_cast<int>(method)));
            CurrentJob().violations.records.resize(2);
            return method != VectorDrcMethod::ClearErrors;
        };
        e.extractNetlistRaster = [this](bool lloydDoyle, const std::string& options) {
            log.push_back("raster " + std::to_string(lloydDoyle) + " " + options);
            return true;
        };
        e.extractNetlistContour = [this](bool lloydDoyle, const std::string& options) {
            log.push_back("contour " + std::to_string(lloydDoyle) + " " + options);
            return true;
        };
        // The option text "bad" makes this fake fail, and the export fake too, which gives the
        // tests a failing engine without a second set of fakes.
        e.extractNetlistVector = [this](const std::string& options) {
            log.push_back("vector " + options);
            return options != "bad";
        };
        e.exportNetlistRaster = [this](bool lloydDoyle, const std::string& options) {
            log.push_back("export " + std::to_string(lloydDoyle) + " " + options);
            return options == "bad" ? std::nullopt : std::optional<std::string>("nets written");
        };
        e.readGeometryFile = [this](const std::string& path) {
            log.push_back("read " + path);
            return true;
        };
        e.writeGeometryFile = [this](const std::string& path, const std::string& layers) {
            log.push_back("write " + path + " " + layers);
            return true;
        };
    }

    // "<result> <error>" per call, the error number cleared before each.
    std::string Calls(const std::vector<std::string>& expressions) {
        // Clearing the error number inside the script, just before each expression, keeps one
        // call's error from showing up beside the next call's result.
        std::string body;
        for (const std::string& e : expressions) {
            body +=
                "CAM.LastErrorNumber = 0\nDebug.Print " + e + "\nDebug.Print CAM.LastErrorNumber\n";
        }
        // Each result and its error number on one line.
        std::string lines = Run(body);
        // Turns every other newline into a space. For "2\n0\n-1\n136\n" the newlines after 2 and
        // -1 are replaced, giving "2 0\n-1 136\n". This relies on each result printing as exactly
        // one line; a longer one would shift all the pairs after it.
        for (std::size_t at = lines.find('\n'); at != std::string::npos;
             at = lines.find('\n', lines.find('\n', at + 1) + 1)) {
            lines[at] = ' ';
        }
        return lines;
    }

    // Grows in call order and is not emptied between calls, so a test compares the whole sequence
    // at once.
    std::vector<std::string> log;
};

// InstallEngines is left out on purpose. Each member then gives its own failure value with error
// 142: -1 where a number is returned, False for a yes or no, and "?" for a record.
TEST_F(CheckMembersTest, WithoutTheirEnginesTheyAreNotAvailable) {
    EXPECT_EQ(
        Calls({"CAM.DRC(\"Raster\")", "CAM.DRC(\"Vector\")",
               "CAM.ExtractNetlist(\"Contour\", \"\")", "CAM.LloydDoyle(\"Export\", \"R\", \"\")",
               "CAM.Export(\"\", \"Netlist\", \"\")", "CAM.Export(\"f\", \"P\", \"1\")",
               "CAM.ClipToPoly(0, 0, 1, 2, 3)", "CAM.SelectClosestEx(\"New\", 0, 0, 0)"}),
        "-1 142\n-1 142\nFalse 142\nFalse 142\nFalse 142\nFalse 142\n-1 142\n? 142\n");
}

// Methods by prefix; an unknown one is error 136 quoting it. A run answers
// the violations it left, a failed one -1.
TEST_F(CheckMembersTest, DrcRunsTheMethodsEngine) {
    InstallEngines();
    // "Histo" and the lower-case "r" show that a prefix in either case is enough. ClearErrors
    // answers -1 with error 0 because its engine returned false, even though two violations are
    // present. "X" gives error 136 and reaches no engine, so five calls leave four log entries.
    EXPECT_EQ(Calls({"CAM.DRC(\"Histo\")", "CAM.DRC(\"r\")", "CAM.DRC(\"Contour\")",
                     "CAM.DRC(\"ClearErrors\")", "CAM.DRC(\"X\")"}),
              "2 0\n2 0\n2 0\n-1 0\n-1 136\n");
    EXPECT_EQ(log, (std::vector<std::string>{"vector drc 2", "raster drc", "contour drc",
                                             "vector drc 3"}));
}

// ExtractNetlist extracts in the plain mode, LloydDoyle in its own; only
// the raster method exports.
TEST_F(CheckMembersTest, NetlistExtractionsAndExports) {
    InstallEngines();
    // Thirteen calls leave eight log entries. Three of the other five are refused with error 136:
    // the two "Q" methods and the vector export. HistogramVector and the Lloyd-Doyle vector
    // extraction answer False with error 0 and no engine call. The digit in an entry is the mode
    // flag: 0 from ExtractNetlist and Export, 1 from LloydDoyle.
    EXPECT_EQ(
        Calls({"CAM.ExtractNetlist(\"Raster\", \"a=1\")", "CAM.ExtractNetlist(\"V\", \"v\")",
               "CAM.ExtractNetlist(\"Vector\", \"bad\")", "CAM.ExtractNetlist(\"Contour\", \"c\")",
               "CAM.ExtractNetlist(\"HistogramVector\", \"\")", "CAM.ExtractNetlist(\"Q\", \"\")",
               "CAM.LloydDoyle(\"Export\", \"Vector\", \"\")",
               "CAM.LloydDoyle(\"Export\", \"Raster\", \"o\")",
               "CAM.LloydDoyle(\"Generate\", \"Contour\", \"g\")",
               "CAM.LloydDoyle(\"Extract\", \"Vector\", \"\")",
               "CAM.LloydDoyle(\"Extract\", \"Q\", \"\")",
               "CAM.Export(\"ignored\", \"n\", \"opts\")", "CAM.Export(\"\", \"N\", \"bad\")"}),
        "True 0\nTrue 0\nFalse 0\nTrue 0\nFalse 0\nFalse 136\nFalse 136\nTrue 0\nTrue 0\n"
        "False 0\nFalse 136\nTrue 0\nFalse 0\n");
    EXPECT_EQ(log, (std::vector<std::string>{"raster 0 a=1", "vector v", "vector bad",
                                             "contour 0 c", "export 1 o", "contour 1 g",
                                             "export 0 opts", "export 0 bad"}));
    // Run again on its own so that the last error text belongs to this call; it must quote the
    // refused method.
    Run("Debug.Print CAM.LloydDoyle(\"Export\", \"Vector\", \"\")\n");
    EXPECT_NE(LastErrorText().find("\"Vector\""), std::string::npos) << LastErrorText();
}

// "P" reads and writes the program's geometry file; Import empties its list
// either way.
TEST_F(CheckMembersTest, GeometryFilesThroughImportAndExport) {
    InstallEngines();
    // The first Import reads both files and empties the list, so the second finds nothing and each
    // file is logged once. The layer text "1-3" reaches the engine as written.
    EXPECT_EQ(Run("CAM.AddToFileList \"a.geo\"\nCAM.AddToFileList \"b.geo\"\nCAM.Import \"p\"\n"
                  "CAM.Import \"P\"\nDebug.Print CAM.Export(\"out.geo\", \"Pos\", \"1-3\")\n"),
              "True\n");
    EXPECT_EQ(log, (std::vector<std::string>{"read a.geo", "read b.geo", "write out.geo 1-3"}));
}

// Layers out of 1..255 are refused silently, equal polygon and input layers
// with error 136; the clip gets the margin in database units and a
// tolerance of a tenth of the resolution factor; a throwing clip gives -1.
TEST_F(CheckMembersTest, ClipToPolyChecksItsLayersThenClips) {
    std::vector<CLIP_TO_POLYGONS> clips;
    // Only the clip engine is installed. It stores its argument before it may throw, so the
    // failing call for output layer 9 is still counted in clips.
    ModuleEngines().clipToPolygons = [&clips](const CLIP_TO_POLYGONS& clip) {
        clips.push_back(clip);
        if (clip.outputLayer == 9) {
            throw std::runtime_error("clip failed");
        }
        return 5;
    };
    // The arguments are the outside switch, the margin, then the polygon, input and output layers.
    // The first call has polygon and input layer both 3, the next two have layers 0 and 256, and
    // the fourth has margin -1, which is refused with error 136. Only the last two reach the
    // engine.
    EXPECT_EQ(Calls({"CAM.ClipToPoly(0, 0, 3, 3, 4)", "CAM.ClipToPoly(0, 0, 0, 3, 4)",
                     "CAM.ClipToPoly(0, 0, 1, 2, 256)", "CAM.ClipToPoly(0, -1, 1, 2, 3)",
                     "CAM.ClipToPoly(1, 0.01, 1, 2, 3)", "CAM.ClipToPoly(0, 0, 1, 2, 9)"}),
              "-1 136\n-1 0\n-1 0\n-1 136\n5 0\n-1 0\n");
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_TRUE(clips[0].selectOutside);
    EXPECT_EQ(clips[0].margin, std::lround(0.01 * UnitsPerDisplayUnit()));
    EXPECT_EQ(clips[0].polygonLayer, 1);
    EXPECT_EQ(clips[0].inputLayer, 2);
    EXPECT_EQ(clips[0].outputLayer, 3);
    // Evaluated left to right, so the product is taken first; 10 / 100 on its own would be 0 in
    // integers.
    EXPECT_EQ(clips[0].tolerance, 10 * ResolutionFactor() / 100);
}

// The element at the point is selected and answered as the engine's record;
// nothing to pick, or a bad point, answers "?" without a record.
TEST_F(CheckMembersTest, SelectClosestAnswersThePickedElementsRecord) {
    // The constructor does not bind these members, so this test adds them to the same table before
    // its first script runs.
    view::BindCoordinateMembers(table_);
    int records = 0;
    ModuleEngines().pickedElementGeometryRecord = [&records] {
        ++records;
        return std::string("record");
    };
    // Nothing has been inserted yet, so the first two calls find no element, and 1E+300 is too
    // large for a usable point. None of them sets an error, and the record engine is not asked.
    EXPECT_EQ(Calls({"CAM.SelectClosestEx(\"New\", 1, 1, 0)", "CAM.SelectClosestAndInfo(\"Add\")",
                     "CAM.SelectClosestEx(\"New\", 1E+300, 1, 0)"}),
              "? 0\n? 0\n? 0\n");
    EXPECT_EQ(records, 0);
    SetLayerFlagBits(CurrentLayer(), true, kLayerVisible);
    const lRECT window = view::TheView().visibleWindow;
    // Opens the window wide enough for the pad to lie inside it. The bounds and the width of
    // 2000000000 stay below 2147483647, the 32-bit signed limit.
    view::TheView().visibleWindow = {-1000000000, -1000000000, 1000000000, 1000000000};
    Run("CAM.InsertPad 0, 1, 1\n");
    ASSERT_TRUE(LayerHasData(CurrentLayer()));
    // The second call is 0.01 away from the first point and passes 1 as its last argument. Remove
    // answers with the element's record just as New does, so the engine is asked twice.
    EXPECT_EQ(Calls({"CAM.SelectClosestEx(\"New\", 1, 1, 0)",
                     "CAM.SelectClosestEx(\"Remove\", 1.01, 1, 1)"}),
              "record 0\nrecord 0\n");
    EXPECT_EQ(records, 2);
    // The view is shared beyond this test, so the saved window is put back.
    view::TheView().visibleWindow = window;
}

} // namespace
} // namespace kv
