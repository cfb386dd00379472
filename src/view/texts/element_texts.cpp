/*
 * Turns board elements, polygon edges and routing paths into display text. The element functions
 * choose a body by rec.kind, directly or through LongBody and ShortBody, and then append D-code,
 * net and scratch remarks where the form calls for them. Points stored in a record lack the block
 * offset, so rec.blockOffset is added before they are formatted, while the result of
 * CurrentSegment is used as it comes. Number formatting is left to Length and the point text
 * functions.
 */
#include "view/texts/element_texts.hpp"

#include "board/dcodes/dcode_texts.hpp"
#include "board/elements/element_descriptor.hpp"
#include "board/job.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/net_names.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/text/format.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "view/selection/current_state.hpp"
#include "view/texts/point_texts.hpp"

#include <array>
#include <cmath>
#include <numbers>

namespace kv::view {

namespace {

// Indexed by element kind, so the order must match the kind constants. ElementKindName falls back
// to the entry at kNoKind, which must therefore stay inside the table.
constexpr std::array<std::string_view, 9> kKindNames{
    "Pad", "Trace", "Arc", "Polygon", "Path", "Component", "S&R", "Text", "?"};

constexpr double kRadiansPerDegree = 0.017453292519943295;

lPOINT Offset(lPOINT p, lPOINT by) {
    return lPOINT{p.x + by.x, p.y + by.y};
}

// Arc ends are stored relative to the centre, so the centre is added first and the extra offset
// second. With centre (100, 50), start (10, 0) and no offset, the start comes out as (110, 50).
END_PTS ArcEnds(const lARC& arc, lPOINT by) {
    return END_PTS{Offset(Offset(arc.start, arc.centre), by),
                   Offset(Offset(arc.end, arc.centre), by)};
}

std::string Length(double length) {
    return FormatLengthDouble(length);
}

// Sweep is in radians, so sweep times radius is the length along the curve. A quarter turn at
// radius 1000 gives about 1570.8 before rounding.
std::int32_t ArcLength(const lARC& arc) {
    return RoundToInt(arc.Sweep() * arc.radius);
}

// Dividing radians by the radians in one degree gives degrees: 1.5708 / 0.0174533 is about 90.
double SweepDegrees(const lARC& arc) {
    return arc.Sweep() / kRadiansPerDegree;
}

// The comparison relies on pads, traces and arcs having the lowest kind values. A new kind
// inserted below kArc would be given a D-code here.
bool HasDCode(std::uint8_t kind) {
    return kind <= kArc || kind == kTextBlock;
}

// The first polygon of the list is the outer outline, so counting starts at its successor. A list
// of three polygons has 2 holes; an empty group or a lone outline has 0.
int HoleCount(const lPOLYGROUP& group) {
    int holes = 0;
    for (const lPOLY* poly = group.polys != nullptr ? group.polys->next : nullptr; poly != nullptr;
         poly = poly->next) {
        ++holes;
    }
    return holes;
}

// A region without polygons has no vertex to show, so its position falls back to the block offset
// alone.
lPOINT FirstVertex(const ELEMENT_REC& rec) {
    return rec.group && rec.group->polys != nullptr
               ? Offset(rec.group->polys->PointOf(0), rec.blockOffset)
               : rec.blockOffset;
}

std::string PathText(const ELEMENT_REC& rec) {
    return rec.routingPath ? FormatString(" T%u Length: %s", rec.routingPath->tool,
                                          Length(GetRoutingPathLength(*rec.routingPath)))
                           : std::string();
}

// Both the record's component and the object it refers to may be null; either case gives an empty
// text.
std::string ComponentText(const ELEMENT_REC& rec) {
    return rec.component && rec.component->component ? rec.component->component->refDesignator
                                                     : std::string();
}

std::string LongBody(const ELEMENT_REC& rec) {
    // Fetched before the kind is looked at, so CurrentSegment has to accept a record of whatever
    // kind arrives here. Only the trace and arc cases use the result.
    const END_PTS segment = CurrentSegment(rec);
    const std::string endpoints = "\nEndpoints" + FormatPointAfterColon(segment.start) + ";    " +
                                  FormatPoint(segment.end, " ");
    switch (rec.kind) {
    case kFlash:
        return "Center" + FormatPointAfterColon(Offset(rec.point, rec.blockOffset));
    case kStraight:
        return "Length: " + Length(ElementRecordLength(rec)) + endpoints;
    case kArc:
        return "Center: " + FormatPoint(Offset(rec.arc.centre, rec.blockOffset), " ") +
               FormatString("\nRadius: %s   Chord angle: %.1f degrees", Length(rec.arc.radius),
                            SweepDegrees(rec.arc)) +
               "\nLength: " + Length(ArcLength(rec.arc)) + endpoints;
    case kRegionKind:
        return rec.group && rec.group->polys != nullptr
                   ? FormatString("Outer: %d vertices. Arcs: %s\nHoles: %d",
                                  rec.group->polys->count, rec.group->HasArcs() ? "Yes" : "No",
                                  HoleCount(*rec.group))
                   : std::string();
    case kRoutingPath:
        return PathText(rec);
    case kComponent:
        return ComponentText(rec);
    default:
        return {};
    }
}

std::string ShortBody(const ELEMENT_REC& rec) {
    switch (rec.kind) {
    case kFlash:
        return FormatPointAfterColon(Offset(rec.point, rec.blockOffset));
    case kStraight:
    case kArc:
        return FormatBox(CurrentSegment(rec));
    case kRegionKind:
        return FormatPointAfterColon(FirstVertex(rec));
    case kRoutingPath:
        return PathText(rec);
    case kComponent:
        return ComponentText(rec);
    default:
        return {};
    }
}

// The format must take exactly one integer, the D-code number. Kinds without a D-code give an
// empty text, so the caller can append the result unconditionally.
std::string DCodeNumberText(const ELEMENT_REC& rec, const char* format) {
    return HasDCode(rec.kind) ? FormatString(format, GetDCodeNumber(rec)) : std::string();
}

} // namespace

std::string_view ElementKindName(std::uint8_t kind) {
    // The bound is tested before indexing: kind 200 lands on the "?" entry instead of reading past
    // the table.
    return kKindNames[kind < kKindNames.size() ? kind : std::size_t{kNoKind}];
}

std::string DescribeArcOrCircle(const lARC& arc) {
    // A full circle is recognised by its mask, and its ends and length are left out. The ends are
    // computed with a zero offset because a caller with a block offset has to fold it into the
    // centre beforehand, as DescribeCurrentElement does.
    std::string text =
        arc.mask == kFullCircleMask
            ? std::string("Circle:")
            : "Arc: " + FormatBox(ArcEnds(arc, lPOINT{0, 0})) + " len=" + Length(ArcLength(arc));
    return text + " C=(" + FormatPoint(arc.centre, " ") + ") R=" + Length(arc.radius);
}

std::string DescribeEdge(const lPOLY_EDGE& edge) {
    const END_PTS ends = edge.EndPoints();
    if (!edge.IsArc()) {
        // The bracketed pair is end minus start: from (10, 20) to (40, 60) it shows 30 40.
        const lPOINT difference{ends.end.x - ends.start.x, ends.end.y - ends.start.y};
        return FormatString("Straight=%s; %s (%s)", Length(edge.Length()), FormatBox(ends),
                            FormatPoint(difference, " "));
    }
    // A full circle is stated as 360 outright and does not go through Sweep.
    const double angle = edge.IsFullCircle() ? 360.0 : edge.Sweep() / kRadiansPerDegree;
    // The q value is hexadecimal and merges the low byte of the flags with the mask: flags 0x105
    // and mask 8 give 5 | 8, shown as d.
    return FormatString("Arc=%s R=%s Angle=%.1f degr %s, C=%s, q=%x", Length(edge.Length()),
                        Length(edge.radius), angle, FormatPoint(ends.end, " "),
                        FormatPoint(edge.centre, " "), (edge.flags & 0xFFU) | edge.mask);
}

std::string DescribePolygonSummary(const lPOLY& outline, const lPOLYGROUP* group) {
    std::string text = FormatString(": %d vertices.", outline.count);
    // A null group suppresses the hole count, which is how a hole is described without the count
    // of the group it belongs to.
    if (group != nullptr && HoleCount(*group) > 0) {
        text += FormatString(" Holes=%d", HoleCount(*group));
    }
    return text + " " +
           FormatBox(
               END_PTS{{outline.box.minx, outline.box.miny}, {outline.box.maxx, outline.box.maxy}});
}

std::string DescribeRoutingPath(const ROUTING_PATH& path) {
    const lPOLY& centre = GetCompensatedPath(path);
    // An open path has one edge fewer than vertices, a closed one as many: 4 vertices make 3 edges
    // open and 4 closed. The maximum keeps an empty open path at 0 instead of -1.
    const int edges = centre.IsOpen() ? std::max(centre.count - 1, 0) : centre.count;
    // The temporary strings live until the end of the full expression, so their c_str pointers
    // stay valid while FormatString runs.
    return "Routing Path: " + CountTextLower(edges, "edge", false, false) +
           FormatString(" %s, %s, T%u. Length=%s", std::string(OrientationName(path)).c_str(),
                        std::string(CompensationName(path)).c_str(), path.tool,
                        Length(GetRoutingPathLength(path)));
}

std::string DescribeElement(const ELEMENT_REC& rec, bool shortForm) {
    // Kinds from kNoKind upwards stop here, before a layer or net is written for them.
    if (rec.kind >= kNoKind) {
        return "Undefined";
    }
    const std::string_view kind = ElementKindName(rec.kind);
    // The long form returns at this point, so the layer, D-code and net parts below belong to the
    // short form alone.
    if (!shortForm) {
        return FormatString("**%s**\n", kind) + LongBody(rec);
    }
    std::string text = FormatString("Layer %d: %s", rec.layer, kind) + ShortBody(rec) +
                       DCodeNumberText(rec, "  D%d");
    if (!ElementHasNoNet(rec)) {
        text += "  Net=" + FormatNetWord(rec.net);
    }
    return text;
}

std::string DescribeElementLine(const ELEMENT_REC& rec) {
    std::string text = FormatString("Layer %d: %s", rec.layer, ElementKindName(rec.kind));
    switch (rec.kind) {
    case kFlash:
        text += FormatPointAfterColon(Offset(rec.point, rec.blockOffset));
        break;
    case kStraight:
        text += FormatSegmentAfterColon(CurrentSegment(rec)) +
                " Length: " + Length(ElementRecordLength(rec));
        break;
    case kArc:
        text += FormatSegmentAfterColon(CurrentSegment(rec)) +
                " Length: " + Length(ArcLength(rec.arc)) +
                " Center: " + FormatPoint(Offset(rec.arc.centre, rec.blockOffset), " ") +
                FormatString(" Radius: %s Chord angle: %.1f degrees", Length(rec.arc.radius),
                             SweepDegrees(rec.arc));
        break;
    case kRegionKind:
        text += FormatPointAfterColon(FirstVertex(rec));
        if (rec.group && rec.group->polys != nullptr) {
            text += FormatString(" Outer: %d vertices Num holes: %d", rec.group->polys->count,
                                 HoleCount(*rec.group));
        }
        break;
    case kRoutingPath:
        text += PathText(rec);
        break;
    case kComponent:
        text += ComponentText(rec);
        break;
    default:
        // Returns instead of breaking, so the layer prefix already in text is dropped and no
        // D-code or net is appended.
        return "Undefined";
    }
    // rec.dcode is an index into the D-code table and is checked against its limit before the
    // lookup. The number printed comes from GetDCodeNumber and need not equal that index.
    if (HasDCode(rec.kind) && rec.dcode < kMaxDCodes) {
        text += FormatString(" D%d (%s)", GetDCodeNumber(rec),
                             DescribeDCode(BoardDCodes().Record(rec.dcode).shape));
    }
    if (!ElementHasNoNet(rec)) {
        text += " Net: " + FormatNetWord(rec.net);
    }
    // Even sublayers above zero are marked as scratch: 2 and 4 get the remark, while 0, 1 and 3 do
    // not.
    if (rec.sublayer > 0 && rec.sublayer % 2 == 0) {
        text += " (scratch)";
    }
    return text;
}

std::string DescribeCurrentElement(Job& job, const ELEMENT_REC& rec) {
    // Held until the function returns, because helpers below such as IsPositionClear take no job
    // argument and so cannot be told which job is meant.
    CurrentJobScope scope(job);
    std::string text;
    switch (rec.kind) {
    case kFlash:
        text = "Pad: " + FormatPoint(Offset(rec.point, rec.blockOffset), " ");
        break;
    case kStraight:
        text =
            "Trace: " + FormatBox(CurrentSegment(rec)) + " len=" + Length(ElementRecordLength(rec));
        break;
    case kArc:
        // Only the centre is moved by the block offset. Start and end are relative to the centre,
        // so they follow it unchanged.
        text = DescribeArcOrCircle(lARC{rec.arc.start, rec.arc.end,
                                        Offset(rec.arc.centre, rec.blockOffset), rec.arc.radius,
                                        rec.arc.mask});
        break;
    case kRegionKind: {
        // The polygon reported by CurrentOutlinePolygon is preferred, and the group's first
        // polygon stands in when there is none. Since the first polygon is the outer outline,
        // showing a different one means a hole. With neither present the text stays at the bare
        // word "Polygon".
        const lPOLY* outline = CurrentOutlinePolygon(rec);
        const lPOLY* shown =
            outline != nullptr ? outline : (rec.group ? rec.group->polys : nullptr);
        const bool hole = rec.group && shown != nullptr && shown != rec.group->polys;
        text = hole ? "Polygon hole" : "Polygon";
        if (shown != nullptr) {
            // For a hole the group is withheld, so the summary does not credit the hole with the
            // holes of the whole polygon.
            text += DescribePolygonSummary(*shown, hole ? nullptr : rec.group.get());
        }
        break;
    }
    case kRoutingPath:
        text = rec.routingPath ? DescribeRoutingPath(*rec.routingPath) : std::string();
        break;
    case kComponent:
        text = "Component: " + ComponentText(rec);
        break;
    case kTextBlock:
        text = "Text: " + FormatPoint(Offset(rec.point, rec.blockOffset), " ");
        break;
    default:
        break;
    }
    // The kind is tested first, so a record above the text kind does not reach the position
    // lookup.
    if (rec.kind <= kTextBlock && IsPositionClear(POSITION{rec.bank, rec.layer, rec.sublayer})) {
        text += " (scratch)";
    }
    if (HasDCode(rec.kind) && rec.dcode < kMaxDCodes) {
        text += " " + DescribeDCode(job.board.dcodes->Record(rec.dcode).shape);
    }
    if (!ElementHasNoNet(rec)) {
        text += " Net " + FormatNetWord(rec.net);
    }
    // A "?" answer is kept out of the text; other answers are appended as they are.
    if (const std::string property = CustomPropertyText(CurrentState(job), false);
        property != "?") {
        text += " " + property;
    }
    // The header is tested for null first. An empty font name is replaced by a fixed remark, so
    // the brackets are not left empty.
    if (rec.kind == kTextBlock && rec.blockHeader != nullptr) {
        text += " (" +
                (rec.blockHeader->fontName.empty() ? std::string("not a built-in font")
                                                   : rec.blockHeader->fontName) +
                ")";
    }
    return text;
}

} // namespace kv::view
