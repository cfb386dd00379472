/*
 * Checks the SVG images that ExportSVG makes from a board, mostly by searching the written text.
 * The fixture prepares an inch job with layers 1 and 2 visible and one colour for each; its
 * helpers add polygons and pads, and Svg exports the job and reads the image back. One test uses
 * SVG_WRITER directly for its rounding and scale. The coordinates expected elsewhere rest on that
 * scale: the shorter side of the board becomes 1800 pixels, with a margin of 180 around the
 * drawing.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "camcommon/components/component_geometry.hpp"
#include "camcommon/packages/package_geometry.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/primitives/step_repeat.hpp"
#include "geometry/records/poly_builder.hpp"
#include "gerber_fixture.hpp"
#include "io/export/export_file.hpp"
#include "io/svg/svg_export.hpp"
#include "io/svg/svg_writer.hpp"
#include "io/text/text_channel.hpp"
#include "text_lines.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace kv::svg_export_test {
namespace {

// Database units per inch.
constexpr std::int32_t kInch = 10000000;
// Red is in the low byte, so this value is written as #ff0000 in the image.
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;

std::size_t CountOf(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + 1)) {
        ++count;
    }
    return count;
}

// Counterclockwise from the lower left corner when both sizes are positive.
lPOLY Rectangle(lPOINT corner, std::int32_t width, std::int32_t height) {
    POLY_BUILDER builder(nullptr);
    builder.AddPoint(corner.x, corner.y);
    builder.AddPoint(corner.x + width, corner.y);
    builder.AddPoint(corner.x + width, corner.y + height);
    builder.AddPoint(corner.x, corner.y + height);
    return builder.ToPoly(0);
}

// An inch job; layer colours red, layer 2 green.
class SvgExportTest : public GerberReaderTest {
protected:
    SvgExportTest() {
        SetMetricDatabase(false);
        colours.fill(kRed);
        colours[2] = kGreen;
        for (const int layer : {1, 2}) {
            // Only a visible layer with data is exported, so both layers are switched on and each
            // test decides which of them it fills.
            SetLayerFlagBits(layer, true, kLayerVisible);
        }
    }

    // With separate files the result is a zip and not an image at the given name, so the text
    // returned is empty and the caller reads the zip itself.
    std::string Svg(bool separateFiles = false, const std::string& name = "out.svg") {
        EXPORT_RUN run;
        run.SetOverwriteConfirmed(true);
        EXPECT_TRUE(ExportSVG(run, root + "/" + name, separateFiles, true, colours));
        return separateFiles ? std::string() : Read(root + "/" + name);
    }

    // Returns nothing because the ASSERT macros need a void function; a failure in here ends the
    // helper and not the test that called it.
    static void AddPolygon(int layer, int sublayer, const lPOLY& outline) {
        OpenRegion({kUnselectedBank, layer, sublayer}, kRegionKind, 0);
        ASSERT_TRUE(AddRegionElement(new lPOLYGROUP(outline)));
    }
    // Defines the D-code as well as placing the pads, so the same number can be used again with
    // the same shape on another sublayer.
    static void AddPads(std::int32_t number, const DC_SHAPE& shape, int sublayer,
                        std::initializer_list<lPOINT> points) {
        ASSERT_TRUE(BoardDCodes().SetDCodeShape(number, shape));
        OpenRegion({kUnselectedBank, 1, sublayer}, kFlash, BoardDCodes().GetDCodeIndex(number));
        for (const lPOINT p : points) {
            ASSERT_TRUE(AddFlashElement(p));
        }
    }

    SVG_LAYER_COLOURS colours{};
};

TEST_F(SvgExportTest, AThreeByTwoInchBoardIsScaledToItsShorterSide) {
    AddPolygon(1, 1, Rectangle({0, 0}, 3 * kInch, 2 * kInch));
    const std::vector<std::string> lines = TextLines(Svg());
    ASSERT_EQ(lines.size(), 5u);
    // The shorter side of 2 inches becomes 1800 pixels, so 900 pixels make an inch. The width is 3
    // * 900 plus two margins of 180, or 3060, and the height is 1800 + 360, or 2160.
    EXPECT_EQ(lines[0], "<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" "
                        "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"3060\" "
                        "height=\"2160\" style='background-color: white;' >");
    EXPECT_EQ(lines[1], "<g fill=\"#ff0000\" fill-opacity=\"1.000000\" >");
    // Clockwise on the board, the top-left corner at the margin.
    EXPECT_EQ(lines[2], "<path d =\"M 180 180 L 2880 180 L 2880 1980 L 180 1980 L 180 180 z \" />");
    EXPECT_EQ(lines[3], "</g>");
    EXPECT_EQ(lines[4], "</svg>");
}

TEST(SvgWriterTest, PixelsRoundHalfAwayFromZeroAndFlatFramesStillScale) {
    TEXT_CHANNEL channel;
    // 3600 units on the shorter side: half a pixel per unit.
    const SVG_WRITER writer(channel, {1000, 0, 9000, 3600}, "white");
    // The distance is rounded to -3 before the margin of 180 is added. Rounding the sum 177.5
    // instead would give 178.
    EXPECT_EQ(writer.PixelX(995), 177); // -2.5 before the margin
    EXPECT_EQ(writer.PixelX(1005), 183);
    EXPECT_EQ(writer.Length(-5), -3);
    EXPECT_EQ(writer.Length(5), 3);
    // The top of the frame falls on the margin, since y is measured down from the largest y.
    EXPECT_EQ(writer.PixelY(3600), 180);
    // The offset of the current step copy is added to board coordinates: 10 units at half a pixel
    // each move x by 5 pixels. It is global, so it is put back to zero for the code that runs
    // after this.
    StepCopyOffset = {10, 0};
    EXPECT_EQ(writer.PixelX(1000), 185);
    StepCopyOffset = {0, 0};

    struct FRAME_CASE {
        lRECT frame;
        double scale;
    };
    const FRAME_CASE cases[] = {
        {{0, 0, 3600, 1800}, 1.0},
        {{0, 5, 900, 5}, 2.0},  // a horizontal line: its length
        {{7, 0, 7, 450}, 4.0},  // a vertical line
        {{7, 7, 7, 7}, 1800.0}, // one point: one database unit
    };
    for (const FRAME_CASE& c : cases) {
        EXPECT_DOUBLE_EQ(SVG_WRITER::ScaleOf(c.frame), c.scale) << c.frame.maxx;
    }
}

TEST_F(SvgExportTest, SymbolsAreNamedByDCodeAndColourAndDefinedOncePerImage) {
    // Gives the image a frame of one inch square around the pads.
    AddPolygon(1, 1, Rectangle({0, 0}, kInch, kInch));
    // A round pad 0.1 inch across with a hole of 0.05 inch. The hole is what makes it a symbol
    // here; the plain round pad below is drawn as a circle.
    const DC_SHAPE donut = MakeShape(kShapeRound, kInch / 10, kInch / 20);
    AddPads(10, donut, 1, {{kInch / 4, kInch / 4}, {kInch / 2, kInch / 4}});
    // Sub-layer 2 draws clear; sub-layer 3 paints again.
    AddPads(10, donut, 2, {{kInch / 4, kInch / 2}});
    AddPads(10, donut, 3, {{kInch / 2, kInch / 2}});
    AddPads(11, MakeShape(kShapeRound, kInch / 10, 0), 2, {{kInch / 4, 3 * kInch / 4}});
    const std::string svg = Svg();
    // The donut is used in two colours and so is defined twice, once for each. The two pads on
    // sublayer 1 and the one on sublayer 3 share the red definition, and the pad on sublayer 2
    // uses the white one.
    EXPECT_EQ(CountOf(svg, "id=\"DCode10_ff0000\""), 1u);
    EXPECT_EQ(CountOf(svg, "id=\"DCode10_ffffff\" fill=\"white\""), 1u);
    EXPECT_EQ(CountOf(svg, "xlink:href=\"#DCode10_ff0000\""), 3u);
    EXPECT_EQ(CountOf(svg, "xlink:href=\"#DCode10_ffffff\""), 1u);
    // The ring and its hole in one path, both closed.
    const std::regex symbolPath("<g id=\"DCode10_ff0000\" [^\n]*\n<path d =\"M ([^z]*z ){2}\" />");
    EXPECT_TRUE(std::regex_search(svg, symbolPath)) << svg;
    // A plain round pad drawn clear is a circle in the background colour.
    EXPECT_TRUE(svg.find("<g fill=\"white\" fill-opacity=\"1.000000\" >\r\n<circle ") !=
                std::string::npos)
        << svg;
}

TEST_F(SvgExportTest, ANegativeLayerHasItsColourBehindAndPaintsInTheBackground) {
    AddPolygon(1, 1, Rectangle({0, 0}, kInch, kInch));
    // A negative layer swaps the roles of the colours: the layer's own colour fills the
    // background, and the polygon is painted white.
    WritableLayerDesc(1).cfg.state |= kLayerNegative;
    const std::string svg = Svg();
    // Cleared as soon as the image is written, ahead of the checks. The cast is needed because ~
    // yields an int.
    WritableLayerDesc(1).cfg.state &= static_cast<std::uint8_t>(~kLayerNegative);
    EXPECT_NE(svg.find("style='background-color: #ff0000;'"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<g fill=\"white\" "), std::string::npos) << svg;
}

TEST_F(SvgExportTest, ThreeQuartersOfATurnGetTheLargeArcFlag) {
    // A quarter cut out of a disc: one arc edge, clockwise from +x round to +y.
    const std::int32_t words[] = {0, 0, ARC_MARK, 0, 0, kInch, 1, kInch, 0, 0, kInch};
    lPOLY disc;
    disc.SetVertexWords(words, 3);
    disc.RecomputeBBox();
    AddPolygon(1, 1, disc);
    const std::string svg = Svg();
    // The fields are the two radii, the rotation, the large-arc flag and the sweep flag. The back
    // reference demands equal radii. Three quarters of a turn is more than a half, so the
    // large-arc flag must be 1; the sweep is left open.
    const std::regex largeArc("A (\\d+) \\1 0 1 [01] ");
    EXPECT_TRUE(std::regex_search(svg, largeArc)) << svg;
}

// A component draws its package as placed: the outline and the outline's
// edges stroked in the layer colour, nothing filled.
TEST_F(SvgExportTest, AComponentIsStrokedAsItsPlacedPackage) {
    AddPolygon(1, 1, Rectangle({0, 0}, kInch, kInch));
    // The export draws a component through these services, so they are installed before the
    // component is added and written.
    QXT::InstallComponentGeometry();
    GroupListPtr outline;
    AssignPolyGroupListFromPoly(outline,
                                Rectangle({-kInch / 10, -kInch / 20}, kInch / 5, kInch / 10));
    lPOLYGROUP pin(Rectangle({-kInch / 50, -kInch / 50}, kInch / 25, kInch / 25));
    const std::int32_t package = QXT::JobPackages().AddPackageIfNew(
        QXT::CreatePackageFromPolygons("BOX", nullptr, *outline, &pin, nullptr, kUnitsInch));
    // A component has its shape from the package and not from an aperture, hence no D-code.
    OpenRegion({kUnselectedBank, 1, 1}, kComponent, kNoDCode);
    auto* record = new COMPONENT_RECORD;
    record->component = std::make_shared<QXT::ComponentInfo>(
        static_cast<std::uint32_t>(package), "U1", lPOINT{kInch / 2, kInch / 2}, 90.0);
    AddRecordToCurrentRegion(record);
    const std::string svg = Svg();
    // The services and the package list outlive the job. They are reset before the checks, because
    // the ASSERT below can leave the test early and would skip a reset placed after it.
    SetElementGeometryServices(nullptr);
    QXT::JobPackages().Clear();
    // Turned a quarter about (0.5, 0.5) inch at 1800 pixels per inch: the
    // body 0.1 wide and 0.2 high, the pin 0.04 square in its middle.
    const std::vector<std::string> lines = TextLines(svg);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[1], "<g stroke=\"#ff0000\" stroke-linecap=\"round\" stroke-linejoin=\"round\" "
                        "stroke-width=\"1\" fill=\"transparent\" >");
    // The body spans x 0.45 to 0.55 inch, so it starts at pixel 180 + 0.45 * 1800 = 990 and ends
    // at 1170. Its y from 0.4 to 0.6 runs from pixel 180 + 0.6 * 1800 = 1260 up to 900.
    EXPECT_EQ(lines[2],
              "<path d =\"M 990 1260 L 990 900 L 1170 900 L 1170 1260 L 990 1260 z \" />");
    EXPECT_EQ(lines[3],
              "<path d =\"M 1044 1116 L 1044 1044 L 1116 1044 L 1116 1116 L 1044 1116 z \" />");
    EXPECT_EQ(lines[4], "</g>");
    // Only the board polygon is filled.
    EXPECT_EQ(CountOf(svg, "<g fill="), 1u);
}

TEST_F(SvgExportTest, SeveralLayersAreOneImageOfTranslucentOutlines) {
    AddPolygon(1, 1, Rectangle({0, 0}, kInch, kInch));
    AddPolygon(2, 1, Rectangle({kInch / 2, 0}, kInch, kInch));
    AddPads(10, MakeShape(kShapeRound, kInch / 10, kInch / 20), 1, {{kInch / 4, kInch / 4}});
    const std::string svg = Svg();
    // With more than one layer the opacity falls to 0.6, so a layer shows through the one above
    // it. The polygon and the pad of layer 1 still give just one red group.
    EXPECT_EQ(CountOf(svg, "<g fill=\"#ff0000\" fill-opacity=\"0.600000\" >"), 1u);
    EXPECT_EQ(CountOf(svg, "<g fill=\"#00ff00\" fill-opacity=\"0.600000\" >"), 1u);
    // No symbols are defined in a picture of several layers, although the pad is a donut that
    // would be one in a picture of a single layer.
    EXPECT_EQ(CountOf(svg, "<defs>"), 0u);
    EXPECT_EQ(CountOf(svg, "<line "), 0u);
    EXPECT_EQ(CountOf(svg, "<svg "), 1u);
    EXPECT_EQ(StatusText(), "File saved to " + root + "/out.svg");
}

TEST_F(SvgExportTest, OneFilePerLayerIsAZipOfLayerImagesAndNoFolderIsLeft) {
    AddPolygon(1, 1, Rectangle({0, 0}, kInch, kInch));
    AddPolygon(2, 1, Rectangle({0, 0}, kInch, 2 * kInch));
    // Counts the entries in the exporter's part of the temporary folder. With the error code, a
    // folder that does not exist gives an end iterator and a count of 0 instead of an exception.
    const auto svgFolders = [] {
        const std::filesystem::path area = std::filesystem::path(GetProgramTempFolder()) / "SVG";
        std::error_code error;
        return std::distance(std::filesystem::directory_iterator(area, error),
                             std::filesystem::directory_iterator());
    };
    const auto before = svgFolders();
    // The name ends in .svg, but the archive is written beside it with the extension .zip, and no
    // file may appear under the name given.
    Svg(true, "images.svg");
    const std::string zip = Read(root + "/images.zip");
    // A zip keeps its entry names uncompressed, so they can be found in the raw bytes without
    // unpacking.
    EXPECT_NE(zip.find("Layer1.svg"), std::string::npos);
    EXPECT_NE(zip.find("Layer2.svg"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(root + "/images.svg"));
    EXPECT_EQ(StatusText(), "SVG images saved to: " + root + "/images.zip");
    // Compared with the count from before, so folders that other runs left there do not matter.
    EXPECT_EQ(svgFolders(), before);
}

TEST_F(SvgExportTest, RefusalsAndNothingToWrite) {
    EXPORT_RUN run;
    run.SetOverwriteConfirmed(true);
    EXPECT_FALSE(ExportSVG(run, "", false, true, colours));
    // No visible layer with data: said, and no file.
    EXPECT_TRUE(ExportSVG(run, root + "/none.svg", false, true, colours));
    EXPECT_EQ(LastErrorText(), "No visible layers with data");
    EXPECT_FALSE(std::filesystem::exists(root + "/none.svg"));

    AddPolygon(1, 1, Rectangle({0, 0}, kInch, kInch));
    // Removes earlier text, so the last check sees only what the failed export says.
    ClearStatusText();
    // The folder does not exist, so the file cannot be created. The call must report this through
    // its result and the error number, and must not claim that a file was saved.
    EXPECT_FALSE(ExportSVG(run, root + "/missing/out.svg", false, true, colours));
    EXPECT_EQ(LastErrorNumber(), kErrFileAccess);
    EXPECT_EQ(StatusText().find("File saved"), std::string::npos);
}

} // namespace
} // namespace kv::svg_export_test
