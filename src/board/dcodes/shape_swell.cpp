/*
 * Enlarges one aperture shape by a requested amount, with holes and cuts either shrinking (swell)
 * or growing along (grow). SwellShape works on a copy and moves it back only after each check has
 * passed, so a refusal leaves the caller's shape as it was. Custom shapes are walked primitive by
 * primitive into a builder and rebuilt from it; other kinds have their X, Y and extra values
 * changed in place on the copy. An N shape then needs a tool of its new diameter, chosen before
 * the dimensions are validated and defined only after that.
 */
#include "board/dcodes/shape_swell.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/shape_builder.hpp"
#include "board/dcodes/shape_primitive_adders.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/containers/little_endian.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/polygon/point_polygon.hpp"
#include "geometry/primitives/segment_helpers.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

namespace kv {

namespace {

// The square root of 2: moving a 45-degree edge outward by dx / 2 moves its corner by dx / 2 times
// this factor, so X of a diamond grows by 141 for a dx of 100.
constexpr double kDiamondSwellFactor = 1.4142135623730951;

// Byte offsets inside a primitive record.
constexpr std::size_t kSwellFirstSize = 4;
// Shares offset 8 with kSwellLineStart; the primitive's code in byte 1 decides which of the two
// readings applies.
constexpr std::size_t kSwellSecondSize = 8;
constexpr std::size_t kSwellLineStart = 8;
constexpr std::size_t kSwellLineEnd = 16;

// 0 past the record's end, which a sound record never reaches.
std::int32_t SwellWordAt(std::span<const std::uint8_t> record, std::size_t at) {
    return record.size() >= at + 4 ? LoadLeI32(record.data() + at) : 0;
}

// v + d, held within the 32-bit range so that an overflow reads as invalid.
std::int32_t SwellSum(std::int32_t v, std::int64_t d) {
    // The 64-bit d makes the addition 64 bits wide, so the sum cannot wrap before it is clamped.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v + d, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void SetSwellWordAt(std::vector<std::uint8_t>& record, std::size_t at, std::int32_t value) {
    StoreLeI32(record.data() + at, value);
}

// What one swell of a custom shape carries from primitive to primitive.
class SWELL_PRIMITIVE_RUN {
public:
    // Both arguments are kept by reference and must outlive the run.
    SWELL_PRIMITIVE_RUN(const SWELL_REQUEST& request, CUSTOM_SHAPE_BUILDER& builder)
        : request_(request), builder_(builder) {}

    // Adds the primitive, changed, to the builder, or leaves it out.
    void SwellShapePrimitive(std::span<const std::uint8_t> primitive) {
        const std::uint8_t polarity = primitive[0];
        // With dx 10, a is 10 for copper in either mode, but for a scratch primitive it is -10 in
        // a swell and 10 in a grow.
        const std::int32_t sign = polarity == kPrimScratch && !request_.grow ? -1 : 1;
        const std::int32_t a = sign * request_.dx;
        const std::int32_t b = sign * request_.dy;
        // The walked bytes are read-only, so the sizes are changed in a copy.
        std::vector<std::uint8_t> record(primitive.begin(), primitive.end());
        switch (primitive[1]) {
        case kPrimCircle:
        case kPrimRoundLine:
        case kPrimArcLine:
        case kPrimArcLineAlt:
            AddGrownFirstSize(record, a);
            break;
        case kPrimRect: {
            // Both sizes must stay at 0 or above: the height is tested here, the width in
            // AddGrownFirstSize, and nothing is added if either fails.
            const std::int32_t height = SwellSum(SwellWordAt(record, kSwellSecondSize), b);
            if (height >= 0) {
                SetSwellWordAt(record, kSwellSecondSize, height);
                AddGrownFirstSize(record, a);
            }
            break;
        }
        case kPrimFlatLine:
            SwellFlatLine(record, a);
            break;
        case kPrimRing: {
            // The hole moves against the outer size in a swell and with it in a grow: a 10 turns
            // an inner diameter of 50 into 40 or 60. Below 0 it is held at 0, so the ring closes
            // instead of being left out. The negation is done in 64 bits because the lowest 32-bit
            // value has no positive counterpart.
            const std::int32_t inner = SwellSum(SwellWordAt(record, kSwellSecondSize),
                                                request_.grow ? a : -std::int64_t{a});
            SetSwellWordAt(record, kSwellSecondSize, std::max(inner, 0));
            AddGrownFirstSize(record, a);
            break;
        }
        case kPrimPolygon:
        case kPrimPolygonAlt:
            SwellPointList(primitive, a);
            break;
        case kPrimPolyList:
            SwellPolygonList(primitive, a);
            break;
        default:
            // Filler records hold nothing to draw.
            break;
        }
    }

    bool Failed() const { return failed_; }

private:
    void AddGrownFirstSize(std::vector<std::uint8_t>& record, std::int32_t a) {
        // Size 0 is still kept; only a negative result drops the primitive, and that is not
        // counted as a failure.
        const std::int32_t size = SwellSum(SwellWordAt(record, kSwellFirstSize), a);
        if (size >= 0) {
            SetSwellWordAt(record, kSwellFirstSize, size);
            builder_.AddShapePrimitive(record, record[0]);
        }
    }

    void SwellFlatLine(std::vector<std::uint8_t>& record, std::int32_t a) {
        // Widening a flat line does not move its ends, so the segment is lengthened as well; round
        // and arc lines get by with the width alone. A segment that LengthenSegment refuses is
        // left out.
        END_PTS segment{PrimitivePoint(record, kSwellLineStart),
                        PrimitivePoint(record, kSwellLineEnd)};
        if (!LengthenSegment(segment, a)) {
            return;
        }
        SetSwellWordAt(record, kSwellLineStart, segment.start.x);
        SetSwellWordAt(record, kSwellLineStart + 4, segment.start.y);
        SetSwellWordAt(record, kSwellLineEnd, segment.end.x);
        SetSwellWordAt(record, kSwellLineEnd + 4, segment.end.y);
        AddGrownFirstSize(record, a);
    }

    void SwellPointList(std::span<const std::uint8_t> primitive, std::int32_t a) {
        // A 4-byte head is followed by points of 8 bytes each, so a 36-byte record holds (36 - 4)
        // / 8 = 4 points.
        const std::size_t count = (primitive.size() - 4) / 8;
        std::vector<lPOINT> points(count);
        for (std::size_t i = 0; i < count; ++i) {
            points[i] = PrimitivePoint(primitive, 4 + 8 * i);
        }
        POINT_POLYGON polygon(points);
        if (!polygon.Prepare(POINT_PREPARE::Collinear)) {
            return;
        }
        // Each edge moves by half the amount, so that the full width changes by a. The integer
        // division drops an odd unit: a 5 moves each edge by 2. A null result leaves the primitive
        // out without failing the swell.
        std::unique_ptr<POINT_POLYGON> offset = polygon.Offset(a / 2);
        if (!offset) {
            return;
        }
        // Brings the outline to one orientation before it is stored.
        if (offset->Orientation() == 0) {
            offset->Reverse();
        }
        std::vector<std::uint8_t> record = VertexPrimitive(offset->Points());
        // Unlike an outline that vanished, one that cannot be stored makes the whole swell fail,
        // because leaving it out would lose copper or a cut that should still be there.
        if (record.empty()) {
            failed_ = true;
            return;
        }
        // The rebuilt record gets the original code back, so kPrimPolygon and kPrimPolygonAlt each
        // keep their own.
        record[1] = primitive[1];
        builder_.AddShapePrimitive(record, primitive[0]);
    }

    void SwellPolygonList(std::span<const std::uint8_t> primitive, std::int32_t a) {
        GroupListPtr groups = PrimitiveToPolyGroup(primitive);
        if (!groups) {
            return;
        }
        OffsetPolygonList(groups, a, request_.sharpCorners, nullptr);
        // One primitive can become several, one for each group that still has polygons after the
        // offset; they all take the source's polarity.
        for (const lPOLYGROUP* group = groups.get(); group != nullptr; group = group->next) {
            if (group->polys != nullptr) {
                AddPolygonPrimitive(builder_, *group, primitive[0], 0, 0);
            }
        }
    }

    const SWELL_REQUEST& request_;
    CUSTOM_SHAPE_BUILDER& builder_;
    // Once set it stays set, so later primitives cannot hide an earlier failure.
    bool failed_ = false;
};

// The copy's primitives rebuilt swelled; false when none is left or a point
// list cannot be stored.
bool SwellCustomShape(DC_SHAPE& copy, const SWELL_REQUEST& request) {
    const CUSTOM_SHAPE_DATA* header = GetCustomShapeData(copy);
    if (header == nullptr) {
        return false;
    }
    CUSTOM_SHAPE_BUILDER builder(*header);
    SWELL_PRIMITIVE_RUN run(request, builder);
    const bool walked = ForEachShapePrimitive(copy, [&run](std::span<const std::uint8_t> p) {
        run.SwellShapePrimitive(p);
        // The walk is not stopped by a failed primitive; Failed() is asked afterwards.
        return true;
    });
    // The order matters: FinishCustomShape gets the copy only when the walk is complete and no
    // point list has failed.
    return walked && !run.Failed() && FinishCustomShape(builder, copy);
}

// The tool an N shape of the new diameter takes, and whether it must be
// defined first; 0 when no tool may serve.
struct SWELL_TOOL_CHOICE {
    std::uint32_t tool = 0;
    bool define = false;
};

SWELL_TOOL_CHOICE ChooseSwellTool(const NC_TOOL_TABLE& tools, const DCODE_TABLE& dcodes,
                                  std::int32_t diameter) {
    const std::uint32_t tool = FindToolByDiameter(tools, dcodes, diameter);
    if (tool == 0) {
        return {};
    }
    const NC_TOOL_DEF def = GetNCTool(tools, tool);
    // The number found is not taken as proof of a match: the tool must be defined and have exactly
    // this diameter.
    if (def.type != kToolUndefined && def.diameter == diameter) {
        return {tool, false};
    }
    // A tool that is undefined and unused can be given the diameter without changing another
    // shape.
    if (IsNCToolUndefinedAndUnused(tools, dcodes, tool)) {
        return {tool, true};
    }
    return {};
}

// Every kind but M, T, B and F; d is the change of holes and cuts.
bool SwellBuiltInShape(DC_SHAPE& copy, const SWELL_REQUEST& request) {
    // With dx 10, d is -10 in a swell and 10 in a grow, while X below takes dx itself in both
    // modes.
    const std::int64_t d = request.grow ? request.dx : -std::int64_t{request.dx};
    copy.x =
        SwellSum(copy.x, copy.kind == kShapeDiamond ? std::llround(request.dx * kDiamondSwellFactor)
                                                    : std::int64_t{request.dx});
    if ((ShapeKindFlags(copy.kind) & kYIsHole) != 0) {
        // A hole of 0 means none and stays 0, so a grow does not open one. A hole of 6 swelled by
        // 10 would be -4 and is closed to 0.
        if (copy.y != 0) {
            copy.y = std::max(SwellSum(copy.y, d), 0);
        }
        return true;
    }
    switch (copy.kind) {
    case kShapeRect:
    case kShapeObround:
    case kShapeObroundX:
    case kShapeBullet:
        copy.y = SwellSum(copy.y, request.dy);
        return true;
    case kShapeThermal:
        if (!copy.thermal) {
            return false;
        }
        copy.y = SwellSum(copy.y, d);
        // The inner value follows Y by the same d, and both must be set before
        // NormalizeThermalShape judges the result.
        copy.thermal->inner = SwellSum(copy.thermal->inner, d);
        return NormalizeThermalShape(copy);
    // Each side moves by half of dx and the radius moves with it: 20 becomes 25 for dx 10, and for
    // dx -50 it would be -5 and is stored as 0.
    case kShapeRoundRect: {
        // A radius shrunk past 0 leaves sharp corners.
        const std::int32_t radius = SwellSum(static_cast<std::int32_t>(copy.data), request.dx / 2);
        copy.data = static_cast<std::uint32_t>(std::max(radius, 0));
        copy.y = SwellSum(copy.y, request.dy);
        return true;
    }
    default:
        return true;
    }
}

} // namespace

bool SwellShape(DC_SHAPE& shape, const SWELL_REQUEST& request, NC_TOOL_TABLE& tools,
                DCODE_TABLE& dcodes) {
    if (request.dx == 0 && request.dy == 0) {
        return true;
    }
    if (shape.kind == kShapeTarget || shape.kind == kShapeBlank || shape.kind == kShapePolygon) {
        return true;
    }
    DC_SHAPE copy(shape);
    if (shape.kind == kShapeCustom) {
        if (!SwellCustomShape(copy, request)) {
            return false;
        }
    } else if (!SwellBuiltInShape(copy, request)) {
        return false;
    }
    // Stays at its defaults for kinds other than N, so the defining step below is skipped for
    // them.
    SWELL_TOOL_CHOICE tool;
    if (copy.kind == kShapeTool) {
        if (copy.x <= 0) {
            return false;
        }
        tool = ChooseSwellTool(tools, dcodes, copy.x);
        if (tool.tool == 0) {
            return false;
        }
        // Y of an N shape holds its tool number, which replaces whatever the swell made of Y.
        copy.y = static_cast<std::int32_t>(tool.tool);
    }
    if (!ValidateShapeDims(copy, false)) {
        return false;
    }
    // Defining the tool is the last step that can fail, so a swell refused earlier leaves the tool
    // table alone.
    if (tool.define) {
        // The old number comes from shape, since copy.y already names the new tool; only number
        // and diameter are then replaced.
        NC_TOOL_DEF def = GetNCTool(tools, static_cast<std::uint32_t>(shape.y));
        def.tool = tool.tool;
        def.diameter = copy.x;
        if (!DefineNCTool(tools, dcodes, def)) {
            return false;
        }
    }
    shape = std::move(copy);
    return true;
}

} // namespace kv
