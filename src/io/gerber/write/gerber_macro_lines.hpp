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

// Aperture macro primitive lines, each without its "*", lengths written by
// the given length text.
class MACRO_LINES {
public:
    explicit MACRO_LINES(std::function<std::string(std::int32_t)> length)
        : length_(std::move(length)) {}

    std::vector<std::string> lines;

    void Circle(int exposure, std::int32_t diameter, lPOINT centre);
    void Line(int exposure, std::int32_t width, END_PTS s);
    void CentreRect(int exposure, std::int32_t width, std::int32_t height, lPOINT centre);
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

    std::function<std::string(std::int32_t)> length_;
};

// The lines of a rounded rectangle, a bullet, or a turned rectangle or
// obround, about the origin.
std::vector<std::string> ListMacroLines(const DC_SHAPE& shape,
                                        std::function<std::string(std::int32_t)> length);

} // namespace kv
