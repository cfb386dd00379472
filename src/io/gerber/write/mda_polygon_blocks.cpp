/*
 * Draws polygon regions for MDA output as contours, using aperture numbers fixed while the header
 * was written. SetMdaHeaderState therefore has to run before WriteMdaPolygons.
 */
#include "board/store/board_storage.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "io/gerber/write/gerber_writer.hpp"

namespace kv {

void GERBER_WRITER::SetMdaHeaderState(bool negative, std::int32_t exterior, std::int32_t interior) {
    filePolarityNegative_ = negative;
    mdaExterior_ = exterior;
    mdaInterior_ = interior;
}

// MDA has no regions: an outline is drawn as a contour with the exterior
// polygon D-code, each hole with the interior one.
void GERBER_WRITER::WriteMdaPolygons(const REGION* chain) {
    for (const REGION* r = chain; r != nullptr; r = r->next) {
        if (r->kind != kRegionKind) {
            continue;
        }
        aperture_ = 0;
        for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
            const lPOLYGROUP& group = static_cast<const REGION_RECORD&>(*e).group;
            for (const lPOLY* poly = group.polys; poly != nullptr; poly = poly->next) {
                // The first polygon of a group is its outline and the ones linked after it are
                // holes, so comparing with the head of the list picks the D-code.
                WriteMdaPolygonBlock(*poly, poly == group.polys ? mdaExterior_ : mdaInterior_);
            }
        }
    }
}

void GERBER_WRITER::WriteMdaPolygonBlock(const lPOLY& poly, std::int32_t dcode) {
    // Fewer than three straight edges enclose no area, but with arcs one or two edges can, as in a
    // full circle.
    if (poly.count < 3 && (poly.flags & PF_ARCS) == 0) {
        return;
    }
    if ((poly.flags & PF_ARCS) != 0) {
        WriteArcMode();
    }
    SelectAperture(dcode);
    WriteContour(poly);
}

} // namespace kv
