/*
 * Writes the board as BMP files, from the frame's area or from the current view, as one file or
 * one per board layer. ExportBitmaps records the macro statement, waits for rendering to settle
 * and then goes through RenderBitmapFile, which picks one of three ways to draw. The two that draw
 * into a raster context end in WriteRasterBmp, which also empties the raster; the third captures
 * the view directly. The options and base path are single shared objects, and their kind and
 * colours are stored as flag bits that the index functions pack and unpack.
 */
#include "view/bitmap/bitmap_export.hpp"

#include "board/tables/layer_attributes_scope.hpp"
#include "board/walks/board_layer_order.hpp"
#include "foundation/files/bmp_files.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "foundation/text/format.hpp"
#include "platform/wait_cursor.hpp"
#include "raster/board_layer_planes.hpp"
#include "raster/raster_context.hpp"
#include "raster/raster_renderer.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/render/detached_target.hpp"

#include <algorithm>
#include <cstring>

namespace kv::view {

namespace {

constexpr double kCentimetresPerInch = 2.54;

// Dots per inch of the options' resolution.
double DotsPerInch(const BMP_EXPORT_OPTIONS& options) {
    // With unitsMetric at 1 the resolution counts dots per centimetre, so 100 becomes 254 dots per
    // inch.
    return options.unitsMetric == 1 ? options.resolution * kCentimetresPerInch : options.resolution;
}

// Draws the frame's rectangle at the chosen resolution, whatever the view shows. An empty or
// inverted rectangle fails before any context is made.
bool RenderFrame(const std::string& path, const BMP_EXPORT_OPTIONS& options) {
    lRECT area = TheFrame().rect;
    if (area.minx >= area.maxx || area.miny >= area.maxy) {
        return false;
    }
    const double dotsPerInch = DotsPerInch(options);
    const DetachedTargetScope detached;
    RASTER_CONTEXT context({.area = &area,
                            .resolution = RasterResolutionOfDpi(dotsPerInch),
                            .layerFilter = [](int) { return true; },
                            .passFlag = 0});
    if (!RenderBoardLayerOrBanks(context, -1, 3)) {
        return false;
    }
    // WriteRasterBmp takes the image width from the stride, so realigning has to come before it.
    context.Raster().Realign(16);
    return WriteRasterBmp(context.Raster(), path, dotsPerInch,
                          (options.flags & kBmpBlackOnWhite) != 0);
}

// The view as it is, at its own size and scale, in one bit a pixel.
bool RenderViewMonochrome(const std::string& path, const BMP_EXPORT_OPTIONS& options) {
    RASTER_RENDERER& renderer = RasterRenderer();
    const SAVED_VIEW_STATE view = renderer.SaveViewState();
    const PIXEL_SCALE scale = renderer.PixelScale();
    // Negative sizes must be refused before the casts to unsigned below, and the scale is a
    // divisor there. Writing the test as !(x > 0) also refuses NaN.
    if (view.viewportWidth < 0 || view.viewportHeight < 0 || !(scale.x > 0)) {
        return false;
    }
    const DetachedTargetScope detached;
    // The saved sizes are one less than the pixel counts: a viewportWidth of 799 gives a raster
    // 800 pixels wide.
    RASTER_CONTEXT context(static_cast<std::uint32_t>(view.viewportWidth) + 1,
                           static_cast<std::uint32_t>(view.viewportHeight) + 1,
                           1.0 / (10.0 * ResolutionFactor() * scale.x));
    if (!context.Valid() || !context.RenderBankLayers(3)) {
        return false;
    }
    // A resolution of 0 leaves the file's pixels-per-metre fields as MakeBmpImage set them.
    return WriteRasterBmp(context.Raster(), path, 0, (options.flags & kBmpBlackOnWhite) != 0);
}

// Returns the number of files written. Here basePath is a stem: "out" and board layer 3 give
// "out(L3).bmp".
int ExportPerBoardLayer(const BMP_EXPORT_OPTIONS& options, const std::string& basePath) {
    int written = 0;
    {
        // Both scopes end with the inner block, so their destructors have run before the view is
        // redrawn below.
        const LayerAttributesScope attributes;
        const CurrentBoardLayerScope boardLayerScope;
        options.boardLayers.AllOf([&](int boardLayer) {
            SetCurrentBoardLayer(boardLayer);
            PickLayersOfBoardLayer(
                boardLayer, [](int) { return true; }, false);
            if (!RenderBitmapFile(FormatString("%s(L%d).%s", basePath, boardLayer, "bmp"),
                                  options)) {
                return false;
            }
            ++written;
            return true;
        });
    }
    SetStatusText(FormatString("%d file(s) generated: %s...bmp", written, basePath));
    ViewService().RedrawView();
    return written;
}

} // namespace

double RasterResolutionOfDpi(double dotsPerInch) {
    // Database units per inch over the context's 10 x F.
    const double unitsPerInch = MetricDatabase() ? 2540.0 : 1000.0;
    // At 254 dots per inch a metric database gives 2540 / 254 = 10, and any other 1000 / 254,
    // about 3.94.
    return unitsPerInch / dotsPerInch;
}

BMP_EXPORT_OPTIONS& BmpExportOptions() {
    static BMP_EXPORT_OPTIONS options;
    return options;
}

std::string& BmpExportBasePath() {
    static std::string path;
    return path;
}

// Bit 1 of kind selects the frame and bit 0 a file per board layer, so 3 means both. A kind
// outside 0 to 3 leaves the options untouched, and other flags are kept.
bool SetBmpExportKind(BMP_EXPORT_OPTIONS& options, int kind) {
    if (kind < 0 || kind > 3) {
        return false;
    }
    options.flags = static_cast<std::uint8_t>(options.flags & ~(kBmpFrame | kBmpPerBoardLayer));
    options.flags |= (kind & 2) != 0 ? kBmpFrame : 0;
    options.flags |= (kind & 1) != 0 ? kBmpPerBoardLayer : 0;
    return true;
}

int BmpExportKind(const BMP_EXPORT_OPTIONS& options) {
    return ((options.flags & kBmpPerBoardLayer) != 0 ? 1 : 0) +
           ((options.flags & kBmpFrame) != 0 ? 2 : 0);
}

int BmpColoursIndex(const BMP_EXPORT_OPTIONS& options) {
    // The masked bit is itself the index, so this matches SetBmpColoursIndex only while
    // kBmpBlackOnWhite has the value 1.
    return (options.flags & kBmpMonochrome) != 0 ? options.flags & kBmpBlackOnWhite : 2;
}

// Index 2 clears only the monochrome flag and leaves kBmpBlackOnWhite as it was. Any index other
// than 1 or 2 acts as 0.
void SetBmpColoursIndex(BMP_EXPORT_OPTIONS& options, int index) {
    if (index == 2) {
        options.flags = static_cast<std::uint8_t>(options.flags & ~kBmpMonochrome);
        return;
    }
    options.flags |= kBmpMonochrome;
    options.flags = index == 1 ? static_cast<std::uint8_t>(options.flags | kBmpBlackOnWhite)
                               : static_cast<std::uint8_t>(options.flags & ~kBmpBlackOnWhite);
}

// Uses up the raster: it may be inverted in place and is cleared on return, whether or not a file
// was written.
bool WriteRasterBmp(RASTER_BUFFER& raster, const std::string& path, double dotsPerInch,
                    bool invert) {
    bool written = false;
    if (raster.HasBits() && raster.Rows() > 0 && raster.Stride() > 0) {
        if (invert) {
            raster.InvertAll();
        }
        // One bit a pixel, so a stride of 100 bytes makes 800 pixels; padding bits at the row's
        // end become part of the picture.
        const auto width = static_cast<std::int32_t>(raster.Stride() * 8);
        BMP_IMAGE image = MakeBmpImage(width, raster.Rows(), 1);
        image.palette[1] = {255, 255, 255};
        const std::size_t rowBytes = BmpRowBytes(width, 1);
        for (std::int32_t row = 0; row < raster.Rows(); ++row) {
            // BMP rows are stored bottom up: of 600 rows, row 0 goes to stored row 599. Stored
            // rows are padded to four bytes, so offsets step by rowBytes while only Stride bytes
            // are copied.
            const std::size_t stored = static_cast<std::size_t>(raster.Rows() - 1 - row);
            std::memcpy(image.pixels.data() + stored * rowBytes,
                        raster.Bits() + static_cast<std::size_t>(row) * raster.Stride(),
                        raster.Stride());
        }
        if (dotsPerInch != 0) {
            // An inch is 0.0254 metres, so 254 dots per inch become 10000 pixels per metre.
            image.info.xPelsPerMeter = RoundToInt(dotsPerInch / 0.0254);
            image.info.yPelsPerMeter = image.info.xPelsPerMeter;
        }
        written = WriteBitmapFile(path, image, 0);
    }
    raster.Clear();
    return written;
}

bool RenderBitmapFile(const std::string& path, const BMP_EXPORT_OPTIONS& options) {
    bool done = false;
    // The frame is tested first, so the monochrome flag has no say in a frame export.
    if ((options.flags & kBmpFrame) != 0) {
        done = RenderFrame(path, options);
    } else if ((options.flags & kBmpMonochrome) != 0) {
        done = RenderViewMonochrome(path, options);
    } else {
        done = ViewService().CaptureViewToBitmapFile(path);
    }
    if (!done) {
        ErrorBox("Bitmap generation failed");
    }
    return done;
}

int ExportBitmaps(const BMP_EXPORT_OPTIONS& options, const std::string& path) {
    const WaitCursorScope waitCursor;
    WorkingStatus("Rendering to %s", path);
    const int kind = BmpExportKind(options);
    const bool perBoardLayer = (options.flags & kBmpPerBoardLayer) != 0;
    // Recorded before drawing starts, so the statement is there even when the export fails. The
    // kind, 0 to 3, indexes the keyword table directly.
    FileService().RecordMacroStatementCode(
        kMacroPrintToBmpFile,
        {path, std::string(kBmpKindKeywords[static_cast<std::size_t>(kind)]),
         perBoardLayer ? options.boardLayers.ToText() : std::string(),
         std::string(kBmpColourKeywords[static_cast<std::size_t>(BmpColoursIndex(options))]),
         options.resolution});
    ViewService().WaitForRendering();
    int written = 0;
    RunGuarded([&] {
        const CBusyScope busy(1);
        if (perBoardLayer) {
            // The count is assigned only on return, so an exception on a later layer leaves
            // written at 0 although earlier files exist.
            written = ExportPerBoardLayer(options, path);
        } else if (RenderBitmapFile(path, options)) {
            written = 1;
            SetStatusText(FormatString("%s rendered to %s",
                                       (options.flags & kBmpFrame) != 0 ? "Frame" : "View", path));
        }
    });
    return written;
}

} // namespace kv::view
