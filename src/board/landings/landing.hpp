#pragma once

#include "board/dcodes/aperture_shape.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "geometry/search/edge_tree.hpp"

#include <cstdint>
#include <memory>

namespace kv {

struct DBP;
struct ELEMENT_RECORD;

// 0.1 mil in database units: two landings closer than this are one place.
std::int32_t LandingTolerance();

// The shape a landing compares: a custom shape that a standard one fits
// within the shape tolerance becomes that shape; one still custom takes the
// direction of its outline as its rotation, and with simplify becomes a turned
// rectangle when its outline keeps within the landing tolerance of its box.
DC_SHAPE LandingShapeFromDCode(const DC_SHAPE& shape, bool simplify);

// One flashed pad as geometry. The outline (the shape turned by its rotation,
// about the origin) is held by pointer because its edge tree refers to it.
struct LANDING {
    lPOINT centre{0, 0};
    DC_SHAPE shape;
    std::unique_ptr<lPOLY> outline;
    EDGE_TREE edges;
    // The flash it was made from; null for landings read from a file.
    const ELEMENT_RECORD* source = nullptr;

    LANDING() = default;
    // Throws "Invalid landing shape" when the shape's outline is not one
    // polygon without holes.
    LANDING(lPOINT at, DC_SHAPE landingShape, const ELEMENT_RECORD* from);
    // A flash of the board: its point and its D-code's landing shape.
    explicit LANDING(const DBP& flash);
    LANDING(const LANDING& other);
    LANDING& operator=(const LANDING& other);
    LANDING(LANDING&&) noexcept = default;
    LANDING& operator=(LANDING&&) noexcept = default;
    ~LANDING() = default;

    void BuildOutline();
    // The centre turns about the origin and the shape with it.
    void Rotate(double degrees);
    // Same place and same outline, each within the tolerance.
    bool Matches(const LANDING& other, std::int32_t tolerance) const;
    // The outline boxes agree and every vertex of each outline lies near
    // the other's, within the tolerance (at least 5).
    bool SameShape(const LANDING& other, std::int32_t tolerance) const;
    bool IsSquareOrRectangle() const;
    bool IsRectangular() const;
    // The outline with the middle of its box at the origin.
    GroupListPtr CentredOutlineGroup() const;
    // The outline at the pad's position.
    lPOLY PlacedOutline() const;
    // The outline's box at the pad's position.
    lRECT PlacedBox() const;
};

} // namespace kv
