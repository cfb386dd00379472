/*
 * Swells an aperture shape in place, by a fixed amount or by a percentage. Swell turns the
 * percentage into a growth in X and Y or into a scale factor. Growth goes through the board's tool
 * and D-code tables; a scale factor other than 0 does not.
 */
#include "generate/mask/soldermask_swell.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/shape_swell.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "board/store/board_database.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/quadratic.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace kv {

namespace {

bool Grow(DC_SHAPE& shape, std::int32_t dx, std::int32_t dy) {
    BOARD_DATABASE& board = Board();
    return SwellShape(shape, {.dx = dx, .dy = dy, .grow = true}, board.tools, *board.dcodes);
}

bool Scale(DC_SHAPE& shape, double factor) {
    // A factor of 0, which ScaleArea also yields for a negative percentage, becomes a growth by 0.
    return factor == 0 ? Grow(shape, 0, 0) : ScaleShape(shape, factor, false);
}

} // namespace

bool AreaGrowth(double x, double y, double p, std::int32_t& d) {
    std::array<double, 2> roots{};
    if (!SolveQuadratic(1.0, x + y, (1.0 - p) * x * y, roots)) {
        return false;
    }
    // From (x + d)(y + d) = p x y: 100 by 50 at p = 1.1 has the greater root 3.26, so d is 3.
    d = RoundToInt(std::max(roots[0], roots[1]));
    return d != kNoCoordinate;
}

bool SOLDERMASK_PARAMS::Swell(DC_SHAPE& shape) const {
    if (byFixedAmount) {
        return Grow(shape, fixedAmount, fixedAmount);
    }
    const double p = percentage / 100.0;
    const SHAPE_EXTENT extent = GetShapeExtent(shape, false);
    const double x = std::abs(static_cast<double>(extent.width));
    const double y = std::abs(static_cast<double>(extent.height));
    switch (method) {
    case MaskSwellMethod::GrowByMaxDimension: {
        const std::int32_t d = RoundToInt(std::max(x, y) * (p - 1.0));
        return Grow(shape, d, d);
    }
    case MaskSwellMethod::GrowIndependently:
        return Grow(shape, RoundToInt(x * (p - 1.0)), RoundToInt(y * (p - 1.0)));
    case MaskSwellMethod::ScaleXY:
        return Scale(shape, p);
    case MaskSwellMethod::GrowAreaEvenly: {
        std::int32_t d = 0;
        return AreaGrowth(x, y, p, d) && Grow(shape, d, d);
    }
    case MaskSwellMethod::ScaleArea:
        // Area goes with the square of the factor, so 121 percent scales by 1.1.
        return Scale(shape, std::sqrt(std::max(p, 0.0)));
    }
    return Grow(shape, 0, 0);
}

} // namespace kv
