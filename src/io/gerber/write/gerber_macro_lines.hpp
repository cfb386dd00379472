#pragma once

#include "board/dcodes/aperture_shape.hpp"
#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace kv {

struct lPOLY;

// Both ends turned about the origin by the angle in degrees, each coordinate
// rounded; an angle of exactly 0 leaves them as they are.
void RotateSegmentDegrees(END_PTS& segment, double degrees);

// Aperture macro primitive lines, each without its "*", lengths in database
// units (halves where a middle is written) written by the given length text.
class MACRO_LINES {
public:
    explicit MACRO_LINES(std::function<std::string(double)> length) : length_(std::move(length)) {}

    std::vector<std::string> lines;

    void Circle(int exposure, std::int32_t diameter, lPOINT centre);
    void Line(int exposure, std::int32_t width, END_PTS s);
    void CentreRect(int exposure, double width, double height, DPOINT centre);
    // The ring between two circles: a moire of one ring and no cross hair
    // when it paints, so that no primitive of exposure off is written, which
    // some readers take as clearing the whole image under a clear flash.
    void Ring(int exposure, std::int32_t outer, std::int32_t inner, lPOINT centre);
    // A closed outline: a circle when it runs round one, else arcs as chords,
    // cut into several when it has more vertices than common readers take;
    // nothing for fewer than three.
    void Outline(int exposure, const lPOLY& poly);
    // A primitive record of a shape's primitive description; first when it
    // is the shape's first primitive.
    void Primitive(std::span<const std::uint8_t> p, bool first);

private:
    void OutlinePieces(int exposure, const lPOLY& poly, int depth);
    void Arc(std::span<const std::uint8_t> p, int exposure, bool first);
    void FlatLine(int exposure, std::int32_t width, END_PTS s);

    std::function<std::string(double)> length_;
};

// The lines of a rounded rectangle, a bullet, or a turned rectangle or
// obround, about the origin.
std::vector<std::string> ListMacroLines(const DC_SHAPE& shape,
                                        std::function<std::string(double)> length);

} // namespace kv
