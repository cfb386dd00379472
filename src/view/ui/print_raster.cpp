/*
 * Renders a print page through the screen's own renderer, one horizontal band at a time, so that a
 * full page at printer resolution need not fit in one bitmap. For each band the shared view,
 * palette entry 0 and the renderer's target are borrowed, the layers rendered, and the borrowed
 * state put back before the pixels are touched. The band is then turned into 1-bit ink or white
 * paper where the colour choice asks for it, mirrored if wanted, and painted at its place on the
 * page. The context must already hold a set-up.
 */
#include "view/ui/print_raster.hpp"

#include "board/job.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "view/colours/layer_colors.hpp"
#include "view/navigation/view_state.hpp"
#include "view/print/print_context.hpp"
#include "view/render/renderer.hpp"
#include "view/ui/view_surface.hpp"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kv::view {

namespace {

constexpr std::uint32_t kRasterBlack = 0x000000;

// The view shows one band at the printer's scale while it lives; the view's
// geometry, the renderer's target and the background come back however the
// render ends.
class BAND_VIEW_SCOPE {
public:
    // The initialisers save everything before the body overwrites the target and palette entry 0,
    // so nothing that can change may move above them.
    BAND_VIEW_SCOPE(RENDER_TARGET& target, std::uint32_t background)
        : saved_(SaveViewGeometry(TheView())), hadSize_(TheView().hasSize),
          target_(TheRenderer().Target()), background_(CurrentPalette()[0]) {
        TheRenderer().AttachTarget(&target);
        CurrentPalette()[0] = background;
    }
    ~BAND_VIEW_SCOPE() {
        CurrentPalette()[0] = background_;
        TheRenderer().AttachTarget(target_);
        RestoreViewGeometry(TheView(), saved_);
        // Kept and restored apart from the geometry, and last, so the flag ends as it was found
        // whatever the calls above do to it.
        TheView().hasSize = hadSize_;
    }
    BAND_VIEW_SCOPE(const BAND_VIEW_SCOPE&) = delete;
    BAND_VIEW_SCOPE& operator=(const BAND_VIEW_SCOPE&) = delete;

private:
    VIEW_GEOMETRY saved_;
    bool hadSize_;
    RENDER_TARGET* target_;
    std::uint32_t background_;
};

// The band whose top row lies `top` rows below the box's top edge.
void ShowBand(const lRECT& box, double scale, std::int32_t top, QSize size) {
    VIEW_STATE& view = TheView();
    ResizeView(view, size.width(), size.height());
    SetViewScale(view, scale, scale);
    // Board y grows upwards while rows grow downwards, hence the minus. With minx 0, maxy 10000,
    // scale 0.1, centre pixel (500, 200) and top 400, the centre becomes (5000, 4000).
    view.centre = {RoundClamped(box.minx + view.centrePixel.x / scale),
                   RoundClamped(box.maxy - (top + view.centrePixel.y) / scale)};
    UpdateVisibleWindow(view);
}

// Ink where the render drew anything, on paper.
QImage OneBitImage(const QImage& colour, bool whiteOnBlack) {
    QImage bits(colour.size(), QImage::Format_Mono);
    if (bits.isNull()) {
        return bits;
    }
    // Set bits are ink: black on white paper, white on black. Paper devices
    // take a white-black table as a stencil in the pen's colour.
    const QRgb paper = whiteOnBlack ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    const QRgb inkColour = whiteOnBlack ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    bits.setColorTable({paper, inkColour});
    const QRgb background = qRgb(0, 0, 0);
    for (int y = 0; y < colour.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(colour.constScanLine(y));
        uchar* out = bits.scanLine(y);
        // Bits are only ever set below, so each row starts as all paper, its padding bytes
        // included.
        std::fill(out, out + bits.bytesPerLine(), uchar{0});
        for (int x = 0; x < colour.width(); ++x) {
            const bool ink = (row[x] & 0xFFFFFF) != (background & 0xFFFFFF);
            if (ink) {
                // The leftmost pixel is the high bit: x = 10 sets 0x20 in byte 1.
                out[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
            }
        }
    }
    return bits;
}

// Expects 32-bit pixels. The alpha byte is left out of the test, and only exact black changes;
// near-black shades stay.
void BlackToWhite(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((row[x] & 0xFFFFFF) == 0) {
                row[x] = qRgb(255, 255, 255);
            }
        }
    }
}

} // namespace

void AllocatePrintBand(VIEW_SURFACE& surface, QSize size) {
    surface.Resize(size, 1.0);
}

bool DrawRasterPage(QPainter& painter, const PRINT_CONTEXT& context, const RASTER_BANDS& bands) {
    const PRINT_SETUP& setup = *context.Setup();
    const std::uint8_t colours = context.Options().Colours();
    // Square pixels at the printer's x dots; rows are stretched to its y dots
    // as they are placed.
    const double scale = setup.transform.pixelsPerUnit.x;
    // At 600 by 300 dots per inch this is 0.5: a band of 400 rows starting at row 1000 lands 500
    // dots down and 200 dots high.
    const double stretch = setup.transform.pixelsPerUnit.y / scale;
    const std::int32_t width = setup.rasterSize.x;
    // Subtracting as doubles keeps a tall box from overflowing. The minimum of 1 also keeps the
    // clamp below valid, since its upper bound may not be less than its lower.
    const std::int32_t rows =
        std::max(RoundClamped((static_cast<double>(setup.box.maxy) - setup.box.miny) * scale), 1);
    // Four bytes a pixel: a width of 4960 takes 19840 bytes a row, so 64 MiB gives bands of 3382
    // rows, and a page of 7016 rows is cut into 3382, 3382 and 252.
    const std::int32_t band = bands.rows > 0
                                  ? bands.rows
                                  : static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                        kPrintBandBytes / (std::int64_t{width} * 4), 1, rows));
    const bool paperBackground = colours != kScreenColoursOnBlack;
    for (std::int32_t top = 0; top < rows; top += band) {
        const QSize size(width, std::min(band, rows - top));
        VIEW_SURFACE surface;
        bands.allocate(surface, size);
        if (surface.Image().isNull()) {
            ReportError(kErrCannotCreateBitmap, size.width(), size.height(), 0);
            return false;
        }
        {
            // Both conversions below look for black, so the background is forced to black for
            // them; screen colours on black keep the palette's own. The inner block ends the loan
            // before the image is taken from the surface.
            const BAND_VIEW_SCOPE shown(surface,
                                        paperBackground ? kRasterBlack : CurrentPalette()[0]);
            ShowBand(setup.box, scale, top, size);
            TheRenderer().RenderLayers(CurrentJob(), true, false);
        }
        QImage image = surface.TakeImage();
        if (context.Options().Monochrome()) {
            image = OneBitImage(image, colours == kWhiteOnBlack);
        } else if (colours == kScreenColoursOnWhite) {
            BlackToWhite(image);
        }
        // Catches a 1-bit image that could not be allocated. Bands already painted stay on the
        // page.
        if (image.isNull()) {
            ReportError(kErrCannotCreateBitmap, size.width(), size.height(), 0);
            return false;
        }
        // Each band spans the full width, so flipping bands left to right one by one equals
        // flipping the page, and their order from top to bottom is unaffected.
        if (context.Options().mirrorX) {
            image.mirror(true, false);
        }
        const QRectF place(setup.printable.x0, setup.printable.y0 + top * stretch, size.width(),
                           size.height() * stretch);
        painter.save();
        painter.setPen(Qt::black);
        painter.drawImage(place, image);
        painter.restore();
    }
    return true;
}

} // namespace kv::view
