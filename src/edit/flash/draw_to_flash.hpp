#pragma once

#include <cstdint>

namespace kv {

// Option bits of the drawn-pad conversion.
inline constexpr std::uint8_t kDrawnPadsMakeCustom = 0x01;
inline constexpr std::uint8_t kDrawnPadsAllowConcave = 0x02;

// One run of the drawn-pad conversion; lengths in database units.
struct DRAWN_PAD_OPTIONS {
    // The layer whose pads show where drawn pads are; 0 finds them alone.
    int guideLayer = 0;
    // The guide areas grow by this on every side (shrink when negative).
    std::int32_t margin = 0;
    // The first number tried for new D-codes (never below 10).
    std::int32_t dcodeStart = 201;
    // The size range of a pad's larger side, in either order.
    std::int32_t size1 = 0;
    std::int32_t size2 = 0;
    // Contours this close are one shape.
    std::int32_t tolerance = 0;
    // Sizes rounded to whole steps of this; 0 keeps them.
    std::int32_t resolution = 0;
    std::uint8_t options = 0;
};

// The drawn-pad conversion. Standalone: in every shown layer holding
// selected elements, each island of the selected elements' united outlines
// is a candidate pad. Guided: the guide layer's united areas (grown by the
// margin, those smaller than the least size dropped) mark the pads; the
// selected elements meeting one make up its candidate, scratch counting only
// where paint met the area first, and a candidate covering less than 0.3 of
// its area is passed over. A candidate whose larger side lies in the size
// range (and that is convex within the tolerance unless concave custom
// shapes are allowed) is matched to a standard shape, or a "<Drawn>" custom
// shape when asked; its strokes are deleted and a flash of a new D-code of
// that shape (one per distinct shape of the run, numbered from the start)
// takes its place. A flash that already draws the candidate stays and no new
// one is added. The new flashes become the selection, as one edit step;
// "%d drawn pads converted" with the new D-codes counted. The flashes added,
// or -1 when the run was refused (errors 124, 125, 141) or failed, which
// takes the whole step back.
int ConvertDrawnPadsInSelection(const DRAWN_PAD_OPTIONS& options);

} // namespace kv
