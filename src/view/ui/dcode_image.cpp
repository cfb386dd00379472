/*
 * Draws the aperture of the single D-code selected in a list. A paint event calls Picture, which
 * looks up the selection, scales the view's raster to the shape, renders the aperture and copies
 * the set pixels into an image. Nothing is cached, so each paint renders again. The early exits
 * return the plain white image.
 */
#include "view/ui/dcode_image.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_list.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/store/board_database.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/services.hpp"
#include "raster/raster_context.hpp"
#include "view/render/detached_target.hpp"
#include "view/render/renderer.hpp"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <limits>
#include <vector>

namespace kv::view {

namespace {

constexpr QRgb kApertureColour = qRgb(0, 0, 192);
constexpr QRgb kBackground = qRgb(255, 255, 255);

// Pixels per database unit that fit the extent into 90 % of the picture.
double FittingScale(const SHAPE_EXTENT& extent, QSize size) {
    const auto fit = [](int pixels, std::int32_t units) {
        // A zero extent would divide by zero; infinity instead lets the other direction decide in
        // the minimum.
        return units > 0 ? 0.9 * pixels / units : std::numeric_limits<double>::infinity();
    };
    // The tighter direction wins. For a 200 by 100 picture and an extent 1000 wide and 250 high,
    // the height allows 0.36 and the width 0.18, so 0.18 is used.
    return std::min(fit(size.height(), extent.height), fit(size.width(), extent.width));
}

} // namespace

DCODE_IMAGE::DCODE_IMAGE(QWidget* parent) : QWidget(parent) {}

void DCODE_IMAGE::SetList(const DC_LIST_BASE* list) {
    list_ = list;
    update();
}

QImage DCODE_IMAGE::Picture(QSize size) const {
    QImage image(size, QImage::Format_RGB32);
    image.fill(kBackground);
    if (list_ == nullptr || size.isEmpty() || !Board().dcodes) {
        return image;
    }
    // The picture borrows the view's raster, so rendering under way has to finish before the
    // raster is set up differently.
    ViewService().WaitForRendering();
    const std::vector<int> rows = list_->GetSelectedRows();
    if (rows.size() != 1) {
        return image;
    }
    const std::int32_t number = list_->GetItemData(rows.front());
    const DIX_DESC* dcode = Board().dcodes->FindDCode(number);
    if (dcode == nullptr) {
        return image;
    }
    const SHAPE_EXTENT extent = GetShapeExtent(dcode->shape, true);
    // With both extents zero FittingScale would return infinity, so such a shape leaves here.
    if (extent.width == 0 && extent.height == 0) {
        return image;
    }
    const double scale = FittingScale(extent, size);
    // Declared before the context, so it is destroyed after it and still holds while the context
    // puts the geometry back.
    const DetachedTargetScope detached;
    // The context puts the view's geometry back on every way out.
    RASTER_CONTEXT context(static_cast<std::uint32_t>(size.width()),
                           static_cast<std::uint32_t>(size.height()),
                           1.0 / (10.0 * ResolutionFactor() * scale));
    // The flash is drawn at its box's middle, so the picture's middle lies
    // twice as far out.
    const lRECT box = GetShapeBox(dcode->shape, true);
    // The sum of the two edges is twice the middle: a box from 100 to 300 gives 400. It is added
    // in 64 bits, as two 32-bit edges can exceed the 32-bit range, and then narrowed.
    RasterRenderer().SetViewCentre({static_cast<std::int32_t>(std::int64_t{box.minx} + box.maxx),
                                    static_cast<std::int32_t>(std::int64_t{box.miny} + box.maxy)});
    if (!TheRenderer().RenderApertureImage(Board().dcodes->GetDCodeIndex(number))) {
        return image;
    }
    RASTER_BUFFER& raster = context.Raster();
    for (int y = 0; y < size.height(); ++y) {
        // Format_RGB32 keeps a pixel in 32 bits, which is what allows the scan line to be treated
        // as QRgb values.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Clear raster pixels are skipped and keep the background from the fill above.
            if (raster.GetPixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y))) {
                line[x] = kApertureColour;
            }
        }
    }
    return image;
}

void DCODE_IMAGE::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.drawImage(0, 0, Picture(size()));
}

} // namespace kv::view
