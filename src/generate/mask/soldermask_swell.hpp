#pragma once

#include <cstdint>

namespace kv {

struct DC_SHAPE;

// How a percentage grows an aperture.
enum class MaskSwellMethod : std::uint32_t {
    GrowByMaxDimension = 0,
    GrowIndependently = 1,
    ScaleXY = 2,
    GrowAreaEvenly = 3,
    ScaleArea = 4,
};

// The swell of the soldermask generator: a fixed amount added to X and Y, or
// a percentage applied by one of the methods. Sizes in database units.
struct SOLDERMASK_PARAMS {
    double percentage = 110.0;
    std::int32_t fixedAmount = 10000;
    std::int32_t tolerance = 2000;
    MaskSwellMethod method = MaskSwellMethod::GrowIndependently;
    bool byFixedAmount = true;

    // The shape swollen in place (an N shape may define a tool of the new
    // size in the board's tables); false, the shape untouched, when it would
    // vanish or the area equation has no root.
    bool Swell(DC_SHAPE& shape) const;
};

// The (d, d) that grows an X by Y shape to p times its area: the greater root
// of d^2 + (X + Y) d + (1 - p) X Y = 0, rounded half away from zero. False
// when there is no real root.
bool AreaGrowth(double x, double y, double p, std::int32_t& d);

} // namespace kv
