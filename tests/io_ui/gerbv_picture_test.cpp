// Gerber files and their RS-274X exports drawn by gerbv, an outside
// open-source reader, over the same window: the pictures agree within one
// pixel (gerbv_drawing.hpp says what else is let pass). Each file is
// exported as the command line writes it (the database's own format, arcs in
// quadrant mode) and as File > Export writes it with the factory settings
// (inch 2.5, 360-degree arcs, negative layers "followed by LPC"): every
// sample Gerber file at 200 dpi, shared out over batches that CTest's shards
// run side by side; the demo; and a table of our own of macro primitives and
// arcs at 600 dpi.
#include "board/elements/element_bbox.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "gerbv_drawing.hpp"
#include "io/drive/export_driver.hpp"
#include "io/drive/export_gerber_format.hpp"
#include "io/import/import_request.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/open_file.hpp"
#include "job/settings/cam_settings.hpp"
#include "sample_gerber_kind.hpp"
#include "sample_skip.hpp"
#include "scratch_fixture.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace kv {
namespace {

constexpr int kSampleDpi = 200;
constexpr int kSampleBatches = 8;
// Our own small files are drawn finer.
constexpr int kDrawnCaseDpi = 600;
constexpr double kMarginInch = 0.05;
// Larger layers are drawn in a window of this size about the element nearest
// their middle: the pictures' pixels are most of the test's time.
constexpr double kLargestWindowInch = 3;
// The window is moved by about a quarter of a pixel, so that the edges of a
// layer drawn on a grid of round numbers do not run through the middles of
// pixels, where the least difference of writing lights a whole row or not.
constexpr double kOffGridInch = 0.0013;

// The exports compared with the original.
enum ExportPaths : unsigned {
    kCommandLine = 1,
    kExportDialog = 2,
    kBothPaths = kCommandLine | kExportDialog,
};

// Samples whose originals gerbv draws otherwise than our reader reads them.
struct NOT_COMPARED {
    const char* file;
    const char* why;
};
const NOT_COMPARED kNotCompared[] = {
    {"example_cutin.gbr",
     "a full circle inside a contour: the reader drops it at its question's default answer, "
     "gerbv cuts it in"},
    {"test_syntax_error.gbr",
     "broken on purpose: it draws with an aperture it never defines, which gerbv leaves out and "
     "the export defines as a circle of size 0"},
    {"therm_1.gbr",
     "gerbv draws nothing of a layer with a clear flash of a macro that has a primitive of "
     "exposure off"},
    {"zero-length-lines/charliewatch-v2.panel-F_Mask.gbr",
     "outlines of 51 vertices, more than gerbv takes: it draws spikes"},
    {"zero-length-lines/charliewatch-v2.panel-F_Paste.gbr",
     "outlines of 51 vertices, more than gerbv takes: it draws spikes"},
    {"kicad-x2-tests/x2ap/Flashpads-F_Mask.gbr",
     "negative by its X2 polarity, so the export says %IPNEG, and gerbv draws flashes of macros "
     "whose primitives overlap wrongly on a negative image"},
    {"kicad-x2-tests/x2ap/Flashpads-B_Mask.gbr",
     "negative by its X2 polarity, so the export says %IPNEG, and gerbv draws flashes of macros "
     "whose primitives overlap wrongly on a negative image"},
};

bool IsCompared(const std::string& file) {
    return std::none_of(
        std::begin(kNotCompared), std::end(kNotCompared),
        [&](const NOT_COMPARED& skipped) { return file == SampleBoardPath(skipped.file); });
}

double Inches(std::int32_t length) {
    return length / UnitsToDatabaseFactor(kUnitsInch);
}

// The middle of the element nearest the box's middle, so that a cropped
// window is not the empty middle of a drawing.
lPOINT MiddleElementCentre(int layer, const lRECT& box) {
    const lPOINT middle = box.Centre();
    lPOINT best = middle;
    double nearest = -1;
    ForEachElementInLayers(SingleLayerSet(layer), [&] {
        const lRECT element = ElementBBox(Board().currentDbp, true);
        if (!element.IsInverted()) {
            const lPOINT centre = element.Centre();
            const double d = std::hypot(static_cast<double>(centre.x) - middle.x,
                                        static_cast<double>(centre.y) - middle.y);
            if (nearest < 0 || d < nearest) {
                nearest = d;
                best = centre;
            }
        }
        return true;
    });
    return best;
}

// One side of the window: from lo to hi and a margin, or the largest window
// about the given middle.
void WindowSide(double lo, double hi, double middle, double& at, double& size) {
    size = hi - lo + 2 * kMarginInch;
    at = lo - kMarginInch - kOffGridInch;
    if (size > kLargestWindowInch) {
        size = kLargestWindowInch;
        at = middle - size / 2 - kOffGridInch;
    }
}

WINDOW LayerWindow(int layer) {
    const lRECT box = GetLayerSetExtent(SingleLayerSet(layer), true, true);
    const lPOINT middle = MiddleElementCentre(layer, box);
    WINDOW window;
    WindowSide(Inches(box.minx), Inches(box.maxx), Inches(middle.x), window.x, window.width);
    WindowSide(Inches(box.miny), Inches(box.maxy), Inches(middle.y), window.y, window.height);
    return window;
}

class GerbvPictureTest : public ScratchTest {
protected:
    GerbvPictureTest() {
        InstallEngineServices();
        InstallImportReaders();
        SetMessageLevel(0);
        CamSettings() = CAM_SETTINGS{};
        ExportOptions() = EXPORT_OPTIONS{};
    }

    // The file read into the current job, its layer written by the export
    // paths and each export drawn by gerbv beside the original.
    void ExpectExportsDrawLikeOriginal(const std::string& file, int dpi,
                                       unsigned paths = kBothPaths) {
        std::vector<int> layers;
        for (int layer = 1; layer <= HighestUsedLayer(); ++layer) {
            if (LayerHasData(layer)) {
                layers.push_back(layer);
            }
        }
        if (layers.empty()) {
            return;
        }
        ASSERT_EQ(layers.size(), 1u) << file;
        const std::string folder = root + "/" + std::to_string(drawn_++);
        std::vector<std::string> files = {file};
        std::vector<std::string> names;
        if ((paths & kCommandLine) != 0) {
            std::filesystem::create_directories(folder + "/command-line");
            ASSERT_TRUE(ExportGerberLayers(CurrentJob(), folder + "/command-line", false, files))
                << file;
            names.push_back(file + " exported by the command line");
        }
        if ((paths & kExportDialog) != 0) {
            // As File > Export builds its run.
            EXPORT_REQUEST request;
            request.kind = GerberExportKindOfSettings(CamSettings());
            request.folder = folder + "/dialog";
            request.layers = layers;
            request.quiet = true;
            request.overwrite = true;
            std::filesystem::create_directories(request.folder);
            ASSERT_TRUE(ExportLayers(CurrentJob(), CamSettings(), ExportOptions(), request, files))
                << file;
            names.push_back(file + " exported by File > Export");
        }
        ASSERT_EQ(files.size(), names.size() + 1) << file;
        const WINDOW window = LayerWindow(layers.front());
        const std::vector<PICTURE> pictures = DrawWithGerbv(gerbv, window, dpi, files, folder);
        // gerbv leaves X2's file polarity aside, which makes a layer negative
        // here as %IPNEG does: the export is then the original inverted.
        const bool negative = (LayerDesc(layers.front()).cfg.state & kLayerNegative) != 0;
        const bool drawnNegative = Read(file).find("%IPNEG") != std::string::npos;
        ASSERT_FALSE(pictures.front().Empty()) << file;
        const PICTURE original =
            negative != drawnNegative ? Inverted(pictures.front()) : pictures.front();
        EXPECT_GT(LitPixels(original), 0)
            << file << " drew nothing in " << window.width << " x " << window.height
            << " inches at " << window.x << ", " << window.y;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const PICTURE& exported = pictures[i + 1];
            ASSERT_FALSE(exported.Empty()) << names[i];
            EXPECT_EQ(UnmatchedPixels(original, exported), 0)
                << names[i] << ": drawn from the original, not the export";
            EXPECT_EQ(UnmatchedPixels(exported, original), 0)
                << names[i] << ": drawn from the export, not the original";
        }
    }

    // Skips the test when gerbv is not installed.
    void SetUp() override {
        gerbv = GerbvPath();
        if (gerbv.empty()) {
            GTEST_SKIP() << "gerbv not found on PATH: scripts/setup-deps installs it";
        }
    }

    std::string gerbv;

private:
    int drawn_ = 0;
};

class GerbvSampleTest : public GerbvPictureTest, public ::testing::WithParamInterface<int> {};

TEST_P(GerbvSampleTest, EverySampleAndItsExportsDrawTheSame) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::vector<std::string> files = SampleGerberFiles();
    for (std::size_t i = static_cast<std::size_t>(GetParam()); i < files.size();
         i += kSampleBatches) {
        if (!IsCompared(files[i])) {
            continue;
        }
        const JobScope job;
        // A file that does not import has nothing to draw; the sample export
        // test names those.
        if (OpenAnyFile(CurrentJob(), ImportRequest{.path = files[i], .quiet = true})) {
            ExpectExportsDrawLikeOriginal(files[i], kSampleDpi);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Batches, GerbvSampleTest, ::testing::Range(0, kSampleBatches));

// The demo's layers, its soldermask negative by its X2 polarity.
TEST_F(GerbvPictureTest, TheDemoAndItsExportsDrawTheSame) {
    for (const char* layer :
         {"demo-F_Cu.gbr", "demo-B_Cu.gbr", "demo-F_Mask.gbr", "demo-Edge_Cuts.gbr"}) {
        const std::string file = std::string(KV_TEST_DATA_DIR "/../../samples/demo/") + layer;
        const JobScope job;
        ASSERT_TRUE(OpenAnyFile(CurrentJob(), ImportRequest{.path = file, .quiet = true}));
        ExpectExportsDrawLikeOriginal(file, kSampleDpi);
    }
}

// A file of our own, in inch 2.6, and the exports compared with it.
struct DRAWN_CASE {
    const char* name;
    std::string text;
    unsigned paths = kBothPaths;
};

void PrintTo(const DRAWN_CASE& drawn, std::ostream* out) {
    *out << drawn.name;
}

std::string GerberFile(const std::string& body) {
    return "%FSLAX26Y26*%\n%MOIN*%\n" + body + "M02*\n";
}

// A macro's flash in dark polarity, and again in clear polarity on a dark
// square unless darkOnly: gerbv blanks the whole picture for a clear flash
// of a macro with a primitive of exposure off.
DRAWN_CASE MacroCase(const char* name, const std::string& macro, const std::string& modifiers,
                     bool darkOnly = false) {
    std::string body = "%AMSHAPE*\n" + macro + "*%\n%ADD10SHAPE" +
                       (modifiers.empty() ? "" : "," + modifiers) + "*%\nD10*\nX0Y0D03*\n";
    if (!darkOnly) {
        body += "G36*\nX600000Y-400000D02*\nG01*\nX1400000D01*\nY400000D01*\nX600000D01*\n"
                "Y-400000D01*\nG37*\n%LPC*%\nX1000000Y0D03*\n";
    }
    return {name, GerberFile(body)};
}

// Every primitive turned, with exposure off, with variables and expressions.
// gerbv leaves the circle's own rotation aside and reads parentheses as if
// they were not there.
std::vector<DRAWN_CASE> MacroCases() {
    return {
        MacroCase("circle", "1,1,0.3,0.05,0.02", ""),
        MacroCase("circle cleared", "1,1,0.3,0,0*1,0,0.1,0.05,0", "", true),
        MacroCase("vector line", "20,1,0.05,-0.12,-0.05,0.12,0.05,25", ""),
        MacroCase("line of code 2", "2,1,0.05,-0.12,0,0.12,0,45", ""),
        MacroCase("centre line", "21,1,0.25,0.1,0.02,0.03,30", ""),
        MacroCase("lower-left line", "22,1,0.25,0.1,-0.1,-0.05,15", ""),
        MacroCase("outline", "4,1,4,-0.1,-0.1,0.12,-0.08,0.1,0.12,-0.08,0.1,-0.1,-0.1,20", ""),
        MacroCase("polygon", "5,1,6,0.02,0.01,0.25,10", ""),
        MacroCase("moire", "6,0,0,0.3,0.02,0.03,3,0.01,0.35,20", ""),
        MacroCase("moire about a dot", "1,1,0.08,0,0*6,0.01,0,0.3,0.03,0.04,2,0,0,0", ""),
        MacroCase("thermal", "7,0,0,0.3,0.2,0.04,30", ""),
        MacroCase("lines cleared",
                  "21,1,0.3,0.2,0,0,0*20,0,0.04,-0.1,0,0.1,0,60*22,0,0.05,0.05,0.02,-0.09,0", "",
                  true),
        MacroCase("outline and polygon cleared",
                  "5,1,8,0,0,0.3,0*4,0,3,-0.05,-0.05,0.05,-0.05,0,0.06,-0.05,-0.05,15*"
                  "5,0,3,0.08,0,0.05,0",
                  "", true),
        MacroCase("variables", "1,1,$1,$2,$3*21,1,$1,$2,0,0,$4", "0.2X0.05X-0.02X30"),
        MacroCase("expressions",
                  "$4=$1x0.5*$5=$2-$3*1,1,$1,$4,0*21,1,$2,$3+0.02x2,-$4/2,0.01,$5x100",
                  "0.2X0.3X0.1"),
        MacroCase("expressions cleared", "$2=$1x1.5*1,1,$2,0,0*1,0,$1/2,-$1/4,0.01", "0.2", true),
        MacroCase("precedence", "$2=$1+$1x2-$1/2*21,1,$2,$1-0.02x2,0,0,-$1x100+5", "0.1"),
    };
}

// Arcs about the origin and about (0.4, 0) in 360-degree and in quadrant
// mode, and arcs whose end lies off the start's circle by up to 5 mils,
// beyond which the reader calls an arc drawn wrong. gerbv draws such an arc
// one way in 360-degree mode and another in quadrant mode, so it is compared
// in the export of its own mode only.
std::vector<DRAWN_CASE> ArcCases() {
    const std::string aperture = "%ADD10C,0.01*%\nD10*\n";
    return {
        {"arcs of 360-degree mode",
         GerberFile(aperture + "G75*\nX200000Y0D02*\nG03*\nX-100000Y173205I-200000J0D01*\n"
                               "X600000Y0D02*\nG02*\nX500000Y-173205I-200000J0D01*\n"
                               "X1300000Y0D02*\nX1300000Y0I-150000J0D01*\n")},
        {"arcs of quadrant mode",
         GerberFile(aperture + "G74*\nX200000Y0D02*\nG03*\nX0Y200000I200000J0D01*\n"
                               "X-173205Y100000I0J200000D01*\n"
                               "X600000Y0D02*\nG02*\nX500000Y-173205I200000J0D01*\n")},
        {"arcs in regions",
         GerberFile(aperture + "G75*\nG36*\nX200000Y0D02*\nG03*\nX-200000Y0I-200000J0D01*\n"
                               "G01*\nX200000Y0D01*\nG37*\nG74*\nG36*\nX600000Y0D02*\n"
                               "G02*\nX400000Y-200000I200000J0D01*\nG01*\nX600000Y0D01*\n"
                               "G37*\n")},
        {"ends off the circle in 360-degree mode",
         GerberFile(aperture + "G75*\nX200000Y0D02*\nG03*\nX0Y205000I-200000J0D01*\n"
                               "X-200000Y0D02*\nX0Y-197000I200000J0D01*\n"
                               "X600000Y0D02*\nG02*\nX400000Y-197000I-200000J0D01*\n"
                               "X1000000Y0D02*\nX800000Y201000I-200000J0D01*\n"),
         kExportDialog},
        {"ends off the circle in quadrant mode",
         GerberFile(aperture + "G74*\nX200000Y0D02*\nG03*\nX0Y205000I200000J0D01*\n"
                               "X600000Y0D02*\nG02*\nX400000Y-197000I200000J0D01*\n"),
         kCommandLine},
    };
}

class GerbvDrawnCaseTest : public GerbvPictureTest,
                           public ::testing::WithParamInterface<DRAWN_CASE> {};

TEST_P(GerbvDrawnCaseTest, ItsExportsDrawTheSame) {
    const std::string file = Write("case.gbr", GetParam().text);
    const JobScope job;
    ASSERT_TRUE(OpenAnyFile(CurrentJob(), ImportRequest{.path = file, .quiet = true}));
    ExpectExportsDrawLikeOriginal(file, kDrawnCaseDpi, GetParam().paths);
}

std::string CaseName(const ::testing::TestParamInfo<DRAWN_CASE>& info) {
    std::string name;
    for (const char c : std::string(info.param.name)) {
        name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Macros, GerbvDrawnCaseTest, ::testing::ValuesIn(MacroCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Arcs, GerbvDrawnCaseTest, ::testing::ValuesIn(ArcCases()), CaseName);

} // namespace
} // namespace kv
