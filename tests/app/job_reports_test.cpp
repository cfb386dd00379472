/*
 * Tests the reports and files made from a loaded job: the properties text, single board layers,
 * the report file, the environment export, stored stencil check markers and pad ratio selection.
 * Tests either write small Gerber layers and import them, or add flashes straight to the board,
 * then compare exact texts, files and selections. Script members run from BASIC through the bound
 * table. Where recorded statements matter, the file services are swapped for a recorder and
 * restored before the results are checked. Markers and the navigator's last kind are shared state,
 * cleared after each test.
 */
#include "app/document/board_layer_files.hpp"
#include "app/document/environment_export.hpp"
#include "app/document/job_names.hpp"
#include "app/document/job_properties.hpp"
#include "app/document/pad_ratio_selection.hpp"
#include "app/document/report_members.hpp"
#include "app/document/stencil_check.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_properties.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/log_file.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/text/format.hpp"
#include "io/open/open_file.hpp"
#include "job/file/environment_file.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "recorded_statements.hpp"
#include "script_run_fixture.hpp"
#include "view/navigate/navigator_state.hpp"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kv {
namespace {

// Gerber layers written by the test, inches at 2.5.
class JobReportsTest : public ScriptRunTest {
protected:
    JobReportsTest() { BindReportMembers(table_); }
    ~JobReportsTest() override {
        // Both outlive the fixture, and leftover markers would make a later test see a stencil
        // check that it did not run.
        ClearMarkerList(Markers());
        view::TheNavigator().lastKind = view::kNavigatorNone;
    }

    // The header gives five decimals in inches, so X100000 is 1.00000 inch. The import goes to the
    // current layer, which is why that is set first, and the layer stays current afterwards.
    void ReadLayer(int layer, const std::string& body) {
        const std::string path = root + "/layer" + std::to_string(layer) + ".gbr";
        std::ofstream(path) << "%FSLAX25Y25*%\n%MOIN*%\n" << body << "M02*\n";
        SetCurrentLayer(layer);
        ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = path}, false));
    }

    static int SelectedCount() {
        // The predicate accepts any layer number, and the limit is the largest 32-bit value, so
        // the count is not cut short.
        const SET_OF_SMALL_INTS every([](int) { return true; }, 0);
        return static_cast<int>(CountElementsInLayersUpTo(kSelectedBank, every, 0x7FFFFFFF));
    }
};

TEST(ByteCountTextTest, EachSizeClassHasItsUnit) {
    const struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1024, "1.00 KBytes"},
        {1048575, "1024.00 KBytes"},
        {1048576, "1.00 MBytes"},
        {1073741824, "1.00 GBytes"},
        // Past 32 bits the figure does not wrap.
        {5ULL * 1073741824 + 536870912, "5.50 GBytes"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
    }
}

// Three pads that switch from paint to scratch and back on layer 1, one
// trace on layer 2.
TEST_F(JobReportsTest, JobPropertiesTellsCountsSizeLayerAndMemory) {
    // Layer 2 is read first so that layer 1 is the current layer when the report is made.
    ReadLayer(2, "%ADD10C,0.0100*%\nD10*\nX100000Y100000D02*\nX150000Y100000D01*\n");
    ReadLayer(1, "%ADD10C,0.0100*%\nD10*\nX100000Y100000D03*\n%LPC*%\nX200000Y100000D03*\n"
                 "%LPD*%\nX200000Y200000D03*\n");
    // Both banks' 256 layer entries, one group per level and per kind, and
    // the records with their property lists.
    const std::uint64_t list = PropListMemorySize(EL_PROP_LIST{});
    // The four groups are the three levels of layer 1, where the polarity switches twice, and the
    // one of layer 2, at 16 bytes each.
    const std::uint64_t memory = 2 * 256 * kLayerEntrySize + 4 * 16 +
                                 3 * (kFlashRecordSize + list) + kStraightRecordSize + list;
    EXPECT_EQ(JobMemoryBytes(CurrentJob()), memory);
    const std::string tail =
        "\n\nInternal database uses " + SizeText(memory) + "\n\n" + GetJobPathName(true);
    EXPECT_EQ(SizeText(memory), "10.18 KBytes");
    // Pads sit at 1 and 2 inches with a radius of 0.005, so the extent runs from 0.995 to 2.005,
    // which is 1.01. The trace on layer 2 lies within that, so the job's size is the same as the
    // layer's.
    EXPECT_EQ(JobPropertiesText(CurrentJob()), "1 traces (0 arcs), 0 polygons, 3 pads in 2 layers\n"
                                               "Size: 1.01 by 1.01 inch\n\n"
                                               "Layer 1:\n"
                                               "    0 traces (0 arcs), 0 polygons, 3 pads\n"
                                               "    size: 1.01 by 1.01 inch\n"
                                               "    extents: (0.995, 0.995) (2.005, 2.005)\n"
                                               "    Positive, Paint\n"
                                               "    2 polarity switches: P S P" +
                                                   tail);

    // A negative layer switched off keeps its information out.
    WritableLayerDesc(1).cfg.state |= kLayerNegative;
    EXPECT_NE(LayerInfoText(CurrentJob(), 1).find("    Negative, Paint"), std::string::npos);
    // Only the visible bit is cleared. The cast is needed because ~ widens the flag to int.
    WritableLayerDesc(1).cfg.state &= static_cast<std::uint8_t>(~kLayerVisible);
    // The hidden layer loses its own section, but its three pads and its extent still count in the
    // totals.
    EXPECT_EQ(JobPropertiesText(CurrentJob()),
              "1 traces (0 arcs), 0 polygons, 3 pads in 2 layers\nSize: 1.01 by 1.01 inch" + tail);
}

// Only 0..255 name a board layer: a number outside writes nothing.
TEST_F(JobReportsTest, SaveBoardLayerRefusesNumbersOutsideTheBoardLayers) {
    ReadLayer(1, "%ADD10C,0.0100*%\nD10*\nX100000Y100000D03*\n");
    WritableLayerDesc(1).cfg.bnum = 1;
    // The two values just outside the range: one past 255 and one below 0.
    for (const char* number : {"256", "-1"}) {
        const std::string path = root + "/refused" + number + ".bin";
        EXPECT_EQ(
            Run("Debug.Print CAM.SaveBoardLayer(" + std::string(number) + ", \"" + path + "\")\n"),
            "False\n")
            << number;
        // A refusal must also leave no empty file behind.
        EXPECT_FALSE(std::filesystem::exists(path)) << number;
    }
    const std::string saved = root + "/one.bin";
    // The same call with a layer in range succeeds, so the refusals above come from the number and
    // not from the path or the job.
    EXPECT_EQ(Run("Debug.Print CAM.SaveBoardLayer(1, \"" + saved + "\")\n"), "True\n");
    EXPECT_TRUE(std::filesystem::exists(saved));
    // The layer number goes between the base name and the extension.
    EXPECT_EQ(FormatBoardLayerFileName("out/job", "bmp"), "out/job(L1).bmp");
    // A dot in a folder is no extension.
    EXPECT_EQ(BaseNameOf("/work/a.b/job"), "/work/a.b/job");
    EXPECT_EQ(BaseNameOf("/work/a.b/job.bin"), "/work/a.b/job");
}

TEST_F(JobReportsTest, ReportFileNameIsRecordedAndTheReportGoesThere) {
    ReadLayer(1, "%ADD10C,0.0100*%\nD10*\nX100000Y100000D03*\n");
    RecordedMacroStatements statements;
    // Kept so that the fixture's own services can return once the script has run; the recorder is
    // local to this test.
    FileServices* const shellServices = &FileService();
    SetFileServices(&statements);
    const std::string report = root + "/job report.txt";
    // The name is set, read back and then used, so the one printed line shows the property
    // returning what was stored.
    EXPECT_EQ(Run("CAM.ReportFileName = \"" + report +
                  "\"\nDebug.Print CAM.ReportFileName\nCAM.GenerateReportFile\n"),
              report + "\n");
    SetFileServices(shellServices);
    // The report's own statement follows the name's.
    ASSERT_EQ(statements.statements.size(), 2u);
    // Setting the name is a recorded statement of its own, so a replay has the name before the
    // report is generated.
    EXPECT_EQ(statements.statements[0].code, kMacroReportFileName);
    EXPECT_EQ(statements.statements[1].code, kMacroGenerateReportFile);
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\nJob: "), std::string::npos) << text.str();
    // The name is shared state and would otherwise still point into this test's scratch folder.
    ReportFileName().clear();
}

// The Gerber format comes from the settings the record names; the file is
// written and its statement recorded with the version given.
TEST_F(JobReportsTest, EnvironmentExportTakesTheChosenGerberFormat) {
    ReadLayer(1, "%ADD10C,0.0100*%\nD10*\nX100000Y100000D03*\n");
    WritableLayerDesc(1).name = "top";
    CAM_SETTINGS& settings = CamSettings();
    settings.Set(settings::kGerberImportIntegers, std::uint8_t{3});
    // Writes go straight into the stored setting: byte 1 holds the integers and byte 2 the
    // decimals.
    const auto exported = settings.Block(settings::kGerberExportFormat);
    exported[1] = 2;
    exported[2] = 6;
    // The source setting has not been changed yet, so the import format's 3 integers are used.
    // Setting the source to 1 switches to the export format with 2 and 6.
    EXPECT_EQ(EnvironmentExportFormat().integers, 3);
    settings.Set(settings::kEnvExportFormatSource, std::uint8_t{1});
    EXPECT_EQ(EnvironmentExportFormat().integers, 2);
    EXPECT_EQ(EnvironmentExportFormat().decimals, 6);

    RecordedMacroStatements statements;
    FileServices* const shellServices = &FileService();
    SetFileServices(&statements);
    const std::string path = root + "/job.env";
    Run("CAM.ExportBrisvelEnv \"" + path + "\", 3\n");
    SetFileServices(shellServices);
    EXPECT_TRUE(std::filesystem::exists(path));
    ASSERT_EQ(statements.statements.size(), 1u);
    EXPECT_EQ(statements.statements[0].code, kMacroSaveEnvironment);
}

// Builds on the report fixture with helpers that add check markers, occupy layers and read flashes
// back. Storing needs empty layers, so the tests steer it by choosing which layers to fill.
class StoreCheckMarkersTest : public JobReportsTest {
protected:
    // Markers of the last stencil check.
    static void AddMarker(std::int32_t kind, lPOINT at) {
        GX_MARKER marker = MakeErrorMarker(1, at);
        marker.kind = kind;
        Markers().items.push_back(std::move(marker));
        // Markers alone are not enough: the navigator must also say that the last list came from a
        // stencil check.
        view::TheNavigator().lastKind = view::kNavigatorStencilCheck;
    }
    // One flash on each layer the test gives.
    static void FillLayer(int layer) {
        DC_SHAPE round = MakeShape(kShapeRound, 1000, 0);
        std::uint32_t index = kNoDCode;
        ASSERT_TRUE(FindOrCreateDCode(*Board().dcodes, index, round, 3, 10, true));
        // The flash goes into the bank for new elements first; the commit below moves it to the
        // ordinary bank, where it makes the layer count as used.
        OpenRegion({kNewUnselectedBank, layer, 0}, kFlash, index);
        ASSERT_TRUE(AddFlashElement({0, 0}));
        CommitNewElementsTo(false, false, true);
    }
    // Collects the points of all regions on the layer. The D-code is that of the last region
    // found, and the caller's value stays if there is none.
    static std::vector<lPOINT> Flashes(int layer, std::uint32_t& dcode) {
        std::vector<lPOINT> points;
        for (const SUBLAYER* s = Board().banks[kUnselectedBank].entries[std::size_t(layer)].first;
             s != nullptr; s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                dcode = r->dcode;
                for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                    points.push_back(static_cast<const FLASH_RECORD*>(e)->point);
                }
            }
        }
        return points;
    }
};

TEST_F(StoreCheckMarkersTest, TwoKindsFillTwoEmptyLayersWithTargetsInOneUndoStep) {
    // With layer 1 taken, the first two empty neighbours are 2 and 3.
    FillLayer(1);
    EXPECT_FALSE(HasStencilCheckMarkers());
    // Kind 3 is added first on purpose: kind 1 still goes to the lower layer, so layers follow the
    // kind and not the order of the markers.
    AddMarker(3, {5000, 7000});
    AddMarker(1, {100, 200});
    AddMarker(3, {-4000, 9000});
    ASSERT_TRUE(HasStencilCheckMarkers());
    // Drops the step left by filling layer 1, so the undo below can only take back the storing.
    ClearUndo();

    ASSERT_TRUE(StoreCheckMarkers(CurrentJob()));
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"Markers stored in layer(s) 2-3"});
    std::uint32_t low = kNoDCode;
    std::uint32_t high = kNoDCode;
    EXPECT_EQ(Flashes(2, low), (std::vector<lPOINT>{{100, 200}}));
    const std::vector<lPOINT> third = Flashes(3, high);
    EXPECT_EQ(third.size(), 2u);
    // Both kinds share one target D-code, so the layer is what tells them apart.
    EXPECT_EQ(low, high);
    const DC_SHAPE& target = Board().dcodes->Record(low).shape;
    EXPECT_EQ(target.kind, kShapeTarget);
    EXPECT_EQ(target.x, std::lround(40 * UnitsToDatabaseFactor(kUnitsMil)));
    EXPECT_EQ(target.y, 10);

    // A single undo must empty both layers and leave layer 1 as it was.
    ASSERT_TRUE(UndoLastStep());
    EXPECT_FALSE(LayerHasData(2));
    EXPECT_FALSE(LayerHasData(3));
    EXPECT_TRUE(LayerHasData(1));
}

TEST_F(StoreCheckMarkersTest, WithoutEnoughEmptyLayersNothingIsStored) {
    // Filling the even layers leaves only odd ones empty, so no two empty layers are neighbours.
    // Layer 0 is not filled either, yet 0 and 1 are not accepted as a pair.
    for (int layer = 2; layer <= 254; layer += 2) {
        FillLayer(layer);
    }
    AddMarker(1, {0, 0});
    AddMarker(2, {0, 0});
    EXPECT_FALSE(StoreCheckMarkers(CurrentJob()));
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"Can't find 2 consecutive empty layers"});

    for (int layer = 1; layer <= 255; layer += 2) {
        FillLayer(layer);
    }
    // With one marker gone a single kind is left, which needs just one layer, but the odd layers
    // are now full too.
    Markers().items.pop_back();
    EXPECT_FALSE(StoreCheckMarkers(CurrentJob()));
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"Can't find an empty layer"});
}

// On layer 1: a 10 x 20 mil rectangle, a 40 mil round pad, a 100 x 50 mil
// polygon and a scratch pad; the wall is 5 mils.
TEST_F(JobReportsTest, RatioRulesSelectTheDrawingPadsThatBreakThem) {
    // The scratch pad has the same size as the first rectangle, so if scratch pads were counted,
    // the cases with small limits would select one more.
    ReadLayer(1, "%ADD10R,0.0100X0.0200*%\n%ADD11C,0.0400*%\n"
                 "D10*\nX100000Y100000D03*\nD11*\nX200000Y100000D03*\n"
                 "G36*\nX300000Y100000D02*\nX310000Y100000D01*\nX310000Y105000D01*\n"
                 "X300000Y105000D01*\nX300000Y100000D01*\nG37*\n"
                 "%LPC*%\nD10*\nX400000Y100000D03*\n");
    const auto thickness =
        static_cast<std::int32_t>(std::lround(5 * UnitsToDatabaseFactor(kUnitsMil)));
    const char* area = "Selected %s in layer 1 using:\nd = dimension of bounding box\n"
                       "ratio = (d.x*d.y) / (2*(d.x+d.y)*(0.005))\nRule: ratio %s";
    const char* aspect = "Selected %s in layer 1 using:\nd = dimension of bounding box\n"
                         "ratio = min(d.x, d.y) / (0.005)\nRule: ratio %s";
    const struct {
        int kind;
        bool smaller;
        double limit;
        int selected;
        std::string text;
    } cases[] = {
        // Area ratios 0.667, 2 and 3.33.
        {kAreaRatio, true, 1, 1, FormatString(area, "one pad", "< 1")},
        {kAreaRatio, false, 1, 2, FormatString(area, "2 pads", "> 1")},
        {kAreaRatio, false, 5, 0, FormatString(area, "no pads", "> 5")},
        // Aspect ratios 2, 8 and 10.
        {kAspectRatio, true, 9, 2, FormatString(aspect, "2 pads", "< 9")},
        {kAspectRatio, false, 9, 1, FormatString(aspect, "one pad", "> 9")},
        {kAspectRatio, false, 0.5, 3, FormatString(aspect, "3 pads", "> 0.5")},
    };
    SetCurrentLayer(1);
    for (const auto& c : cases) {
        // Both limits get the same value, since the kind decides which of them applies.
        const PAD_RATIO_RULE rule{.wallThickness = thickness,
                                  .kind = c.kind,
                                  .aspectLimit = c.limit,
                                  .areaLimit = c.limit,
                                  .side = c.smaller ? kRatioSmaller : kRatioLarger};
        const int selected = SelectPadsByRatio(CurrentJob(), rule);
        EXPECT_EQ(selected, c.selected) << c.text;
        // Each call replaces the previous selection: the second case counts 2 pads, not 3 with the
        // one selected before.
        EXPECT_EQ(SelectedCount(), c.selected) << c.text;
        EXPECT_EQ(PadRatioReport(selected, 1, rule), c.text);
    }
    // Boxes without area do not break the rule. The first has width but no height; the second has
    // neither, so its ratio would be 0 / 0.
    const PAD_RATIO_RULE flat{.wallThickness = thickness, .areaLimit = 1};
    EXPECT_FALSE(RatioBreaksRule(PadRatio({0, 0, 1000, 0}, thickness, kAreaRatio), flat));
    EXPECT_FALSE(RatioBreaksRule(PadRatio({0, 0, 0, 0}, thickness, kAreaRatio), flat));
}

} // namespace
} // namespace kv
