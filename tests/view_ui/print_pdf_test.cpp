/*
 * Prints a small known board to PDF files, turns the pages back into images with pdftoppm and
 * measures the result in pixels. PrintToPdf runs the print job, Rendered makes the image, and
 * MeasurePrintedPage finds the printed box and the paper-coloured hole inside it. The expected
 * sizes follow from the board's inches times the dots per inch asked for. Tests that look at the
 * page are skipped without pdftoppm, while those that check only messages, page counts or failures
 * run without it. Several tests change shared settings, frames or layer visibility, and put shared
 * settings and frames back before their expectations.
 */
#include "../board/board_fixture.hpp"
#include "../support/routing_path_maker.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "geometry/arcs/arc.hpp"
#include "platform/platform.hpp"
#include "raster/raster_renderer.hpp"
#include "scratch_fixture.hpp"
#include "view/colours/layer_colors.hpp"
#include "view/colours/render_colours.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/render/renderer.hpp"
#include "view/ui/print_raster.hpp"
#include "view/ui/print_run.hpp"
#include "view/ui/view_surface.hpp"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace kv::view {

namespace {

// Database units per inch; a tenth of an inch is 100'000.
constexpr std::int32_t kPrintInch = 1'000'000;

// Every status text shown, in order.
class PrintStatusRecorder final : public platform::IStatusBar {
public:
    void SetPaneText(int pane, std::string_view text) override {
        if (pane == 1) {
            // The text is copied into a string, because a string_view does not keep its characters
            // alive after the call.
            texts.emplace_back(text);
        }
    }
    std::vector<std::string> texts;
};

// What a printed page shows at 300 dpi: the board's box (pixels unlike the
// paper) and the centre of the paper-coloured hole inside it.
struct PRINTED_PAGE {
    QRgb paper = 0;
    QRect board;
    double holeX = 0;
    int holePixels = 0;
};

// Adds up the three channel differences, so slightly blended pixels still match: white against
// (224, 224, 224) differs by 93 and is the same, against (223, 223, 223) by 96 and is not.
bool SameColour(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
               std::abs(qBlue(a) - qBlue(b)) <
           96;
}

// Takes the top left pixel as the paper, so that corner has to stay unprinted. On a blank page the
// limits never move from their start values; the rectangle is then invalid, the hole loops do not
// run and holeX stays 0.
PRINTED_PAGE MeasurePrintedPage(const QImage& image) {
    PRINTED_PAGE page;
    page.paper = image.pixel(0, 0);
    int minX = image.width();
    int minY = image.height();
    int maxX = -1;
    int maxY = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!SameColour(image.pixel(x, y), page.paper)) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    // Both corners are inclusive, so the width is maxX - minX + 1.
    page.board = QRect(QPoint(minX, minY), QPoint(maxX, maxY));
    double sum = 0;
    // Leaves out two pixels along each side, so that blended pixels at the board's edge are not
    // taken for the hole.
    for (int y = minY + 2; y <= maxY - 2; ++y) {
        for (int x = minX + 2; x <= maxX - 2; ++x) {
            if (SameColour(image.pixel(x, y), page.paper)) {
                sum += x;
                ++page.holePixels;
            }
        }
    }
    page.holeX = page.holePixels > 0 ? sum / page.holePixels : 0;
    return page;
}

// Layer 1 of an inch database: a 1.000 x 0.500 inch region with a clear
// 0.1 inch square pad near its left end; the view's renderer drawing.
class PrintPdfTest : public ScratchTest {
protected:
    PrintPdfTest() {
        SetMessageLevel(1);
        SetMetricDatabase(false);
        SetResolutionFactor(100);
        InstallRasterRenderer(&TheRenderer());
        // Hides the layers first, so that only layer 1, shown again below, gets onto the page.
        for (int layer = 1; layer <= 255; ++layer) {
            SetLayerFlagBits(layer, false, kLayerVisible);
        }
        OpenRegion({kUnselectedBank, 1, 1}, kRegionKind, kNoDCode);
        AddRegionElement(
            NewPolygonGroup({0, 0, kPrintInch, 0, kPrintInch, kPrintInch / 2, 0, kPrintInch / 2}));
        DCODE_TABLE& dcodes = *scope.board().dcodes;
        dcodes.SetDCodeShape(10, MakeShape(kShapeSquare, kPrintInch / 10, 0));
        // The pad goes into region 2, after the filled region 1, and shows on the page as a hole
        // in it. Its centre is 0.1 inch from the left end and halfway up.
        OpenRegion({kUnselectedBank, 1, 2}, kFlash, dcodes.GetDCodeIndex(10));
        AddFlashElement({kPrintInch / 10, kPrintInch / 4});
        WritableLayerDesc(1).cfg.bnum = 1;
        SetLayerFlagBits(1, true, kLayerVisible);
        // The extents are set by hand to the region's box. The window reaches an inch beyond the
        // origin on one side and to 2 inches on the other, so the board is fully visible.
        Board().dataExtents = {0, 0, kPrintInch, kPrintInch / 2};
        TheView().visibleWindow = {-kPrintInch, -kPrintInch, 2 * kPrintInch, 2 * kPrintInch};
    }
    ~PrintPdfTest() override {
        InstallRasterRenderer(nullptr);
        TheView() = savedView_;
    }

    // A factor of 1.0 prints at true size, which the pixel expectations rely on.
    static PRINT_OPTIONS Options(std::uint8_t bits, bool mirror) {
        PRINT_OPTIONS options;
        options.content = kPrintVisibleLayers;
        options.bits = bits;
        options.factor = 1.0;
        options.mirrorX = mirror;
        return options;
    }

    // Prints to a PDF file at 600 dpi; empty when printing failed.
    std::string PrintToPdf(const PRINT_OPTIONS& options, const std::string& name,
                           PRINT_SOURCE source = {}, bool preview = false) {
        const std::string path = root + "/" + name + ".pdf";
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        printer.setResolution(600);
        printer.setPageSize(QPageSize(QPageSize::A4));
        // The source was passed by value, so filling in the job paths leaves the caller's copy
        // alone.
        source.jobPath = "/work/jobs/board.job";
        source.jobBinPath = "/work/jobs/board.bin";
        PRINT_RUN run(options, source, preview);
        if (!run.Print(printer)) {
            return {};
        }
        return path;
    }

    // The first page at 300 dpi, or the dots asked.
    QImage Rendered(const std::string& pdf, int dpi = 300) {
        // The resolution is part of the image's name, so renderings of one PDF at 300 and 400 dpi
        // do not overwrite each other.
        const QString stem = QString::fromStdString(pdf + "-" + std::to_string(dpi));
        // execute waits until the tool has ended. With -singlefile the output is the stem plus
        // .png, without a page number, which is the name loaded next.
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                           QStringLiteral("-singlefile"), QString::fromStdString(pdf), stem});
        return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    }

    static bool HasPoppler() {
        return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
    }

    platform::RecordingPlatform platform;
    JobScope scope;

private:
    VIEW_STATE savedView_ = TheView();
};

TEST_F(PrintPdfTest, EveryMethodPrintsTrueSizeMirrorsAndKeepsItsPaper) {
    if (!HasPoppler()) {
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    }
    struct Case {
        const char* name;
        std::uint8_t bits;
        bool mirror;
        QRgb paper;
    };
    const QRgb white = qRgb(255, 255, 255);
    const QRgb black = qRgb(0, 0, 0);
    // The names also become file names, so each case needs its own. The raster flag switches
    // between the vector and raster paths, and both have to give the same measurements.
    const Case cases[] = {
        {"vector", kBlackOnWhite, false, white},
        {"vector_mirrored", kBlackOnWhite, true, white},
        {"vector_screen_colours", kScreenColoursOnWhite, false, white},
        {"one_bit", kBlackOnWhite | kPrintRaster, false, white},
        {"one_bit_mirrored", kBlackOnWhite | kPrintRaster, true, white},
        {"white_on_black", kWhiteOnBlack, false, black},
        {"white_on_black_mirrored", kWhiteOnBlack, true, black},
        {"colour", kScreenColoursOnWhite | kPrintRaster, false, white},
        {"colour_mirrored", kScreenColoursOnWhite | kPrintRaster, true, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = PrintToPdf(Options(c.bits, c.mirror), c.name);
        ASSERT_FALSE(pdf.empty());
        const PRINTED_PAGE page = MeasurePrintedPage(Rendered(pdf));
        EXPECT_TRUE(SameColour(page.paper, c.paper));
        // The region of 1.0 x 0.5 inch covers 300 x 150 pixels at 300 dpi.
        EXPECT_NEAR(page.board.width(), 300, 2);
        EXPECT_NEAR(page.board.height(), 150, 2);
        // Only this method has its board colour checked; for the others it is enough that the
        // board differs from the paper.
        if (c.bits == kWhiteOnBlack) {
            EXPECT_TRUE(SameColour(Rendered(pdf).pixel(page.board.center()), white));
        }
        // The 0.1 inch pad, 30 pixels square, a tenth of an inch from one end.
        EXPECT_NEAR(page.holePixels, 900, 120);
        const double fromLeft = page.holeX - page.board.left();
        // The pad's centre is 30 pixels from the left end, so mirrored it is 300 - 30 = 270.
        EXPECT_NEAR(fromLeft, c.mirror ? 270 : 30, 3);
    }
}

TEST_F(PrintPdfTest, ARasterPageOfManyBandsMatchesTheVectorPage) {
    if (!HasPoppler()) {
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    }
    const QImage vector = Rendered(PrintToPdf(Options(kBlackOnWhite, false), "bands_vector"));
    PRINT_SOURCE source;
    // At 600 dpi the board is 300 rows high and so crosses more than 40 bands of 7 rows. An error
    // of one row per band would add up to about 20 pixels at the bottom edge, far beyond the
    // tolerance of 1.
    source.bands.rows = 7;
    const QImage raster =
        Rendered(PrintToPdf(Options(kBlackOnWhite | kPrintRaster, false), "bands_raster", source));
    const PRINTED_PAGE a = MeasurePrintedPage(vector);
    const PRINTED_PAGE b = MeasurePrintedPage(raster);
    EXPECT_NEAR(a.board.left(), b.board.left(), 1);
    EXPECT_NEAR(a.board.top(), b.board.top(), 1);
    EXPECT_NEAR(a.board.right(), b.board.right(), 1);
    EXPECT_NEAR(a.board.bottom(), b.board.bottom(), 1);
    EXPECT_NEAR(a.holeX, b.holeX, 1);
}

TEST_F(PrintPdfTest, HeaderAndLayerLinePushThePictureTwoLinesDown) {
    if (!HasPoppler()) {
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    }
    // The first dark row at 85 % of the page's width, right of the texts.
    const auto boardTop = [this](const std::string& name, std::uint8_t bits, std::int32_t offset) {
        // Fitting to the page makes the board wide enough to cross the column examined.
        PRINT_OPTIONS options = Options(kPrintFitToPage | bits, false);
        options.topOffset = offset;
        const QImage page = Rendered(PrintToPdf(options, name));
        const int x = page.width() * 85 / 100;
        for (int y = 0; y < page.height(); ++y) {
            if (qGray(page.pixel(x, y)) < 128) {
                return y;
            }
        }
        // A page without a dark row gives -1; the difference taken below then misses the expected
        // value and the test fails.
        return -1;
    };
    const int plain = boardTop("no_header", 0, 0);
    const int pushed = boardTop("header", kPrintPageHeader | kPrintLayerInfo, 300);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    // The metrics are taken for a printer at the same 600 dpi as the printed page; metrics for the
    // screen would give another line height.
    const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::GeneralFont), &printer);
    const int lineHeight = metrics.height() + metrics.leading() + 3;
    // Without a header the picture starts at the 0.32 inch margin (192 of
    // the printer's pixels, 96 at 300 dpi).
    EXPECT_NEAR(pushed - plain, (300 + 2 * lineHeight - 192) / 2.0, 1.5);
}

TEST_F(PrintPdfTest, OutlineDisplayPrintsOutlines) {
    if (!HasPoppler()) {
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    }
    // A reference to the shared settings, so the change reaches the printing code. The copy is
    // written back before any expectation, and a failure cannot carry outlines into later tests.
    RENDER_SETTINGS& settings = RenderSettings();
    const RENDER_SETTINGS saved = settings;
    settings.tracesAsOutlines = true;
    const QImage image = Rendered(PrintToPdf(Options(kBlackOnWhite, false), "outlines"));
    settings = saved;
    const PRINTED_PAGE page = MeasurePrintedPage(image);
    EXPECT_NEAR(page.board.width(), 300, 2);
    EXPECT_NEAR(page.board.height(), 150, 2);
    // Only the region's edge is drawn.
    EXPECT_TRUE(SameColour(image.pixel(page.board.center()), page.paper));
}

TEST_F(PrintPdfTest, PreviewAndPrintShowTheirBusyTexts) {
    PrintStatusRecorder status;
    const platform::ScopedPlatform installed({.statusBar = &status});
    ASSERT_FALSE(PrintToPdf(Options(kBlackOnWhite, false), "busy_print").empty());
    ASSERT_FALSE(PrintToPdf(Options(kBlackOnWhite, false), "busy_preview", {}, true).empty());
    // Whole texts are compared, so the print's message cannot pass for the preview's.
    EXPECT_NE(std::find(status.texts.begin(), status.texts.end(), "Printing page 1..."),
              status.texts.end());
    EXPECT_NE(std::find(status.texts.begin(), status.texts.end(), "Page 1..."), status.texts.end());
}

TEST_F(PrintPdfTest, NothingToPrintAndAFrameOutsideTheScreenStopTheJob) {
    PRINT_OPTIONS each = Options(kBlackOnWhite, false);
    each.content = kPrintEachBoardLayer;
    SetLayerFlagBits(1, false, kLayerVisible);
    // Printing each layer separately still leaves out hidden layers, and with the only one hidden
    // no page remains.
    EXPECT_EQ(PRINT_RUN(each, {}, false).PageCount(), 0);
    SetLayerFlagBits(1, true, kLayerVisible);
    PRINT_OPTIONS inside = Options(kBlackOnWhite, false);
    inside.content = kPrintScreen;
    inside.onlyInsideFrame = true;
    const lRECT savedFrame = TheFrame().rect;
    // The frame runs from 5 to 6 inches, while the visible window ends at 2, so they have nothing
    // in common to print.
    TheFrame().rect = {5 * kPrintInch, 5 * kPrintInch, 6 * kPrintInch, 6 * kPrintInch};
    EXPECT_TRUE(PrintToPdf(inside, "outside").empty());
    TheFrame().rect = savedFrame;
    // Stops the test here when no message came, since back() on an empty list is undefined.
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_EQ(platform.BoxTexts().back(), "Frame is outside screen");
}

// Elements without area, each alone on a layer of its own at the middle of
// the data, print one dot there.
TEST_F(PrintPdfTest, ElementsWithoutOutlinePrintADot) {
    if (!HasPoppler()) {
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    }
    // The filled board covers exactly the data extents, so its centre marks where p falls on the
    // page. The same 400 dpi is used below, which makes the positions comparable.
    const QPoint middle =
        MeasurePrintedPage(Rendered(PrintToPdf(Options(kBlackOnWhite, false), "dot_ref"), 400))
            .board.center();
    DCODE_TABLE& dcodes = *scope.board().dcodes;
    dcodes.SetDCodeShape(11, MakeShape(kShapeRound, 0, 0));
    const std::uint32_t zero = dcodes.GetDCodeIndex(11);
    const lPOINT p{kPrintInch / 2, kPrintInch / 4};
    struct DOT_CASE {
        const char* name;
        std::function<void(std::int32_t layer)> add;
    };
    // Each entry opens its region before adding, because the element goes into the region opened
    // last. The reasons for having no area differ: a D-code of size zero, three points on one
    // line, or a path whose two points coincide.
    const std::vector<DOT_CASE> cases = {
        {"flash",
         [&](std::int32_t layer) {
             OpenRegion({kUnselectedBank, layer, 1}, kFlash, zero);
             AddFlashElement(p);
         }},
        {"straight",
         [&](std::int32_t layer) {
             OpenRegion({kUnselectedBank, layer, 1}, kStraight, zero);
             // Half an inch long, or 200 pixels at 400 dpi, yet without width it has to shrink to
             // a dot at its middle.
             AddStraightElement({{p.x - kPrintInch / 4, p.y}, {p.x + kPrintInch / 4, p.y}});
         }},
        {"arc",
         [&](std::int32_t layer) {
             OpenRegion({kUnselectedBank, layer, 1}, kArc, zero);
             AddArcElement(lARC::SetCircle(p, 1));
         }},
        {"region",
         [&](std::int32_t layer) {
             OpenRegion({kUnselectedBank, layer, 1}, kRegionKind, kNoDCode);
             // The points run 0.2 inch to the right of p. The dot is expected at the first one;
             // the middle of the row would be 40 pixels away.
             AddRegionElement(NewPolygonGroup(
                 {p.x, p.y, p.x + kPrintInch / 10, p.y, p.x + kPrintInch / 5, p.y}));
         }},
        {"path",
         [&](std::int32_t layer) {
             OpenRegion({kUnselectedBank, layer, 1}, kRoutingPath, 0);
             AddRecordToCurrentRegion(NewPathRecord({p, p}, 0));
         }},
    };
    SetLayerFlagBits(1, false, kLayerVisible);
    std::int32_t layer = 1;
    for (const DOT_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Hides the layer of the previous case before moving on, so the cases use layers 2 to 6
        // and the elements already added stay off the page.
        SetLayerFlagBits(layer, false, kLayerVisible);
        ++layer;
        SetLayerFlagBits(layer, true, kLayerVisible);
        c.add(layer);
        const PRINTED_PAGE page = MeasurePrintedPage(
            Rendered(PrintToPdf(Options(kBlackOnWhite, false), std::string("dot_") + c.name), 400));
        if (!page.board.isValid()) {
            ADD_FAILURE() << "nothing printed";
            // A blank page is recorded as a failure, but the remaining kinds are still tried.
            continue;
        }
        EXPECT_LE(page.board.width(), 3);
        EXPECT_LE(page.board.height(), 3);
        EXPECT_NEAR(page.board.center().x(), middle.x(), 3);
        EXPECT_NEAR(page.board.center().y(), middle.y(), 3);
    }
}

// A package of detail outlines only: a square of the given side about the
// component's position in the second list.
class PrintDetailPackages final : public ElementGeometryServices {
public:
    explicit PrintDetailPackages(std::int32_t side) : side_(side) {
        SetElementGeometryServices(this);
    }
    ~PrintDetailPackages() override { SetElementGeometryServices(nullptr); }
    PrintDetailPackages(const PrintDetailPackages&) = delete;
    PrintDetailPackages& operator=(const PrintDetailPackages&) = delete;

    // Builds the square anew around the component's position at each call. The package holds only
    // a plain pointer to it and detail_ owns it, so the result is valid until the next call or the
    // end of this object.
    const COMPONENT_PACKAGE* GetComponentPackage(const QXT::ComponentInfo& component) override {
        const lPOINT at = component.center;
        detail_.reset(NewSquareGroup({at.x - side_ / 2, at.y - side_ / 2}, side_));
        package_.detailOutlines[1] = detail_.get();
        return &package_;
    }

private:
    std::int32_t side_;
    GroupListPtr detail_;
    COMPONENT_PACKAGE package_;
};

TEST_F(PrintPdfTest, AComponentPrintsItsDetailOutlinesUnfilled) {
    if (!HasPoppler()) {
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    }
    // Has to exist until printing is done, because the package is looked up through the registered
    // services.
    PrintDetailPackages packages(kPrintInch / 5);
    SetLayerFlagBits(1, false, kLayerVisible);
    SetLayerFlagBits(2, true, kLayerVisible);
    OpenRegion({kUnselectedBank, 2, 1}, kComponent, kNoDCode);
    auto* record = new COMPONENT_RECORD;
    record->component = std::make_shared<QXT::ComponentInfo>();
    // The package square is built around this position, the middle of the data extents.
    record->component->center = {kPrintInch / 2, kPrintInch / 4};
    AddRecordToCurrentRegion(record);
    const QImage image = Rendered(PrintToPdf(Options(kBlackOnWhite, false), "component"));
    const PRINTED_PAGE page = MeasurePrintedPage(image);
    // 0.2 inch square at 300 dpi, paper inside.
    EXPECT_NEAR(page.board.width(), 60, 2);
    EXPECT_NEAR(page.board.height(), 60, 2);
    EXPECT_TRUE(SameColour(image.pixel(page.board.center()), page.paper));
}

// A band that cannot be had reports why and prints no band after it.
TEST_F(PrintPdfTest, AFailedBandStopsTheJobWithError174) {
    int allocations = 0;
    PRINT_SOURCE source;
    source.bands.rows = 7;
    // The counter is captured by reference, so it keeps counting although the source is copied on
    // its way into the print run. The first two bands are allocated normally; the third call
    // leaves the surface as it was.
    source.bands.allocate = [&allocations](VIEW_SURFACE& surface, QSize size) {
        if (++allocations < 3) {
            AllocatePrintBand(surface, size);
        }
    };
    EXPECT_TRUE(
        PrintToPdf(Options(kBlackOnWhite | kPrintRaster, false), "failed_band", source).empty());
    // Exactly three calls: the failed band is not tried again and no further band is asked for.
    EXPECT_EQ(allocations, 3);
    ASSERT_FALSE(platform.BoxTexts().empty());
    const std::string text = platform.BoxTexts().back();
    // rfind from position 0 tests for a prefix. The width after the bracket depends on the page,
    // so the check resumes at the band height of 7.
    EXPECT_EQ(text.rfind("Error 174:\nCannot create bitmap (", 0), 0u) << text;
    EXPECT_NE(text.find(" X 7, 0).\nPlease report to technical support"), std::string::npos)
        << text;
}

TEST_F(PrintPdfTest, PrintFrameAlsoDrawsTheFrameAroundThePicture) {
    if (!HasPoppler()) {
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    }
    const lRECT savedFrame = TheFrame().rect;
    // The frame runs from -0.2 to 1.2 inch across and from -0.2 to 0.7 inch up, leaving 0.2 inch
    // of paper around the board on each side.
    TheFrame().rect = {-kPrintInch / 5, -kPrintInch / 5, kPrintInch * 6 / 5, kPrintInch * 7 / 10};
    const QImage image = Rendered(PrintToPdf(Options(kBlackOnWhite | kPrintFrame, false), "frame"));
    TheFrame().rect = savedFrame;
    const PRINTED_PAGE page = MeasurePrintedPage(image);
    // 1.4 x 0.9 inch at 300 dpi, a line with paper inside it.
    EXPECT_NEAR(page.board.width(), 420, 2);
    EXPECT_NEAR(page.board.height(), 270, 2);
    // Ten pixels in from the left is past the frame's line but well before the board, which begins
    // 60 pixels in.
    EXPECT_TRUE(
        SameColour(image.pixel(page.board.left() + 10, page.board.center().y()), page.paper));
    EXPECT_FALSE(SameColour(image.pixel(page.board.center()), page.paper));
}

} // namespace

} // namespace kv::view
