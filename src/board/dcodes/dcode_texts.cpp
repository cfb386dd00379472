#include "board/dcodes/dcode_texts.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/number_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/strings.hpp"

#include <algorithm>

namespace kv {

namespace {

constexpr int kMaxCompactDecimals = 4;
constexpr char kDegreeSign[] = "\xC2\xB0";

bool YIsDimension(int kind) {
    return (ShapeKindFlags(kind) & kYNotRequired) == 0;
}

std::string ExtentText(const DC_SHAPE& shape) {
    const SHAPE_EXTENT extent = GetShapeExtent(shape, false);
    return FormatPointInUnits(extent.width, extent.height, " ", false);
}

std::string SizesOfKind(const DC_SHAPE& shape) {
    switch (shape.kind) {
    case kShapeRound:
    case kShapeSquare:
    case kShapeDiamond:
    case kShapeOctagon:
        return shape.y != 0 ? FormatLengthCompact(shape.x) + " Hole=" + FormatLengthCompact(shape.y)
                            : FormatLengthCompact(shape.x);
    case kShapeThermal:
        return DescribeThermal(ThermalParamsFromShape(shape));
    case kShapeTarget:
        return FormatString("%s, Type=%d", FormatLengthCompact(shape.x), shape.y);
    case kShapeBlank:
    case kShapeEmpty:
        return {};
    case kShapePolygon:
        return FormatString("ID=%d %s", shape.x, PolygonClassName(shape.y, false));
    case kShapeCross:
        return FormatString("(D%d)", shape.y);
    case kShapeCustom:
        return FormatString("%s %s", ExtentText(shape),
                            shape.custom ? shape.custom->name : std::string(kUndefinedCustomName));
    case kShapeTool:
        return FormatString("%s T%d %s", FormatLengthCompact(shape.x), shape.y,
                            ToolTypeName(GetShapeToolType(shape)));
    case kShapeRoundRect:
        return FormatString("%s, R=%s", ExtentText(shape),
                            FormatLengthCompact(static_cast<std::int32_t>(shape.data)));
    default:
        return ExtentText(shape);
    }
}

// The columns after the letter: X in six, a blank, then Y in six.
std::string ColumnsAfterLetter(const DC_SHAPE& shape) {
    if (shape.kind == kShapePolygon) {
        return FormatString("%-6d %s", shape.x, PolygonClassName(shape.y, true));
    }
    std::string text = FormatString("%-6s ", FormatLengthCompact(shape.x));
    if (shape.kind == kShapeCross || shape.kind == kShapeTool) {
        text += FormatString("%c%-5d", shape.kind == kShapeCross ? 'D' : 'T', shape.y);
    } else if (YIsDimension(shape.kind)) {
        text += FormatString("%-6s", FormatLengthCompact(shape.y));
    } else {
        text += FormatString("%-6d", shape.y);
    }
    return text;
}

bool HasNoSizes(const DC_SHAPE& shape) {
    return shape.kind == kShapeBlank || shape.kind == kShapeEmpty;
}

} // namespace

std::string_view PolygonClassName(std::int32_t cls, bool padded) {
    switch (cls) {
    case 1:
        return "POEX";
    case 2:
        return "POIN";
    default:
        return padded ? "    " : "Auto";
    }
}

std::string FormatLengthCompact(std::int32_t length) {
    return FormatNumberTrimmed(length / UnitsPerDisplayUnit(),
                               std::min(DisplayDecimals(), kMaxCompactDecimals));
}

std::string RotationText(const DC_SHAPE& shape) {
    std::string text = "0";
    if (shape.rotation != 0) {
        text = FormatString(" %.2f", shape.rotation);
        text = TrimFractionZeros(text);
    }
    return text + kDegreeSign;
}

std::string DescribeDCode(const DC_SHAPE& shape) {
    std::string text(1, ShapeKindLetter(shape.kind));
    text += ' ';
    text += SizesOfKind(shape);
    if (shape.rotation != 0) {
        text += ' ';
        text += RotationText(shape);
    }
    return text;
}

std::string DescribeToolDCode(const DIX_DESC& record) {
    return FormatString("D%d %s", record.number, DescribeDCode(record.shape));
}

std::string FormatShapeFixedColumns(const DC_SHAPE& shape) {
    std::string text(1, ShapeKindLetter(shape.kind));
    if (!HasNoSizes(shape)) {
        text += ColumnsAfterLetter(shape);
    }
    return text;
}

std::string FormatShapeColumns(const DC_SHAPE& shape) {
    std::string text = FormatShapeFixedColumns(shape);
    text.insert(1, 1, ' ');
    return std::string(TrimSpace(text));
}

std::string DescribeShapeShort(const DC_SHAPE& shape) {
    std::string text(1, ShapeKindLetter(shape.kind));
    if (HasNoSizes(shape)) {
        return text;
    }
    if (shape.kind == kShapePolygon) {
        return text + FormatString(" %d %s", shape.x, PolygonClassName(shape.y, false));
    }
    const char mark = shape.kind == kShapeCross ? 'D' : shape.kind == kShapeTool ? 'T' : ' ';
    text += ' ' + FormatLengthCompact(shape.x) + ' ' + mark;
    text += YIsDimension(shape.kind) ? FormatLengthCompact(shape.y) : std::to_string(shape.y);
    if (shape.kind == kShapeTool) {
        text += ' ';
        text += ToolTypeName(GetShapeToolType(shape)).front();
    }
    if (shape.kind == kShapeRoundRect) {
        text += " R=" + FormatLengthCompact(static_cast<std::int32_t>(shape.data));
    }
    if (shape.rotation != 0) {
        text += ' ' + RotationText(shape);
    }
    return text;
}

} // namespace kv
