/*
 * Builds and corrects the thermal shape, a ring crossed by cuts, and lays its block out as a byte
 * image. The outer diameter and cut width live in the shape's x and y, the other values in the
 * THERMAL_BLOCK the shape owns. ValidateThermal corrects these values, NormalizeThermalShape runs
 * it and then derives the ring and cut records, and ThermalBlockImage reads those records, so a
 * block must be normalised before its image shows the current values. MakeThermalShape and
 * AssignThermal normalise, while SetThermalData stops after validation.
 */
#include "board/dcodes/thermal_shapes.hpp"

#include "board/dcodes/dcode_texts.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "foundation/containers/little_endian.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/number_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/format.hpp"
#include "geometry/primitives/rotations.hpp"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

constexpr std::size_t kThermalListStart = 28;
constexpr std::size_t kRingRecordSize = 20;
// The cut slots start at 28 + 20 = 48, which leaves (240 - 48) / 24 = 8 of them in the image. 48
// is also 2 x kParamRecordSize, and the slot arithmetic in ThermalBlockImage depends on that.
constexpr std::size_t kCutSlotsStart = kThermalListStart + kRingRecordSize;

std::string DisplayLength(std::int32_t value) {
    return FormatNumberTrimmed(value / UnitsPerDisplayUnit(), DisplayDecimals());
}

// Reduces the angle to one value among those that draw the same cuts. With 4 or 8 cuts a quarter
// turn changes nothing, so 135 becomes 45; fmod keeps the sign of its argument, so -30 needs the
// added 90 to become 60. Other even counts repeat after half a turn: 135 becomes -45 and -90
// becomes 90. An odd count has no such half-turn symmetry and keeps its angle.
double FoldThermalAngle(double angle, std::int32_t cuts) {
    if (cuts == 4 || cuts == 8) {
        angle = std::fmod(angle, 90.0);
        return angle < 0 ? angle + 90.0 : angle;
    }
    if (cuts % 2 != 0) {
        return angle;
    }
    angle = std::fmod(angle, 180.0);
    if (angle > 90) {
        angle -= 180;
    } else if (angle <= -90) {
        angle += 180;
    }
    return angle;
}

lPOINT Rotated(lPOINT v, double degrees) {
    const double radians = degrees * kRadiansPerDegree;
    v.RotateSinCos(SIN_COS{std::sin(radians), std::cos(radians)});
    return v;
}

// Drops what another kind owned and takes the block.
void BecomeThermal(DC_SHAPE& shape, std::unique_ptr<THERMAL_BLOCK> block) {
    // The sizes x and y are left alone here: SetThermalData relies on x still holding the outer
    // diameter.
    shape.custom.reset();
    shape.customName.clear();
    shape.kind = kShapeThermal;
    shape.secondary = kShapeEmpty;
    shape.data = 0;
    shape.rotation = 0;
    shape.thermal = std::move(block);
}

// The caller provides room for the whole record at this place. Byte 0 is overwritten after the
// copy, so the polarity given here replaces the one the primitive was built with.
void CopyRecord(std::uint8_t* at, const std::vector<std::uint8_t>& record, std::uint8_t polarity) {
    std::copy(record.begin(), record.end(), at);
    at[0] = polarity;
}

} // namespace

std::int32_t DefaultThermalCutWidth() {
    return ResolutionFactor() * (MetricDatabase() ? 400 : 150);
}

THERMAL_PARAMS ThermalParamsDefault(std::int32_t outer, std::int32_t inner) {
    THERMAL_PARAMS params;
    params.outer = outer;
    // Small thermals get less than the default width: an outer diameter of 500 allows at most 100.
    params.cutWidth = std::min(outer / 5, DefaultThermalCutWidth());
    params.angle = 45;
    params.cutCount = 4;
    // An inner diameter outside 1 to outer - 1 is replaced by 60 percent of the outer one, so 1000
    // with an inner of 0 gives 600.
    params.inner = inner >= 1 && inner < outer ? inner : RoundToInt(outer * 0.6);
    return params;
}

THERMAL_PARAMS ThermalParamsFromShape(const DC_SHAPE& shape) {
    THERMAL_PARAMS params;
    params.outer = shape.x;
    params.cutWidth = shape.y;
    // Without a block the inner diameter, cut count and angle stay 0.
    if (shape.thermal) {
        params.inner = shape.thermal->inner;
        params.cutCount = shape.thermal->cutCount;
        params.angle = shape.thermal->angle;
    }
    return params;
}

std::string DescribeThermal(const THERMAL_PARAMS& params) {
    return FormatString("Outer=%s Inner=%s Cut=%s X %d Angle=%s", DisplayLength(params.outer),
                        DisplayLength(params.inner), DisplayLength(params.cutWidth),
                        params.cutCount, FormatString("%.10g", params.angle));
}

std::unique_ptr<THERMAL_BLOCK> NewThermalBlock() {
    return std::make_unique<THERMAL_BLOCK>();
}

// Changes nothing when the first test fails; past it the shape is corrected in place. The cut
// width has to be settled before the inner diameter, which may be computed from it.
bool ValidateThermal(DC_SHAPE& shape) {
    THERMAL_BLOCK* block = shape.thermal.get();
    if (block == nullptr || !IsValidLength(shape.x) || block->cutCount < 1 || block->cutCount > 8) {
        return false;
    }
    if (shape.y == 0) {
        shape.y = DefaultThermalCutWidth();
    }
    shape.y = std::min(shape.x - 10, shape.y);
    if (block->inner < 1 || block->inner >= shape.x) {
        // For an outer diameter of 1000 and a cut of 150 this gives 700; a cut of 600 would give
        // -200, so 800 is taken instead. The 64-bit arithmetic keeps the doubling from
        // overflowing.
        const std::int64_t inner = std::int64_t{shape.x} - 2 * std::int64_t{shape.y};
        block->inner = inner < 1 ? RoundToInt(shape.x * 0.8) : static_cast<std::int32_t>(inner);
    }
    block->angle = FoldThermalAngle(block->angle, block->cutCount);
    return true;
}

bool NormalizeThermalShape(DC_SHAPE& shape) {
    if (!shape.thermal) {
        return false;
    }
    if (shape.kind == kShapeRawThermal) {
        shape.kind = kShapeThermal;
        shape.thermal->cutCount = 4;
        shape.thermal->angle = 45;
        // Zero is out of range, which makes ValidateThermal derive the inner diameter from the cut
        // width.
        shape.thermal->inner = 0;
    }
    if (!ValidateThermal(shape)) {
        return false;
    }
    THERMAL_BLOCK& block = *shape.thermal;
    // Cuts reach 0.53 of the outer diameter from the centre, a little beyond the ring's radius of
    // 0.5, so that they pass through its outer edge.
    const lPOINT v = Rotated({RoundToInt(0.53 * shape.x), 0}, block.angle);
    const double step = 360.0 / block.cutCount;
    const bool odd = block.cutCount % 2 != 0;
    const int records = odd ? block.cutCount : block.cutCount / 2;
    block.ringOuter = shape.x;
    block.ringInner = block.inner;
    block.cutRecords.clear();
    // With an even count one line through the centre makes two opposite cuts: 4 cuts at 45 degrees
    // need 2 lines, at 45 and 135 degrees. With an odd count no cut has an opposite, so 3 cuts are
    // 3 lines from the centre, 120 degrees apart.
    for (int k = 0; k < records; ++k) {
        const lPOINT end = Rotated(v, step * k);
        const lPOINT start = odd ? lPOINT{0, 0} : lPOINT{-end.x, -end.y};
        block.cutRecords.push_back({shape.y, start, end});
    }
    return true;
}

void MakeThermalShape(DC_SHAPE& shape, const THERMAL_PARAMS& params) {
    BecomeThermal(shape, NewThermalBlock());
    shape.x = params.outer;
    shape.y = params.cutWidth;
    shape.thermal->inner = params.inner;
    shape.thermal->cutCount = params.cutCount;
    shape.thermal->angle = params.angle;
    if (!NormalizeThermalShape(shape)) {
        shape.thermal.reset();
        shape.kind = kShapeEmpty;
    }
}

bool SetThermalShape(DC_SHAPE& shape, std::int32_t inner, std::int32_t spokeWidth,
                     std::int32_t spokeCount) {
    const std::int32_t outer = shape.x;
    const std::int32_t spoke = spokeWidth != 0 ? spokeWidth : DefaultThermalCutWidth();
    if (inner < 1 || inner >= outer) {
        // Uses the spoke width as given, before ValidateThermal limits it: outer 1000 and spoke
        // 100 give 800. The result is then in range, so validation keeps it.
        inner = outer - 2 * spoke;
        if (inner < 1) {
            inner = RoundToInt(outer * 0.8);
        }
    }
    MakeThermalShape(
        shape,
        {.outer = outer, .inner = inner, .cutWidth = spoke, .angle = 45, .cutCount = spokeCount});
    return shape.kind == kShapeThermal;
}

// The block must not be null. Its angle is kept and folded, and the outer diameter is the x the
// shape already has. On false the shape still is a thermal owning the block, unlike after a failed
// MakeThermalShape.
bool SetThermalData(DC_SHAPE& shape, std::unique_ptr<THERMAL_BLOCK> block, std::int32_t inner,
                    std::int32_t cutWidth, std::int32_t cutCount) {
    block->inner = inner;
    block->cutCount = cutCount;
    BecomeThermal(shape, std::move(block));
    shape.y = cutWidth;
    return ValidateThermal(shape);
}

// The destination's x is kept as the outer diameter, and its y as the cut width when there is a
// source. The block is copied, so the two shapes can change independently. After a failure the
// destination keeps the rejected values, which the error text describes.
bool AssignThermal(DC_SHAPE& destination, const DC_SHAPE* source, std::int32_t number) {
    const bool fresh = source == nullptr || source->kind == kShapeRawThermal || !source->thermal;
    if (source == nullptr) {
        destination.kind = kShapeRawThermal;
        destination.y = 0;
    } else {
        destination.kind = source->kind;
    }
    destination.thermal =
        fresh ? NewThermalBlock() : std::make_unique<THERMAL_BLOCK>(*source->thermal);
    if (NormalizeThermalShape(destination)) {
        return true;
    }
    const std::string text = DescribeDCode(destination);
    if (number != 0) {
        ReportError(kErrInvalidShapeOfDCode, text, number);
    } else {
        ReportError(kErrInvalidShape, text);
    }
    return false;
}

void InitParamRecord24(std::span<std::uint8_t, kParamRecordSize> record) {
    std::fill(record.begin(), record.end(), std::uint8_t{0});
    record[0] = kPrimPaint;
    record[1] = kPrimFlatLine;
}

std::array<std::uint8_t, kThermalImageSize> ThermalBlockImage(const THERMAL_BLOCK& block) {
    std::array<std::uint8_t, kThermalImageSize> image{};
    StoreLeI32(image.data(), block.inner);
    StoreLeI32(image.data() + 4, block.cutCount);
    StoreLeDouble(image.data() + 8, block.angle);
    // Every slot is filled first, so those that no cut overwrites below still hold a valid empty
    // record.
    for (std::size_t at = kCutSlotsStart; at < kThermalImageSize; at += kParamRecordSize) {
        InitParamRecord24(
            std::span<std::uint8_t, kParamRecordSize>(image.data() + at, kParamRecordSize));
    }
    CopyRecord(image.data() + kThermalListStart,
               RingPrimitive(block.ringOuter, block.ringInner, {0, 0}), kPrimPaint);
    // NormalizeThermalShape makes at most 7 records, for 7 cuts; the limit keeps a longer list
    // from running past the 8 slots.
    const std::size_t records = std::min<std::size_t>(block.cutRecords.size(), 8);
    // The list's size in bytes and its number of primitives, ring included: 2 cut records give 68
    // and 3. Both stay 0 for a block whose ring was not derived yet.
    if (block.ringOuter != 0) {
        StoreLe32(image.data() + 16, static_cast<std::uint32_t>(20 + 24 * records));
        StoreLe32(image.data() + 20, static_cast<std::uint32_t>(records + 1));
    }
    for (std::size_t j = 0; j < records; ++j) {
        const THERMAL_CUT& cut = block.cutRecords[j];
        // Cuts are stored in reverse: with 2 records the first goes to 24 x 3 = 72 and the second
        // to 48, right after the ring. Their scratch polarity removes them from the painted ring.
        CopyRecord(image.data() + kParamRecordSize * (records + 1 - j),
                   LinePrimitive(kPrimFlatLine, cut.width, cut.start, cut.end), kPrimScratch);
    }
    return image;
}

} // namespace kv
