// A layer's SVG image drawn by rsvg-convert and by QtSvg, two outside SVG
// renderers, against gerbv's drawing of the Gerber file the layer was read
// from and against the layer rendered off-screen by the view, over the same
// board area at the same scale.
#include "board/engine_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_extents.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "gerbv_drawing.hpp"
#include "io/export/export_file.hpp"
#include "io/svg/svg_export.hpp"
#include "io/svg/svg_writer.hpp"
#include "raster/raster_context.hpp"
#include "raster/raster_renderer.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"
#include "scratch_fixture.hpp"
#include "view/navigation/view_state.hpp"
#include "view/render/renderer.hpp"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace kv {
namespace {

// The picture's pixels from (x, y) on, width by height.
PICTURE Cropped(const PICTURE& picture, int x, int y, int width, int height) {
    PICTURE out{width, height, std::vector<std::uint8_t>()};
    out.lit.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = y; row < y + height; ++row) {
        const auto start = picture.lit.begin() + row * picture.width + x;
        out.lit.insert(out.lit.end(), start, start + width);
    }
    return out;
}

// The raster's set pixels lit.
PICTURE PictureOfRaster(const view::RASTER_BUFFER& raster) {
    PICTURE out{static_cast<int>(raster.Width()), raster.Rows(), std::vector<std::uint8_t>()};
    out.lit.reserve(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            out.lit.push_back(
                raster.GetPixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) ? 1
                                                                                              : 0);
        }
    }
    return out;
}

// The SVG file drawn by QtSvg at its own size on black.
PICTURE DrawnByQtSvg(const std::string& svg) {
    QSvgRenderer renderer(QString::fromStdString(svg));
    if (!renderer.isValid()) {
        return {};
    }
    QImage image(renderer.defaultSize(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return PictureOfImage(image);
}

// The pixels lit in one picture and not in the other, as the gerbv
// comparison counts them.
int DifferingPixels(const PICTURE& a, const PICTURE& b) {
    return UnmatchedPixels(a, b) + UnmatchedPixels(b, a);
}

class SvgRenderTest : public ScratchTest {
protected:
    SvgRenderTest() { InstallEngineServices(); }

    // kicad-older's top copper read and shown alone, written as an SVG on
    // black in white; the layer, 0 when it did not import.
    int ExportTopCopper(const std::string& svg) {
        const int layer = ImportSampleGerber(kTopCopper);
        if (layer == 0) {
            return 0;
        }
        SetLayerFlagBits(layer, true, kLayerVisible);
        SVG_LAYER_COLOURS colours{};
        colours.fill(0xFFFFFF);
        EXPORT_RUN run;
        run.SetOverwriteConfirmed(true);
        return ExportSVG(run, svg, false, false, colours) ? layer : 0;
    }

    static constexpr const char* kTopCopper = "kicad-older/chibi_2024-F.Cu.gbr";
};

TEST_F(SvgRenderTest, TheOlderKicadTopCopperDrawnByRsvgMatchesGerbv) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string rsvg = ProgramOnPath("rsvg-convert");
    const std::string gerbv = GerbvPath();
    if (rsvg.empty() || gerbv.empty()) {
        GTEST_SKIP() << "rsvg-convert or gerbv is not installed";
    }
    const std::string svg = root + "/top.svg";
    const int layer = ExportTopCopper(svg);
    ASSERT_NE(layer, 0);

    // gerbv takes whole dots per inch: rsvg-convert zooms the image to them.
    const lRECT frame = GetBoardExtent(true, false, true, layer);
    const double unitsPerInch = UnitsToDatabaseFactor(kUnitsInch);
    const double svgDpi = SVG_WRITER::ScaleOf(frame) * unitsPerInch;
    const int dpi = static_cast<int>(std::lround(svgDpi));
    const double zoom = dpi / svgDpi;
    const std::string png = root + "/top.png";
    ASSERT_TRUE(
        RunProgram({rsvg, "-b", "black", "-z", FormatString("%.9f", zoom), "-o", png, svg}));
    const PICTURE drawn = LoadPicture(png);
    ASSERT_FALSE(drawn.Empty());

    const WINDOW window{frame.minx / unitsPerInch, frame.miny / unitsPerInch,
                        (double(frame.maxx) - frame.minx) / unitsPerInch,
                        (double(frame.maxy) - frame.miny) / unitsPerInch};
    const std::vector<PICTURE> pictures =
        DrawWithGerbv(gerbv, window, dpi, {SampleBoardPath(kTopCopper)}, root);
    ASSERT_FALSE(pictures.front().Empty());
    const int margin = static_cast<int>(std::lround(SVG_WRITER::kMargin * zoom));
    const int width = std::min(pictures.front().width, drawn.width - 2 * margin);
    const int height = std::min(pictures.front().height, drawn.height - 2 * margin);
    const PICTURE ours = Cropped(drawn, margin, margin, width, height);
    const PICTURE theirs = Cropped(pictures.front(), 0, 0, width, height);
    ASSERT_GT(LitPixels(theirs), width * height / 50) << "gerbv drew almost nothing";
    const int differing = DifferingPixels(ours, theirs);
    EXPECT_LT(differing, width * height / 100)
        << differing << " of " << width << " x " << height << " pixels";
}

// The view's off-screen render at the image's own scale: one SVG pixel is
// one raster pixel, the raster covering the frame inside the margin.
TEST_F(SvgRenderTest, TheOlderKicadTopCopperDrawnByQtSvgAndRsvgMatchesTheRasterRender) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string svg = root + "/top.svg";
    const int layer = ExportTopCopper(svg);
    ASSERT_NE(layer, 0);

    lRECT frame = GetBoardExtent(true, false, true, layer);
    view::InstallRasterRenderer(&view::TheRenderer());
    const view::VIEW_STATE savedView = view::TheView();
    view::UpdateViewScale(view::TheView());
    PICTURE raster;
    {
        view::RASTER_CONTEXT context(
            {.area = &frame,
             .resolution = 1.0 / (10.0 * ResolutionFactor() * SVG_WRITER::ScaleOf(frame))});
        ASSERT_TRUE(context.Valid());
        SET_OF_SMALL_INTS one;
        one.Set(layer, true);
        ASSERT_EQ(context.RenderLayersOver(one, frame), 1);
        raster = PictureOfRaster(context.Raster());
    }
    view::TheView() = savedView;
    view::InstallRasterRenderer(nullptr);
    ASSERT_GT(LitPixels(raster), raster.width * raster.height / 50) << "the raster is empty";

    const int margin = SVG_WRITER::kMargin;
    std::vector<std::pair<std::string, PICTURE>> drawings{{"QtSvg", DrawnByQtSvg(svg)}};
    const std::string rsvg = ProgramOnPath("rsvg-convert");
    if (!rsvg.empty()) {
        const std::string png = root + "/top.png";
        ASSERT_TRUE(RunProgram({rsvg, "-b", "black", "-o", png, svg}));
        drawings.emplace_back("rsvg-convert", LoadPicture(png));
    }
    for (const auto& [renderer, drawn] : drawings) {
        ASSERT_FALSE(drawn.Empty()) << renderer;
        const int width = std::min(raster.width, drawn.width - 2 * margin);
        const int height = std::min(raster.height, drawn.height - 2 * margin);
        const int differing = DifferingPixels(Cropped(drawn, margin, margin, width, height),
                                              Cropped(raster, 0, 0, width, height));
        EXPECT_LT(differing, width * height / 100)
            << renderer << ": " << differing << " of " << width << " x " << height << " pixels";
    }
}

} // namespace
} // namespace kv
