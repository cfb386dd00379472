/*
 * Checks how a board box is laid out on a page, how print options are judged and stored, which
 * area and layers each content prints, and the wording of the header and info line. The layout
 * cases run on made-up pages and boxes without a board. They send box corners through the
 * transform of the returned setup, so scale, mirroring and placement are all judged in printer
 * pixels. The layer and text cases share a fixture with five layers, four of them spread over
 * three board layers.
 */
#include "foundation/layer_types.hpp"
#include "job/settings/cam_settings.hpp"
#include "selection_board_fixture.hpp"
#include "view/print/page_setup.hpp"
#include "view/print/print_context.hpp"
#include "view/print/print_options.hpp"
#include "view/print/print_pages.hpp"
#include "view/print/print_texts.hpp"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

namespace kv::view {

namespace {

// At this rate one unit is 0.1 micrometre (25.4 mm / 254000), and a box 254000 units wide is one
// inch.
constexpr double kPrintTestUnitsPerInch = 254000.0;

// Sets just these three fields; the others keep the defaults of PRINT_OPTIONS, so a case that
// needs more sets it on the returned copy.
PRINT_OPTIONS PrintTestOptions(std::uint8_t bits, double factor, bool mirror) {
    PRINT_OPTIONS options;
    options.bits = bits;
    options.factor = factor;
    options.mirrorX = mirror;
    return options;
}

// The box's width and height on paper, in inches.
DPOINT PaperInches(const PRINT_SETUP& setup, const PRINT_PAGE& page, const lRECT& box) {
    // Board y grows upwards and page y downwards, so the y difference comes out negative and needs
    // its absolute value. Each axis is divided by its own dots per inch, because a 600 x 1200
    // printer has unequal pixels.
    const DPOINT a = setup.transform.ToPixel(box.minx, box.miny);
    const DPOINT b = setup.transform.ToPixel(box.maxx, box.maxy);
    return {std::abs(b.x - a.x) / page.dotsPerInch.x, std::abs(b.y - a.y) / page.dotsPerInch.y};
}

TEST(PrintSetup, FactorOnePrintsTrueSizeAndFitKeepsProportionsOnEveryPrinter) {
    struct Case {
        const char* name;
        DPOINT dpi;
        std::uint8_t bits;
        bool raster;
        double inchesWide; // 0: only the proportions are checked
    };
    // With uneven resolutions a true-size inch is 600 pixels across but 1200 down, so one pixel
    // scale for both axes would distort the picture.
    const Case cases[] = {
        {"vector by factor", {600, 600}, 0, false, 1.0},
        {"vector by factor 600 x 1200", {600, 1200}, 0, false, 1.0},
        {"raster by factor 600 x 1200", {600, 1200}, kPrintRaster, true, 1.0},
        {"vector fit", {600, 600}, kPrintFitToPage, false, 0},
        {"vector fit 600 x 1200", {600, 1200}, kPrintFitToPage, false, 0},
        {"raster fit 600 x 1200", {600, 1200}, kPrintFitToPage | kPrintRaster, true, 0},
        {"raster fit 1200 x 600", {1200, 600}, kPrintFitToPage | kPrintRaster, true, 0},
    };
    // One inch by half an inch.
    const lRECT box{0, 0, 254000, 127000};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The page is 8 by 10 inches at every resolution and has no header: 4800 x 6000 pixels at
        // 600 x 600, 9600 x 6000 at 1200 x 600.
        const PRINT_PAGE page{c.dpi, static_cast<std::int32_t>(8.0 * c.dpi.x),
                              static_cast<std::int32_t>(10.0 * c.dpi.y), 0};
        const PRINT_OPTIONS options = PrintTestOptions(c.bits, 1.0, false);
        const PRINT_SETUP setup = c.raster
                                      ? RasterPageSetup(page, box, options, kPrintTestUnitsPerInch)
                                      : VectorPageSetup(page, box, options, kPrintTestUnitsPerInch);
        const DPOINT inches = PaperInches(setup, page, box);
        EXPECT_NEAR(inches.x / inches.y, 2.0, 1e-9);
        if (c.inchesWide > 0) {
            EXPECT_NEAR(inches.x, c.inchesWide, 1e-9);
            EXPECT_DOUBLE_EQ(setup.printScale, 1.0);
        } else {
            // Fitted across the page within its margins: 8 - 2 x 0.32 inches.
            EXPECT_NEAR(inches.x, 7.36, 0.01);
            // The box is one inch wide, so the scale equals the printed width in inches. Its
            // half-inch height would allow about 18.7 within the same margins, so the width
            // decides.
            EXPECT_NEAR(setup.printScale, 7.36, 0.01);
        }
    }
}

TEST(PrintSetup, MirrorTurnsThePictureAboutThePageMiddle) {
    const PRINT_PAGE page{{600, 600}, 4800, 6000, 0};
    const lRECT box{0, 0, 254000, 127000};
    const PRINT_SETUP plain =
        VectorPageSetup(page, box, PrintTestOptions(0, 1.0, false), kPrintTestUnitsPerInch);
    const PRINT_SETUP mirrored =
        VectorPageSetup(page, box, PrintTestOptions(0, 1.0, true), kPrintTestUnitsPerInch);
    const DPOINT left = plain.transform.ToPixel(0, 0);
    const DPOINT turned = mirrored.transform.ToPixel(0, 0);
    // Mirroring maps x to 4800 - x, a turn about pixel 2400, and leaves y alone: an edge at 2100
    // would go to 2700.
    EXPECT_DOUBLE_EQ(turned.x, 4800 - left.x);
    EXPECT_DOUBLE_EQ(turned.y, left.y);
    // The box's left edge lies right of the middle once mirrored.
    EXPECT_LT(left.x, 2400);
    EXPECT_GT(turned.x, 2400);
}

TEST(PrintSetup, ThePictureStaysBelowTheHeader) {
    // Two header lines of 60 pixels, more than the 192-pixel margin with an
    // offset of 100.
    const PRINT_PAGE page{{600, 600}, 4800, 6000, 220};
    // A 20-inch square has to be shrunk to fit. The width allows 4800 - 2 x 192 = 4416 pixels,
    // less than the height left under the header, so the picture does not fill that height and its
    // place within it matters.
    const lRECT box{0, 0, 254000 * 20, 254000 * 20};
    const PRINT_SETUP fitted = VectorPageSetup(
        page, box, PrintTestOptions(kPrintFitToPage, 1, false), kPrintTestUnitsPerInch);
    EXPECT_EQ(fitted.printable.y0, 220);
    // The highest board y lands on the first row under the header: the fitted picture hangs from
    // the top of its area and is not centred in it.
    EXPECT_NEAR(fitted.transform.ToPixel(0, box.maxy).y, 220, 1e-6);
    const PRINT_SETUP byFactor =
        VectorPageSetup(page, box, PrintTestOptions(0, 1, false), kPrintTestUnitsPerInch);
    // By factor no margin is taken off; the area is the whole page except the header's rows 0 to
    // 219.
    EXPECT_EQ(byFactor.printable, (PIXEL_BOX{0, 220, 4800, 6000}));
    const PRINT_SETUP raster = RasterPageSetup(
        page, {0, 0, 2540, 2540}, PrintTestOptions(kPrintRaster, 1, false), kPrintTestUnitsPerInch);
    EXPECT_EQ(raster.printable, (PIXEL_BOX{0, 220, 4800, 6000}));
}

TEST(PrintSetup, RasterByFactorCoversThePageAroundTheBox) {
    const PRINT_PAGE page{{600, 600}, 4800, 6000, 0};
    const lRECT box{-1000, -1000, 1000, 1000};
    const PRINT_SETUP setup = RasterPageSetup(page, box, PrintTestOptions(kPrintRaster, 2.0, false),
                                              kPrintTestUnitsPerInch);
    // Worked back from paper to board: 4800 pixels at 600 dpi are 8 inches, which at factor 2 show
    // 4 inches of board, or 1016000 units, half of them on each side of the box's centre at 0. The
    // height gives 10 / 2 = 5 inches, so 635000 each way.
    EXPECT_EQ(setup.box, (lRECT{-508000, -635000, 508000, 635000}));
    EXPECT_EQ(setup.rasterSize, (lPOINT{4800, 6000}));
    EXPECT_EQ(setup.printable, (PIXEL_BOX{0, 0, 4800, 6000}));
}

TEST(PrintOptions, RangesAndMethodFollowTheOptions) {
    // Both ends belong to the range; the values just beyond them are refused.
    EXPECT_TRUE(IsPrintFactorInRange(0.0001));
    EXPECT_TRUE(IsPrintFactorInRange(10000));
    EXPECT_FALSE(IsPrintFactorInRange(0.00009));
    EXPECT_FALSE(IsPrintFactorInRange(10000.5));
    EXPECT_TRUE(IsPrintTopOffsetInRange(300));
    EXPECT_FALSE(IsPrintTopOffsetInRange(301));
    EXPECT_FALSE(IsPrintTopOffsetInRange(-1));
    // The vector method needs three things together: a choice of colours on white, no raster bit
    // and a true second argument. Each refusal below breaks just one of them.
    EXPECT_TRUE(UsesVectorMethod(PrintTestOptions(kBlackOnWhite, 1, false), true));
    EXPECT_TRUE(UsesVectorMethod(PrintTestOptions(kScreenColoursOnWhite, 1, false), true));
    EXPECT_FALSE(UsesVectorMethod(PrintTestOptions(kWhiteOnBlack, 1, false), true));
    EXPECT_FALSE(UsesVectorMethod(PrintTestOptions(kBlackOnWhite | kPrintRaster, 1, false), true));
    EXPECT_FALSE(UsesVectorMethod(PrintTestOptions(kBlackOnWhite, 1, false), false));
}

TEST(PrintOptions, TheSettingsRecordKeepsThemWithTheirDefaults) {
    CAM_SETTINGS settings;
    // Nothing has been written to the record yet, so these are the defaults of a fresh one.
    const PRINT_OPTIONS defaults = ReadPrintOptions(settings);
    EXPECT_EQ(defaults.content, kPrintScreen);
    EXPECT_EQ(defaults.bits, kPrintFitToPage | kPrintPageHeader);
    EXPECT_DOUBLE_EQ(defaults.factor, 1.0);
    PRINT_OPTIONS changed;
    changed.content = kPrintVisibleLayers;
    changed.bits = 0xE3;
    changed.factor = 2.5;
    changed.onlyInsideFrame = true;
    changed.mirrorX = true;
    changed.topOffset = 300;
    WritePrintOptions(settings, changed);
    // Read back from the record and not from the changed options, so the values have gone through
    // their stored form.
    const PRINT_OPTIONS back = ReadPrintOptions(settings);
    EXPECT_EQ(back.content, changed.content);
    EXPECT_EQ(back.bits, changed.bits);
    EXPECT_DOUBLE_EQ(back.factor, changed.factor);
    EXPECT_TRUE(back.onlyInsideFrame);
    EXPECT_TRUE(back.mirrorX);
    EXPECT_EQ(back.topOffset, 300);
}

TEST(PrintBox, EachContentPrintsItsArea) {
    struct Case {
        const char* name;
        std::uint8_t content;
        bool inside;
        std::uint8_t bits;
        lRECT frame;
        // No value means that there is nothing to print.
        std::optional<lRECT> expected;
    };
    const lRECT window{0, 0, 100, 100};
    const lRECT data{10, 10, 50, 50};
    // Screen content is the window, cut to the frame if asked: 0 to 100 and 90 to 200 leave 90 to
    // 100. A frame that shares just the edge x = 100 leaves no area and counts as nothing. Layer
    // content is the data box, joined with the frame when the frame is printed too. Limited to the
    // frame it is the frame itself, even though the data ends at 50 and does not reach it.
    const Case cases[] = {
        {"screen", kPrintScreen, false, 0, {90, 90, 200, 200}, window},
        {"screen inside frame", kPrintScreen, true, 0, {90, 90, 200, 200}, lRECT{90, 90, 100, 100}},
        {"frame outside screen", kPrintScreen, true, 0, {200, 200, 300, 300}, std::nullopt},
        {"frame touching screen", kPrintScreen, true, 0, {100, 0, 300, 300}, std::nullopt},
        {"layers", kPrintVisibleLayers, false, 0, {90, 90, 200, 200}, data},
        {"layers and frame",
         kPrintEachBoardLayer,
         false,
         kPrintFrame,
         {90, 90, 200, 200},
         lRECT{10, 10, 200, 200}},
        {"layers inside frame",
         kPrintCurrentBoardLayer,
         true,
         0,
         {90, 90, 200, 200},
         lRECT{90, 90, 200, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PRINT_OPTIONS options = PrintTestOptions(c.bits, 1, false);
        options.content = c.content;
        options.onlyInsideFrame = c.inside;
        EXPECT_EQ(PrintBox(options, window, c.frame, data), c.expected);
    }
}

class PrintLayersTest : public SelectionBoardTest {
protected:
    // All 255 layers are hidden first, so that a layer the base fixture shows cannot add a page.
    PrintLayersTest() {
        for (int layer = 1; layer <= 255; ++layer) {
            SetLayerFlagBits(layer, false, kLayerVisible);
        }
        // Board layers 5, 1 and 2 in layer order, layer 4 on board layer 2
        // hidden, layer 6 without a board layer.
        const std::pair<int, int> layers[] = {{1, 5}, {2, 1}, {3, 2}, {4, 2}, {6, 0}};
        for (const auto& [layer, board] : layers) {
            WritableLayerDesc(layer).cfg.bnum = static_cast<std::uint8_t>(board);
            SetLayerFlagBits(layer, layer != 4, kLayerVisible);
            Pad(layer, {0, 0});
        }
        // A name with folders lets the text cases tell a full path from a bare file name.
        AssignLayerNameText(WritableLayerDesc(1), "/boards/job/top.gbr");
    }
};

TEST_F(PrintLayersTest, EachBoardLayerIsAPageInAscendingOrder) {
    EXPECT_EQ(BoardLayerPages(), (std::vector<std::uint8_t>{1, 2, 5}));
    const std::vector<std::uint8_t> pages{1, 2, 5};
    // Pages count from 1; a number off either end gives board layer 0, which stands for none.
    EXPECT_EQ(PageBoardLayer(pages, 1), 1);
    EXPECT_EQ(PageBoardLayer(pages, 3), 5);
    EXPECT_EQ(PageBoardLayer(pages, 0), 0);
    EXPECT_EQ(PageBoardLayer(pages, 4), 0);
    // This leaves layer 4, which is hidden, and layer 6, which has no board layer; neither makes a
    // page.
    for (int layer = 1; layer <= 3; ++layer) {
        SetLayerFlagBits(layer, false, kLayerVisible);
    }
    EXPECT_TRUE(BoardLayerPages().empty());
}

TEST_F(PrintLayersTest, TheContextPicksEachPageAndPutsTheLayersBack) {
    LAYER_SNAPSHOT before{};
    SaveLayerAttributes(before);
    const int suspendedBefore = TheView().drawSuspend;
    {
        PRINT_OPTIONS options;
        options.content = kPrintEachBoardLayer;
        PRINT_CONTEXT context(options, true);
        context.SuspendScreen(TheView());
        EXPECT_EQ(TheView().drawSuspend, suspendedBefore + 1);
        EXPECT_EQ(context.PageCount(), 3);
        // Page 1 is board layer 1, which holds layer 2. Page 2 is board layer 2 with layers 3 and
        // 4, of which the hidden 4 is left out.
        EXPECT_EQ(context.PageLayers(1), (std::vector<int>{2}));
        EXPECT_EQ(context.PageLayers(2), (std::vector<int>{3}));
        // Answers for the page picked last, so it has to come before page 3 is picked.
        EXPECT_EQ(context.PageLayer(), 3);
        EXPECT_EQ(context.PageLayers(3), (std::vector<int>{1}));
        EXPECT_TRUE(context.PageLayers(4).empty());
        // Picks by layer number, not by page: layer 3 lies on board layer 2. Layer 6 has no board
        // layer, so its pick is refused.
        EXPECT_TRUE(context.PickCurrentBoardLayer(3));
        EXPECT_EQ(context.PageBoardLayer(), 2);
        EXPECT_FALSE(context.PickCurrentBoardLayer(6));
    }
    LAYER_SNAPSHOT after{};
    SaveLayerAttributes(after);
    // The context ended with its block, and that alone must bring back the layer attributes and
    // the suspend count.
    EXPECT_EQ(after, before);
    EXPECT_EQ(TheView().drawSuspend, suspendedBefore);
    PRINT_OPTIONS visible;
    visible.content = kPrintVisibleLayers;
    PRINT_CONTEXT context(visible, true);
    EXPECT_EQ(context.PageCount(), 1);
    // Visible content is one page of everything shown, including layer 6, which needs no board
    // layer here.
    EXPECT_EQ(context.PageLayers(1), (std::vector<int>{1, 2, 3, 6}));
}

TEST_F(PrintLayersTest, HeaderNamesWhatThePageHolds) {
    struct Case {
        const char* name;
        std::uint8_t content;
        std::uint8_t bits;
        const char* start;
    };
    // The scale in the text is the 1.5 passed along with the page, not the options' factor of 1. A
    // page of each board layer is named after the layer, the others after the job and what they
    // show; the full-path bit keeps the folders of either name.
    const Case cases[] = {
        {"screen", kPrintScreen, 0, "board.job (Current screen) Scale=1.50  "},
        {"screen, full path", kPrintScreen, kPrintFullPath,
         "/work/board.job (Current screen) Scale=1.50  "},
        {"layer", kPrintEachBoardLayer, 0, "top.gbr Scale=1.50  "},
        {"layer, full path", kPrintEachBoardLayer, kPrintFullPath,
         "/boards/job/top.gbr Scale=1.50  "},
        {"board layer", kPrintCurrentBoardLayer, 0, "board.job (Board layer 5) Scale=1.50  "},
        {"visible", kPrintVisibleLayers, 0, "board.job (Visible layers) Scale=1.50  "},
    };
    const std::time_t when = std::time(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PRINT_OPTIONS options = PrintTestOptions(c.bits, 1, false);
        options.content = c.content;
        const std::string header = PrintHeaderText(options, {"/work/board.job", 1, 5, 1.5, when});
        EXPECT_EQ(header, c.start + StandardTimeText(when));
    }
    // This is the length of ctime's text without its line end: weekday 3, month 3, day 2, time 8,
    // year 4 and four spaces.
    EXPECT_EQ(StandardTimeText(when).size(), 24U);
}

TEST_F(PrintLayersTest, InfoLineShortensThePathAndKeepsTheLayersWithinHalfTheLine) {
    SetLayerType(1, 0);
    const std::string path = "/a/long/folder/of/jobs/board.bin";
    const std::string piece = " L1: top.gbr (" + LayerTypeAbbreviation(0) + ")";
    // Half this width, rounded down, is exactly the first piece: a piece of 20 gives a line of 41
    // and a half of 20. The path gets the other 21 columns and, being 32 characters long, has to
    // be shortened.
    const std::string line = LayerInfoLine(path, {1, 2}, static_cast<int>(2 * piece.size() + 1));
    // Only the first layer fits within half the line.
    EXPECT_TRUE(line.ends_with(piece));
    EXPECT_EQ(line.size(), 2 * piece.size() + 1);
    EXPECT_NE(line.find("..."), std::string::npos);
    EXPECT_EQ(LayerInfoLine(path, {1}, 200), path + piece);
}

} // namespace

} // namespace kv::view
