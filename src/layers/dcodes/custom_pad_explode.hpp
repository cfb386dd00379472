#pragma once

#include "board/dcodes/aperture_shape.hpp"
#include "board/store/board_storage.hpp"

#include <cstdint>
#include <span>

namespace kv {

class DCODE_TABLE;

// One run that turns the primitives of custom shapes into elements. It keeps
// the aperture of the last primitive and its D-code, so that consecutive
// primitives of one aperture look their D-code up once.
class SHAPE_EXPLODER {
public:
    // Square-ended diagonal lines become round-ended draws when roundedEndsOk,
    // else polygons.
    SHAPE_EXPLODER(DCODE_TABLE& table, bool roundedEndsOk);

    // One element per primitive of the shape, moved by at, in the insert
    // bank's layer of the target. A primitive paints when its polarity agrees
    // with the target sub-layer's (a scratch sub-layer inverts), else it goes
    // to the top scratch sub-layer. False after error 94: the primitives
    // after the failed one are not visited.
    bool ExplodeShapeAt(const DC_SHAPE& shape, lPOINT at, const POSITION& target);

    // Finds or makes the D-codes of the shape's apertures and places
    // nothing, so that an explosion cannot fail half way; false after error
    // 94.
    bool PrepareDCodes(const DC_SHAPE& shape);

    // The D-code look-ups made and the D-codes the run created.
    int LookUps() const { return lookUps_; }
    int Created() const { return created_; }

private:
    bool PrimitiveToElement(std::span<const std::uint8_t> primitive);
    bool FlatLineToElement(std::span<const std::uint8_t> primitive);
    // A flash where the ends meet, else a draw, with the aperture.
    bool AddSegment(const DC_SHAPE& aperture, lPOINT a, lPOINT b);
    bool AddPrimitivePolygon(std::span<const std::uint8_t> primitive);
    // The aperture's D-code becomes current; false after error 94.
    bool UseAperture(DC_SHAPE aperture);

    DCODE_TABLE& table_;
    bool roundedEndsOk_;
    DC_SHAPE current_ = MakeShape(kShapeUndefined, 0, 0);
    std::uint32_t currentDCode_;
    lPOINT offset_{0, 0};
    POSITION target_;
    POSITION at_;
    bool invert_ = false;
    bool place_ = true;
    int lookUps_ = 0;
    int created_ = 0;
};

// Replaces every flash of the D-code on the active layers by its primitives
// (paint-only shapes) or by its outline as polygons; the new elements are
// committed unselected. The pads replaced, elements made and D-codes
// created are added to the counts. False when the loop failed.
struct REPLACED_PADS {
    int pads = 0;
    int elements = 0;
    int created = 0;
};
bool ReplaceCustomPads(DCODE_TABLE& table, std::uint32_t dcode, bool roundedEndsOk,
                       REPLACED_PADS& counts);

// Command 33433: every selected M pad replaced by its primitives (or its
// outline when the shape scratches). A failure takes the edit step back.
void ReplaceMPadsWithPrimitives(DCODE_TABLE& table, bool roundedEndsOk);

} // namespace kv
