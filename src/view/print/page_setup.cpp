/*
 * Works out how a box of database units lands on a printed page, for vector output and for output
 * through a raster. Both setups either fit the box inside the margins or apply a fixed factor,
 * then choose the origin that ToPixel subtracts, so the scale has to be settled before the origin.
 * Resolution is handled per axis, which keeps shapes true on printers whose dots are not square.
 */
#include "view/print/page_setup.hpp"

#include "view/navigation/view_state.hpp"
#include "view/print/print_options.hpp"

#include <algorithm>
#include <cmath>

namespace kv::view {

namespace {

constexpr double kMarginInches = 0.32;
constexpr double kMmPerInch = 25.4;

double BoxWidth(const lRECT& box) {
    // Converted before subtracting, as the extent of a large box can overflow 32 bits.
    return static_cast<double>(box.maxx) - static_cast<double>(box.minx);
}

double BoxHeight(const lRECT& box) {
    return static_cast<double>(box.maxy) - static_cast<double>(box.miny);
}

DPOINT BoxCentre(const lRECT& box) {
    return {(static_cast<double>(box.minx) + static_cast<double>(box.maxx)) / 2.0,
            (static_cast<double>(box.miny) + static_cast<double>(box.maxy)) / 2.0};
}

DPOINT FactorPixelsPerUnit(const PRINT_PAGE& page, double factor, double unitsPerInch) {
    // At 600 dots and 1000 units per inch, factor 2 gives 1.2 pixels per unit.
    return {page.dotsPerInch.x / unitsPerInch * factor, page.dotsPerInch.y / unitsPerInch * factor};
}

// The area of the page below the header.
PIXEL_BOX AreaBelowHeader(const PRINT_PAGE& page) {
    // A header taller than the page leaves an empty area at the bottom edge instead of an inverted
    // one.
    return {0, std::clamp(page.headerHeight, 0, page.height), page.width, page.height};
}

PIXEL_BOX BoxInPixels(const PRINT_TRANSFORM& t, const lRECT& box) {
    // Mirroring swaps left and right, so x needs min and max. The box's maximum y is its top on
    // the page, and mirroring leaves y alone.
    const DPOINT a = t.ToPixel(box.minx, box.maxy);
    const DPOINT b = t.ToPixel(box.maxx, box.miny);
    return {RoundClamped(std::min(a.x, b.x)), RoundClamped(a.y), RoundClamped(std::max(a.x, b.x)),
            RoundClamped(b.y)};
}

} // namespace

DPOINT PRINT_TRANSFORM::ToPixel(double x, double y) const {
    // Page y grows downward while unit y grows upward. On a mirrored page 2000 pixels wide, x
    // pixel 100 becomes 1900.
    const double px = (x - origin.x) * pixelsPerUnit.x;
    return {mirrorX ? pageWidth - px : px, (origin.y - y) * pixelsPerUnit.y};
}

lPOINT PrintMargins(DPOINT dotsPerInch) {
    // 600 dots per inch give a margin of 192 pixels.
    return {RoundClamped(kMarginInches * dotsPerInch.x),
            RoundClamped(kMarginInches * dotsPerInch.y)};
}

PRINT_SETUP VectorPageSetup(const PRINT_PAGE& page, const lRECT& box, const PRINT_OPTIONS& options,
                            double unitsPerInch) {
    PRINT_SETUP setup;
    setup.page = page;
    PRINT_TRANSFORM& t = setup.transform;
    t.pageWidth = page.width;
    t.mirrorX = options.mirrorX;
    const PIXEL_BOX area = AreaBelowHeader(page);
    if (options.Has(kPrintFitToPage)) {
        const lPOINT margin = PrintMargins(page.dotsPerInch);
        // The header takes the place of the top margin when it is the taller of the two.
        const double top = std::max(area.y0, margin.y);
        const double availableWidth = std::max(page.width - 2.0 * margin.x, 1.0);
        const double availableHeight = std::max(page.height - margin.y - top, 1.0);
        const double aspect = page.dotsPerInch.y / page.dotsPerInch.x;
        const double w = BoxWidth(box);
        const double h = BoxHeight(box);
        double sx = 1.0;
        if (w > 0 || h > 0) {
            // The y scale is sx times the aspect, hence the aspect in the height's share. A box
            // without width or height is fitted by the other side alone, and one with neither
            // keeps scale 1. With 4416 by 6016 pixels free and square dots, a box of 8832 by 6016
            // gives min(0.5, 1) = 0.5.
            sx = std::min(w > 0 ? availableWidth / w : HUGE_VAL,
                          h > 0 ? availableHeight / (h * aspect) : HUGE_VAL);
        }
        t.pixelsPerUnit = {sx, sx * aspect};
        const DPOINT centre = BoxCentre(box);
        // The box is centred across the page but starts at the top edge, not in the middle of the
        // height.
        t.origin = {centre.x - page.width / 2.0 / sx, box.maxy + top / t.pixelsPerUnit.y};
        // The inverse of FactorPixelsPerUnit, so a fitted page reports its scale in the same terms
        // as a fixed factor.
        setup.printScale = unitsPerInch * sx / page.dotsPerInch.x;
        setup.printable = BoxInPixels(t, box);
    } else {
        t.pixelsPerUnit = FactorPixelsPerUnit(page, options.factor, unitsPerInch);
        const DPOINT centre = BoxCentre(box);
        // Puts the box's centre in the middle of the area below the header. The whole area stays
        // printable, whatever the box covers.
        t.origin = {centre.x - area.Width() / 2.0 / t.pixelsPerUnit.x,
                    centre.y + area.Height() / 2.0 / t.pixelsPerUnit.y +
                        area.y0 / t.pixelsPerUnit.y};
        setup.printScale = options.factor;
        setup.printable = area;
    }
    setup.printable.y0 = std::max(setup.printable.y0, area.y0);
    setup.box = box;
    return setup;
}

PRINT_SETUP RasterPageSetup(const PRINT_PAGE& page, const lRECT& box, const PRINT_OPTIONS& options,
                            double unitsPerInch) {
    PRINT_SETUP setup;
    setup.page = page;
    PRINT_TRANSFORM& t = setup.transform;
    t.pageWidth = page.width;
    t.mirrorX = options.mirrorX;
    lRECT rasterBox = box;
    if (options.Has(kPrintFitToPage)) {
        const lPOINT margin = PrintMargins(page.dotsPerInch);
        const double w = BoxWidth(box);
        const double h = BoxHeight(box);
        // Fewer dots across than down shrinks the x scale by r, more the y
        // scale; s is the largest scale at which both fit.
        const double r = page.dotsPerInch.x / page.dotsPerInch.y;
        // At 300 by 600 dots per inch r is 0.5 and the shares are 0.5 and 1, so both axes print at
        // the same physical scale.
        const DPOINT share = r <= 1.0 ? DPOINT{r, 1.0} : DPOINT{1.0, 1.0 / r};
        double s = 1.0;
        // Stays 1 when the box lacks width or height, which also avoids dividing by 0.
        if (w > 0 && h > 0) {
            s = std::min((page.width - 2.0 * margin.x) / (w * share.x),
                         (page.height - 2.0 * margin.y) / (h * share.y));
        }
        t.pixelsPerUnit = {s * share.x, s * share.y};
        setup.printScale = unitsPerInch * t.pixelsPerUnit.x / page.dotsPerInch.x;
    } else {
        t.pixelsPerUnit = FactorPixelsPerUnit(page, options.factor, unitsPerInch);
        setup.printScale = options.factor;
        const DPOINT centre = BoxCentre(box);
        const PIXEL_BOX area = AreaBelowHeader(page);
        // With a fixed factor the raster covers the whole area around the box's centre, not the
        // box: 4800 pixels at 0.5 per unit reach 4800 units to each side. The returned box is this
        // larger one.
        const DPOINT half{area.Width() / 2.0 / t.pixelsPerUnit.x,
                          area.Height() / 2.0 / t.pixelsPerUnit.y};
        rasterBox = {RoundClamped(centre.x - half.x), RoundClamped(centre.y - half.y),
                     RoundClamped(centre.x + half.x), RoundClamped(centre.y + half.y)};
    }
    setup.box = rasterBox;
    // At least one pixel each way, even for an empty box.
    setup.rasterSize = {std::max(RoundClamped(BoxWidth(rasterBox) * t.pixelsPerUnit.x), 1),
                        std::max(RoundClamped(BoxHeight(rasterBox) * t.pixelsPerUnit.y), 1)};
    const std::int32_t left = (page.width - setup.rasterSize.x) / 2;
    // Centred on the full page height, but moved down when that would overlap the header.
    const std::int32_t top = std::max((page.height - setup.rasterSize.y) / 2, page.headerHeight);
    // The raster's top-left pixel shows the box's upper-left corner; mirrored
    // pages turn about the middle, which keeps a centred raster in place.
    t.origin = {rasterBox.minx - left / t.pixelsPerUnit.x,
                rasterBox.maxy + top / t.pixelsPerUnit.y};
    setup.printable = {left, top, left + setup.rasterSize.x, top + setup.rasterSize.y};
    return setup;
}

double PrintUnitsPerInch() {
    // With 1000 units per millimetre this is 25,400.
    return DatabaseUnitsPerMm() * kMmPerInch;
}

} // namespace kv::view
