/*
 * Checks the reference folder written for a Camtek inspection machine and the frame layout it
 * rests on. The fixture builds a small board and a machine ini, Run exports it through
 * RunCamtekReference, and the tests read the files back, decoding the run-length frames and
 * comparing them with a raster drawn directly. State dumps the job before and after a run, because
 * an export has to leave it unchanged whether it succeeds, is aborted or fails. Refused parameters
 * have to be caught before a folder appears.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/layers/blankouts.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/aoi/camtek_params.hpp"
#include "io/aoi/camtek_reference.hpp"
#include "platform/platform.hpp"
#include "job/file/job_table_install.hpp"
#include "job_dump.hpp"
#include "raster/raster_context.hpp"
#include "raster/raster_renderer.hpp"
#include "scratch_fixture.hpp"
#include "view/navigation/view_state.hpp"
#include "view/render/renderer.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace kv::view {
namespace {

namespace fs = std::filesystem;

// 0.4 mil pixels at magnification 1 of 2500; frames of 2048 by 64 pixels
// (819.2 by 25.6 mils), at least 10 mils of overlap.
const std::string kMachineIni = "[Station Parameters]\nFILE_CONVENTION=2\n"
                                "[Table Parameters]\nINSPECTION_WIDTH_MAXIMUM=24000\n"
                                "INSPECTION_HEIGHT_MAXIMUM=24000\n"
                                "[Frame Parameters]\nFRAME_WIDTH=2048\nFRAME_HEIGHT=64\n"
                                "OVERLAP_X_MINIMUM=10\nOVERLAP_Y_MINIMUM=10\n"
                                "[Network Parameters]\nAOI_Server_SocketNum=120\n"
                                "[Resolutions-Magnifications]\nMAG_1=2500\n"
                                "[Resolution LUT Panel]\nMAG_1=0.4\n"
                                "[Resolution LUT Artwork]\nMAG_1=0.4\n";

constexpr std::int32_t kPad = 10;
constexpr std::int32_t kHole = 20;

// Lengths are given in mils and turned into whole database units, so the expected numbers can be
// worked out in mils.
std::int32_t Mils(double mils) {
    return RoundToInt(mils / CamtekMilsPerUnit());
}

// The frames of a BMR file as rows from the bottom, each its pixels.
std::vector<std::vector<bool>> DecodeBmr(const std::string& bytes, std::size_t width) {
    // Each byte is one run: the top bit is the pixel value and the low seven bits the length, so
    // 0x7F is 127 clear pixels and 0x8A is ten set ones. A new row opens as soon as the last is
    // full, which leaves one empty row at the end of a well-formed file.
    std::vector<std::vector<bool>> rows(1);
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        const std::size_t run = byte & 0x7Fu;
        EXPECT_GT(run, 0u);
        EXPECT_LE(rows.back().size() + run, width) << "a run crosses the row end";
        rows.back().insert(rows.back().end(), run, (byte & 0x80u) != 0);
        if (rows.back().size() == width) {
            rows.emplace_back();
        }
    }
    // Pixels left over here mean that the file ends in the middle of a row.
    EXPECT_TRUE(rows.back().empty());
    rows.pop_back();
    return rows;
}

// Copper layer 1 with two 10-mil pads, not picked drill layer 2 (board layer
// 2) with a plated 4-mil hole in the first pad, and a blankout over the top
// right frame. The frame box is 1000 by 40 mils: two columns of two frames.
class CamtekReferenceTest : public ScratchTest {
protected:
    // The output root is only named here; the refusal test relies on its not existing until a run
    // writes something.
    CamtekReferenceTest() : setup("", root + "/out") {
        SetMessageLevel(1);
        InstallJobTableRecords();
        UpdateViewScale(TheView());
        InstallRasterRenderer(&TheRenderer());
        setup.SetIniPath(Write("camtek.ini", kMachineIni));
        DCODE_TABLE& table = *scope.board().dcodes;
        table.SetDCodeShape(kPad, MakeShape(kShapeSquare, Mils(10), 0));
        table.SetDCodeShape(kHole, MakeShape(kShapeTool, Mils(4), 1));
        scope.board().tools.type[1] = kToolPlated;
        Layer(1, 5, 1, "top.gbr");
        Flash(1, kPad, 100, 10);
        Flash(1, kPad, 900, 30);
        Layer(2, 2, 2, "drill.drl");
        Flash(2, kHole, 100, 10);
        // Only the copper layer is picked, so a drill file in the output shows that the run finds
        // the drill layer by itself.
        SET_OF_SMALL_INTS picked;
        picked.Set(1, true);
        SetPickedLayers(picked);
        // With overlaps of 638 and 10 mils the top right frame spans 181.2 to 1000.4 by 15.6 to
        // 41.2 mils, wholly inside this rectangle. The top left frame starts at x = 0 and is
        // covered only in part.
        Blankouts().rects = {{Mils(150), Mils(15), Mils(1100), Mils(50)}};
        // ASSERT_TRUE cannot be used in a constructor, because it returns on failure.
        EXPECT_TRUE(SetCamtekParametersText(setup, "Job Name=panel, Res Mils=0.4, WINSOCK=False"));
    }
    // The renderer and the blankouts are reached through global functions and would otherwise
    // carry over into the next test.
    ~CamtekReferenceTest() override {
        InstallRasterRenderer(nullptr);
        Blankouts().rects.clear();
    }

    static void Layer(int layer, std::uint8_t type, std::uint8_t boardLayer, const char* name) {
        LYDESC& desc = WritableLayerDesc(layer);
        desc.cfg.state = kLayerVisible;
        desc.cfg.bnum = boardLayer;
        desc.cfg.type = type;
        SetLayerName(desc, name);
    }
    // The region has to be opened first: it fixes the layer and the D-code, and AddFlashElement is
    // given only the point.
    void Flash(int layer, std::int32_t dcode, double x, double y) {
        OpenRegion({kUnselectedBank, layer, 1}, kFlash, scope.board().dcodes->GetDCodeIndex(dcode));
        AddFlashElement({Mils(x), Mils(y)});
    }
    // One frame is 819.2 by 25.6 mils, so this box of 1000 by 40 needs two each way.
    bool Run() {
        return RunCamtekReference({scope.job(), setup, {0, 0, Mils(1000), Mils(40)}, false});
    }
    std::string Folder() const { return root + "/out/panel/01/aoi_set/"; }
    std::set<std::string> Files() const {
        std::set<std::string> names;
        // A directory_iterator on a missing folder throws, so a run that wrote nothing gives an
        // empty set instead.
        if (fs::exists(Folder())) {
            for (const auto& entry : fs::directory_iterator(Folder())) {
                names.insert(entry.path().filename().string());
            }
        }
        return names;
    }
    // The kilobytes of the frame files.
    std::string SizName() const {
        // The size is part of the file's name, in whole kilobytes rounded down over both frames,
        // so it is computed from the files and not written out as a constant.
        const auto bytes =
            fs::file_size(Folder() + "01001001.BMR") + fs::file_size(Folder() + "01002001.BMR");
        return std::to_string(bytes / 1024) + ".siz";
    }
    // Covers the job's tables and its elements in one text, so a single comparison finds a change
    // in either.
    std::string State() { return DumpJob(scope.job()) + DumpElements(); }

    JobScope scope;
    CAMTEK_SETUP setup;
};

// Thirteen frames of 819.2 mils with 52 of overlap cover 13 * 819.2 - 12 * 52 = 10025.6 mils,
// enough for 10000. Twelve at the minimum overlap of 50 would reach only 9280.4.
TEST(CamtekLayout, FramesCoverTheShapeWithWholeMilOverlaps) {
    CAMTEK_PARAMS params;
    params.frameWidth = 2048;
    params.frameHeight = 2048;
    params.minOverlapX = 50;
    params.minOverlapY = 50;
    params.pixelSize = 0.4;
    const lRECT box{0, 0, Mils(10000), Mils(8000)};
    const struct {
        const char* what;
        std::int32_t useFloat;
        std::uint8_t rotate;
        std::int32_t framesX, framesY;
        double overlapX, overlapY;
    } cases[] = {
        {"whole mils", 0, 0, 13, 11, 52.0, 100.0},
        {"fractional overlaps", 1, 0, 13, 11, 53.6, 100.8},
        {"a quarter turn swaps the axes", 0, 1, 11, 13, 100.0, 52.0},
    };
    for (const auto& c : cases) {
        params.useFloatOverlap = c.useFloat;
        params.rotate = c.rotate;
        const std::optional<CAMTEK_LAYOUT> layout = ComputeFrameLayout(params, box, "camtek.ini");
        ASSERT_TRUE(layout) << c.what;
        EXPECT_EQ(layout->framesX, c.framesX) << c.what;
        EXPECT_EQ(layout->framesY, c.framesY) << c.what;
        EXPECT_NEAR(layout->overlapX, c.overlapX, 1e-9) << c.what;
        EXPECT_NEAR(layout->overlapY, c.overlapY, 1e-9) << c.what;
    }
    // The overlap now equals the frame's width of 2048 * 0.4 mils, so a further frame would add no
    // ground and no layout exists.
    params.minOverlapX = 819.2;
    EXPECT_FALSE(ComputeFrameLayout(params, box, "camtek.ini"));
}

TEST_F(CamtekReferenceTest, AScriptRunWritesTheBoardLayersFolder) {
    const std::string before = State();
    ASSERT_TRUE(Run()) << testing::PrintToString(platform.BoxTexts()) << platform.StatusText();
    // Four frames are laid out but only the two lower ones have a file; the upper two are listed
    // in skip01.dat.
    EXPECT_EQ(Files(), (std::set<std::string>{"inf.dat", "mask01.dat", "skip01.dat", "drill01.dat",
                                              "01001001.BMR", "01002001.BMR", SizName()}));
    const std::string version = GetModuleFileVersion();
    // Two frames over 1000 mils share 2 * 819.2 - 1000 = 638.4 mils, written as the whole 638.
    EXPECT_EQ(Read(Folder() + "inf.dat"),
              "[Station-info]\r\nSTATION = Tessaralon\r\nVERSION = " + version +
                  "\r\n\r\n[Layer-info]\r\nJob = panel\r\nNumLayers = 1\r\nLayer = 1\r\n"
                  "Layer_pair = 0\r\nLayer_view = TOP\r\nMag = 1\r\nPixSize = 0.4\r\n"
                  "Calib = C0\r\nThick = 10\r\nEtch = 0.000000\r\nXstretch = 1\r\n"
                  "Ystretch = 1\r\nReg_pins = 0,0\r\nAlign_method = 0\r\nAlign_frame = 1,1,1\r\n"
                  "\r\n[Shape-info]\r\nNumShapes = 1\r\n\r\n[Shape-01]\r\nOrigin = 0, 0\r\n"
                  "Xovlap = 638\r\nYovlap = 10\r\nXframs = 2\r\nYframs = 2\r\n"
                  "Sample1 = 1,1\r\nSample2 = 1,2\r\n\r\n[Learn Type Definitions]\r\n"
                  "Creator = Tessaralon\r\nDrill = Yes\r\nDesign = Signal\r\n"
                  "Inspected_Material = \r\nNominal_Line = \r\nNominal_Space = \r\n"
                  "Attribute = \r\nEtch_factor = \r\n");
    // X is counted from the right end of the frames, at 2 * 819.2 - 638 = 1000.4 mils. The
    // blankout's 150 becomes 850.40 and its 1100 becomes -99.60, so the rectangle is not clipped
    // to the frames.
    EXPECT_EQ(Read(Folder() + "mask01.dat"), "1\r\nRECT 850.40 15.00 -99.60 50.00\r\n");
    // The hole at x = 100 is mirrored in the same way, to 1000.4 - 100 = 900.40; y stays as it is.
    EXPECT_EQ(Read(Folder() + "drill01.dat"), "1\r\nH 900.40 10.00 4.00 P\r\n");
    // The top frame of column 1 lies under the blankout, that of column 2
    // holds nothing.
    EXPECT_EQ(Read(Folder() + "skip01.dat"), std::string("\0\2\0\2\0\1\0\2\0\2", 10));
    EXPECT_EQ(Read(Folder() + SizName()), " ");

    // Columns are numbered from the right as well, so column 2 is the left frame, the one that
    // holds the pad at x = 100.
    const std::string bmr = Read(Folder() + "01002001.BMR");
    const std::vector<std::vector<bool>> rows = DecodeBmr(bmr, 2048);
    ASSERT_EQ(rows.size(), 64u);
    // The pad at (100, 10) mils with the hole drawn clear in its middle.
    EXPECT_TRUE(rows[25][250 + 8]);
    // At 0.4 mil a pixel the centre is column 100 / 0.4 = 250 and row 10 / 0.4 = 25. The hole
    // reaches 5 pixels out and the pad 12.5, so 8 pixels out is copper and 14 is past the edge.
    EXPECT_FALSE(rows[25][250]);
    EXPECT_FALSE(rows[25][250 + 14]);
    // A clear row is sixteen runs of 127 and one of 16.
    const std::string clearRow = std::string(16, '\x7F') + '\x10';
    // The pad's top edge at 15 mils is 37.5 pixels up, well below the last two of the 64 rows.
    EXPECT_TRUE(bmr.ends_with(clearRow + clearRow)) << "the top rows are clear";

    // The frame as the renderer draws it alone.
    RASTER_CONTEXT context(2048, 64, 0.4);
    context.extraMode = 2;
    // Layer 2 is not in the set rendered below, so its hole reaches the picture through these two
    // fields.
    context.extraLayer = 2;
    SET_OF_SMALL_INTS layers;
    layers.Set(1, true);
    ASSERT_EQ(context.RenderLayersOver(layers, {Mils(0), Mils(0), Mils(819.2), Mils(25.6)}), 1);
    for (std::uint32_t y = 0; y < 64; ++y) {
        for (std::uint32_t x = 0; x < 2048; ++x) {
            // The file's rows run from the bottom and the raster's from the top, hence 63 - y.
            ASSERT_EQ(rows[y][x], context.Raster().GetPixel(x, 63 - y)) << x << "," << y;
        }
    }
    EXPECT_EQ(State(), before);
}

// Stands in for the status bar and asks for an abort when the progress text names frame (1, 2),
// which stops the run at a known point without a timer or a second thread.
class EscAtFrame final : public platform::IStatusBar {
public:
    void SetPaneText(int, std::string_view text) override {
        if (text.find("Writing frame (1, 2)") != std::string_view::npos) {
            RequestUserAbort();
            pressed = true;
        }
    }
    // Tells a run that failed for some other reason from one that really reached the frame.
    bool pressed = false;
};

TEST_F(CamtekReferenceTest, TheJobStaysAsItWasWhateverEndsTheRun) {
    // Gives the job a selection, so that losing or changing it during the run would show in the
    // comparison.
    SelectLayerElements(1, 1);
    ASSERT_TRUE(SetCamtekParametersText(setup, "Mirror=1, Rotate=1, X Stretch=1.5"));
    const std::string before = State();
    EXPECT_TRUE(Run());
    EXPECT_EQ(State(), before) << "transformed run";

    {
        // Esc while the second frame of the first column is written.
        EscAtFrame bar;
        // Replaces the status bar until the block ends. The bar is declared first so that it
        // outlives the scope that points to it.
        const platform::ScopedPlatform escape({.statusBar = &bar});
        // Drops anything the first run showed, so the check below speaks of the aborted run alone:
        // an abort by the user raises no box.
        platform.boxes.shown.clear();
        EXPECT_FALSE(Run());
        EXPECT_TRUE(bar.pressed);
        EXPECT_TRUE(platform.BoxTexts().empty());
    }
    EXPECT_EQ(State(), before) << "Esc";

    // No temporary folder for the copy: the run fails before any file.
    fs::remove_all(Folder());
    // TMPDIR names a plain file, so no folder can be created beneath it.
    system.environment.variables["TMPDIR"] = Write("not-a-folder", "x");
    EXPECT_FALSE(Run());
    EXPECT_FALSE(fs::exists(Folder()));
    EXPECT_EQ(State(), before) << "failed copy";
}

TEST_F(CamtekReferenceTest, RefusalsComeBeforeAnyFolderIsMade) {
    // Refers to the parameters inside the setup, so what a case changes is what Run reads.
    CAMTEK_PARAMS& p = *setup.Params();
    const struct {
        const char* what;
        std::function<void()> change;
        std::string box;
    } cases[] = {
        {"a resolution not in the table", [&] { p.resMils = 0.8; },
         "CAMTEK AOI\nCould not determine resolution"},
        {"a job name of blanks", [&] { p.jobName = "  "; }, "Job name '  ' cannot name a folder"},
        {"a job name leaving the root", [&] { p.jobName = "../x"; },
         "Job name '../x' cannot name a folder"},
        {"a table too small", [&] { p.tableWidth = 900; },
         "CAMTEK AOI\nShape does not fit on table\nShape = 1000 by 40 mils"},
    };
    const CAMTEK_PARAMS good = p;
    for (const auto& c : cases) {
        // Each case starts from the good values again, so exactly one of them is wrong and the box
        // can be put down to it.
        p = good;
        c.change();
        platform.boxes.shown.clear();
        EXPECT_FALSE(Run()) << c.what;
        EXPECT_EQ(platform.BoxTexts(), std::vector<std::string>{c.box}) << c.what;
        EXPECT_FALSE(fs::exists(root + "/out")) << c.what;
        // This is where a job name of ../x would lead from the out folder.
        EXPECT_FALSE(fs::exists(root + "/x")) << c.what;
    }
}

} // namespace
} // namespace kv::view
