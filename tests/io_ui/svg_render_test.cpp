// A layer's SVG image drawn by rsvg-convert, an outside SVG renderer, against
// gerbv's drawing of the Gerber file the layer was read from, over the same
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
#include "sample_boards.hpp"
#include "sample_skip.hpp"
#include "scratch_fixture.hpp"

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

class SvgRenderTest : public ScratchTest {
protected:
    SvgRenderTest() { InstallEngineServices(); }
};

TEST_F(SvgRenderTest, TheOlderKicadTopCopperDrawnByRsvgMatchesGerbv) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string rsvg = ProgramOnPath("rsvg-convert");
    const std::string gerbv = GerbvPath();
    if (rsvg.empty() || gerbv.empty()) {
        GTEST_SKIP() << "rsvg-convert or gerbv is not installed";
    }
    const std::string file = "kicad-older/chibi_2024-F.Cu.gbr";
    const int layer = ImportSampleGerber(file);
    ASSERT_NE(layer, 0);
    SetLayerFlagBits(layer, true, kLayerVisible);
    SVG_LAYER_COLOURS colours{};
    colours.fill(0xFFFFFF);
    EXPORT_RUN run;
    run.SetOverwriteConfirmed(true);
    const std::string svg = root + "/top.svg";
    ASSERT_TRUE(ExportSVG(run, svg, false, false, colours));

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
        DrawWithGerbv(gerbv, window, dpi, {SampleBoardPath(file)}, root);
    ASSERT_FALSE(pictures.front().Empty());
    const int margin = static_cast<int>(std::lround(SVG_WRITER::kMargin * zoom));
    const int width = std::min(pictures.front().width, drawn.width - 2 * margin);
    const int height = std::min(pictures.front().height, drawn.height - 2 * margin);
    const PICTURE ours = Cropped(drawn, margin, margin, width, height);
    const PICTURE theirs = Cropped(pictures.front(), 0, 0, width, height);
    ASSERT_GT(LitPixels(theirs), width * height / 50) << "gerbv drew almost nothing";
    const int differing = UnmatchedPixels(ours, theirs) + UnmatchedPixels(theirs, ours);
    EXPECT_LT(differing, width * height / 100)
        << differing << " of " << width << " x " << height << " pixels";
}

} // namespace
} // namespace kv
