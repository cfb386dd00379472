/*
 * Draws dimensions and arrow leaders from straight lines laid out in a local frame, then turned
 * and moved onto the board. InsertDimension puts the frame's origin at the middle of the dimension
 * line, with x running from the first measured point to the second; DrawArrow puts it at the
 * arrow's tip. Both collect LOCAL_LINEs, turn them into board draws with MapLines and hand these
 * to AddDrawsToLayers. InsertDimension stores its text pen in the caller's state before the text
 * is inserted, and adds the lines only after the text has gone in.
 */
#include "edit/text/dimension_texts.hpp"

#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/text_block_edits.hpp"
#include "board/layers/sublayer_states.hpp"
#include "edit/text/location_texts.hpp"
#include "edit/text/text_insertion.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "geometry/primitives/rect.hpp"
#include "job/settings/cam_settings.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace kv {

namespace {

// Pen sizes are rounded to whole mils.
constexpr std::int32_t kDimensionDCodeStep = 100;

struct LOCAL_LINE {
    double x1, y1, x2, y2;
};

// Local coordinates (x along the measured direction) to the board: turned by
// the direction's angle, then moved to the placement point.
struct LOCAL_FRAME {
    double cosine = 1;
    double sine = 0;
    double placeX = 0;
    double placeY = 0;

    // Rounds only here, after turn and move, so the layout above stays in doubles. With cosine 0,
    // sine 1 and placement (10, 20), the local point (5, 0) becomes (10, 25).
    lPOINT Map(double x, double y) const {
        return {RoundToInt(x * cosine - y * sine + placeX),
                RoundToInt(x * sine + y * cosine + placeY)};
    }
};

std::vector<END_PTS> MapLines(const std::vector<LOCAL_LINE>& lines, const LOCAL_FRAME& frame) {
    std::vector<END_PTS> draws;
    draws.reserve(lines.size());
    for (const LOCAL_LINE& line : lines) {
        draws.push_back({frame.Map(line.x1, line.y1), frame.Map(line.x2, line.y2)});
    }
    return draws;
}

void AddDrawsToLayers(const std::vector<END_PTS>& draws, std::uint32_t dcode,
                      const SET_OF_SMALL_INTS& layers) {
    layers.AllOf([&](int layer) {
        const std::int32_t sublayer = ChooseSublayerForNewElement(false, layer, {});
        // AddStraightElement is given just the end points, so the region that receives them must
        // be opened first, once per layer.
        OpenRegion({kNewUnselectedBank, layer, sublayer}, kStraight, dcode);
        for (const END_PTS& draw : draws) {
            AddStraightElement(draw);
        }
        return true;
    });
}

// A closed triangle: the apex, and the base from (baseX, spread) to
// (baseX, -spread).
void AddArrowHead(std::vector<LOCAL_LINE>& lines, double apexX, double baseX, double spread) {
    lines.push_back({apexX, 0, baseX, spread});
    lines.push_back({apexX, 0, baseX, -spread});
    lines.push_back({baseX, spread, baseX, -spread});
}

std::int32_t TextHeight(const CAM_SETTINGS& settings) {
    return settings.Get(settings::kTextHeight).ToDatabase();
}

// A third of the text pen: a height of 6000 asks for 100 here and for 300 (height / 20) in
// InsertDimension.
std::uint32_t ArrowDCode(std::int32_t height) {
    return GetRoundDCode(height / 60, kDimensionDCodeStep);
}

// Makes the two points horizontal (both y equal) or vertical (both x equal):
// the coordinate of the point farther from the line's position takes the
// nearer point's.
void SnapToAxis(DIMENSION_REQUEST& request, bool orientationFromSize) {
    lPOINT& a = request.a;
    lPOINT& b = request.b;
    const lPOINT at = request.at;
    const std::int64_t dx = std::llabs(static_cast<std::int64_t>(b.x) - a.x);
    const std::int64_t dy = std::llabs(static_cast<std::int64_t>(b.y) - a.y);
    bool horizontal = false;
    // Equal differences decide nothing by size and fall through to the rules below.
    if (orientationFromSize && dx != dy) {
        horizontal = dy <= dx;
    } else if (dx == 0 || dy == 0) {
        // The points already share a coordinate, so the axis is given; coinciding points count as
        // horizontal.
        horizontal = dy == 0;
    } else {
        const lRECT box = lRECT::FromCorners({a, b});
        // Beside the box means a vertical dimension, and this is tested first, so a position off a
        // corner is vertical too. With a (0, 0), b (100, 40) and the line at (50, 70), x is inside
        // and y is above, so the dimension is horizontal.
        if (at.x < box.minx || at.x > box.maxx) {
            horizontal = false;
        } else if (at.y < box.miny || at.y > box.maxy) {
            horizontal = true;
        } else {
            // Inside the box the nearest edge decides: closer to the top or bottom edge gives
            // horizontal, a tie gives vertical.
            const std::int64_t toRows = std::min(at.y - box.miny, box.maxy - at.y);
            const std::int64_t toColumns = std::min(at.x - box.minx, box.maxx - at.x);
            horizontal = toRows < toColumns;
        }
    }
    if (horizontal) {
        // In the example above a.y is 70 away and b.y 30, so a.y becomes 40 and the measured
        // length is 100. On a tie b moves to a.
        const bool aFarther = std::llabs(static_cast<std::int64_t>(a.y) - at.y) >
                              std::llabs(static_cast<std::int64_t>(b.y) - at.y);
        (aFarther ? a.y : b.y) = aFarther ? b.y : a.y;
    } else {
        const bool aFarther = std::llabs(static_cast<std::int64_t>(a.x) - at.x) >
                              std::llabs(static_cast<std::int64_t>(b.x) - at.x);
        (aFarther ? a.x : b.x) = aFarther ? b.x : a.x;
    }
}

std::string DimensionText(std::int32_t length, const CAM_SETTINGS& settings,
                          const TEXT_TOOL_STATE& state) {
    std::string text = FormatLocationValue(length, settings);
    if ((settings.Get(settings::kTextToolSetting) & settings::kTextFlagNoUnits) == 0) {
        text += " " + std::string(CurrentUnitsName());
    }
    if (!state.tolerance.empty()) {
        // The backspace overprints the plus with the underscore: a plus-minus
        // sign.
        text += " +\b_" + state.tolerance;
    }
    return text;
}

// Bar lengths towards the measured points when the bars are extended.
struct BAR_REACH {
    double atA = 0;
    double atB = 0;
};

// Taking one mil off leaves a small gap between the bar's end and the measured point. Lengths are
// held at 0 or more, and the caller reads 0 as no reach and uses the normal bar length.
BAR_REACH ExtendedBarReach(const DIMENSION_REQUEST& request, DPOINT perpendicular, double mil) {
    const lRECT box = lRECT::FromCorners({request.a, request.b});
    if (request.at.y < box.miny || request.at.y > box.maxy) {
        return {std::max(0.0, std::fabs(static_cast<double>(request.at.y) - request.a.y) - mil),
                std::max(0.0, std::fabs(static_cast<double>(request.at.y) - request.b.y) - mil)};
    }
    const double both = std::max(0, RoundToInt(std::hypot(perpendicular.x, perpendicular.y) - mil));
    return {both, both};
}

} // namespace

bool InsertDimension(const DIMENSION_REQUEST& given, const SET_OF_SMALL_INTS& layers,
                     const CAM_SETTINGS& settings, TEXT_TOOL_STATE& state) {
    const std::int32_t height = TextHeight(settings);
    const std::uint32_t pen = GetRoundDCode(height / 20, kDimensionDCodeStep);
    const std::uint32_t arrowPen = ArrowDCode(height);
    if (pen == kNoDCode || arrowPen == kNoDCode) {
        return false;
    }
    if (!layers.HasAny()) {
        ReportError(kErrLayerNotVisibleForInsert);
        return false;
    }
    // InsertTextAt takes the text's D-code from the state, so this must come before `turned` is
    // copied from it below.
    state.dcodeNumber = static_cast<std::int32_t>(BoardDCodes().Record(pen).number);
    const std::int32_t flags = settings.Get(settings::kTextToolSetting);
    DIMENSION_REQUEST request = given;
    if (((flags & settings::kTextFlagHorOrVert) != 0) != request.shift) {
        SnapToAxis(request, (flags & settings::kTextFlagOrientationFromSize) != 0);
    }
    const double dx = static_cast<double>(request.b.x) - request.a.x;
    const double dy = static_cast<double>(request.b.y) - request.a.y;
    const std::int32_t length = RoundToInt(std::hypot(dx, dy));
    // Past this point dx * dx + dy * dy is not zero, which the division for t relies on.
    if (length == 0) {
        return false;
    }

    // The text's box where it would stand at the local origin.
    TEXT_INSERT insert{
        DimensionText(length, settings, state), {0, 0}, 0, 0, false, request.grouped};
    // Measured with the state's own angle, before the line's angle is added, so the box is already
    // in the local frame.
    const lRECT box = TextBlockBox(TextParamsFromSettings(insert, settings, state));
    const double mil = UnitsPerMil();
    const double halfWidth = box.IsInverted() ? 0 : (box.maxx - box.minx) / 2.0;
    const double halfHeight = box.IsInverted() ? 0 : (box.maxy - box.miny) / 2.0;
    const lPOINT centre = box.IsInverted() ? lPOINT{0, 0} : box.Centre();
    // The text is later inserted at minus this offset, which brings the box's centre to the local
    // origin: a box from (0, 0) to (200, 100) is inserted at (-100, -50).
    double offsetX = centre.x;
    double offsetY = centre.y;
    // All sizes follow from half the text's height: a halfHeight of 100 gives spread 90, head
    // length 279, gap 90 and bar 220.
    const double arrowSpread = RoundToInt(0.9 * halfHeight);
    const double arrowLength = RoundToInt(3.1 * arrowSpread);
    const double gap = RoundToInt(0.9 * halfHeight);
    const double half = length / 2;
    const double inner = half - arrowLength;
    const double room = inner - mil;
    const double bar = RoundToInt(2.2 * halfHeight);
    // Text, gap and head must fit into each half with a mil to spare. For a length of 2000 with
    // the sizes above, inner is 721; with a mil of 100, room is 621, so a halfWidth of 400 fits
    // (490) and one of 600 does not (690).
    const bool textInGap = halfWidth + gap < room;

    std::vector<LOCAL_LINE> lines;
    if (textInGap) {
        lines.push_back({-half, 0, -(halfWidth + gap), 0});
        lines.push_back({half, 0, halfWidth + gap, 0});
    } else {
        // The line passes below the text.
        offsetY = box.miny - RoundToInt(1.2 * bar);
        if (room < 0) {
            // The stubs run 2.5 head lengths outwards, so they show 1.5 lengths beyond the bases
            // of the outside heads.
            const double beyond = RoundToInt(2.5 * arrowLength) + half;
            lines.push_back({half, 0, beyond, 0});
            lines.push_back({-half, 0, -beyond, 0});
        } else {
            lines.push_back({-half, 0, half, 0});
        }
    }
    // Outside and pointing inward when even the heads do not fit.
    for (const double side : {-1.0, 1.0}) {
        // The apex stays at the line's end in both cases; moving the base outside turns the head
        // round. A negative room also rules out textInGap, so the stubs drawn above belong to the
        // same case.
        const double base = room < 0 ? half + arrowLength : inner;
        AddArrowHead(lines, side * half, side * base, arrowSpread);
    }

    // The line's offset from the measured points.
    const double t = ((request.at.x - request.a.x) * dx + (request.at.y - request.a.y) * dy) /
                     (dx * dx + dy * dy);
    const DPOINT perpendicular{request.at.x - (request.a.x + t * dx),
                               request.at.y - (request.a.y + t * dy)};
    const bool extend = ((flags & settings::kTextFlagExtendBars) != 0) != request.ctrl;
    BAR_REACH reach{bar, bar};
    bool reachBelow = true;
    if (extend) {
        reach = ExtendedBarReach(request, perpendicular, mil);
        reach.atA = reach.atA == 0 ? bar : reach.atA;
        reach.atB = reach.atB == 0 ? bar : reach.atB;
        // Left of the line from A to B the points lie below the local x axis.
        reachBelow = dx * perpendicular.y >= dy * perpendicular.x;
        // The text then stands above the line, on the side the long bars would take, so the normal
        // bars are used.
        if (!reachBelow && !textInGap) {
            reach = {bar, bar};
        }
    }
    // Local x runs from A to B, so A's bar is at -half and B's at half. The side away from the
    // measured points keeps the normal bar length.
    for (const auto& [x, reachOf] : {std::pair{-half, reach.atA}, std::pair{half, reach.atB}}) {
        lines.push_back(reachBelow ? LOCAL_LINE{x, -reachOf, x, bar}
                                   : LOCAL_LINE{x, -bar, x, reachOf});
    }

    const double angle = std::atan2(dy, dx);
    const LOCAL_FRAME frame{std::cos(angle), std::sin(angle),
                            (request.a.x + dx / 2) + perpendicular.x,
                            (request.a.y + dy / 2) + perpendicular.y};
    insert.at = frame.Map(-offsetX, -offsetY);
    TEXT_TOOL_STATE turned = state;
    // atan2 can give a negative angle; adding 360 before fmod brings it into range, so -90 with a
    // state angle of 0 becomes 270. The copy keeps the line's angle out of the caller's state.
    turned.angle = std::fmod(state.angle + angle * 180 / std::numbers::pi + 360, 360);
    // The text goes first because it can still fail; the lines follow only on success.
    if (InsertTextAt(insert, layers, settings, turned) == 0) {
        return false;
    }
    AddDrawsToLayers(MapLines(lines, frame), arrowPen, layers);
    return true;
}

bool DrawArrow(lPOINT head, lPOINT tail, const SET_OF_SMALL_INTS& layers,
               const CAM_SETTINGS& settings) {
    const std::uint32_t pen = ArrowDCode(TextHeight(settings));
    if (pen == kNoDCode) {
        return false;
    }
    if (!layers.HasAny()) {
        ReportError(kErrLayerNotVisibleForInsert);
        return false;
    }
    const double spread = RoundToInt(0.9 * (TextHeight(settings) / 2));
    const double length = RoundToInt(3.1 * spread);
    std::vector<LOCAL_LINE> lines;
    AddArrowHead(lines, 0, length, spread);
    // Local x points from the head to the tail, so the base at x = length lies on the shaft's side
    // and the apex on `head` itself.
    const double angle =
        std::atan2(static_cast<double>(tail.y) - head.y, static_cast<double>(tail.x) - head.x);
    const LOCAL_FRAME frame{std::cos(angle), std::sin(angle), static_cast<double>(head.x),
                            static_cast<double>(head.y)};
    std::vector<END_PTS> draws = MapLines(lines, frame);
    // Already in board coordinates, so the shaft is added after the mapping.
    draws.push_back({head, tail});
    AddDrawsToLayers(draws, pen, layers);
    return true;
}

} // namespace kv
