/*
 * Replaces the current polygon of an element walk by draws and flashes: its own edges, a hatched
 * fill or its skeleton. The three steps share one order: read the polygon, take the position for
 * the new elements, delete the current element with undo, then draw through a DRAW_WRITER. The
 * fill asks its questions and the skeleton is computed before the delete, so declining or failing
 * there leaves the polygon alone. EnsureFillDCode has to run before polygons are drawn by their
 * edges, because the drawing reads the table entry for outlines.
 */
#include "convert/trace_steps.hpp"

#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/undo.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "convert/current_polygon.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/format.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/polygon/hatch_lines.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/polygon/skeleton.hpp"
#include "geometry/polygon/voronoi_adapter.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv {

namespace {

constexpr int kWarnFillTooSmall = 29;
constexpr int kWarnFillNeckdowns = 30;
// The overlap of neighbouring fill lines, at most a tenth of the width.
constexpr double kFillOverlapMils = 0.5;

// Where the current element's replacements go.
POSITION ReplacementPosition() {
    // Reads the current element, so the steps call this before they delete it.
    const ELEMENT_REC& current = Board().currentElement;
    return {Board().insertBank, current.layer, current.sublayer};
}

// Draws of one D-code at one position, a REGION opened per kind as needed.
class DRAW_WRITER {
public:
    DRAW_WRITER(POSITION position, std::uint32_t dcode) : position_(position), dcode_(dcode) {}

    void Edges(const lPOLY& poly) {
        // Arcs and straights may alternate along one polygon; each change of kind goes through
        // Open, so the edges keep their order at the price of more REGIONs.
        poly.ForEachEdge([this](const lPOLY_EDGE& edge, std::int32_t) {
            if (edge.IsArc()) {
                Open(kArc);
                lARC arc;
                arc = edge;
                AddArcElement(arc);
            } else {
                Straight({edge.start, edge.end});
            }
        });
    }
    void Straight(const END_PTS& segment) {
        Open(kStraight);
        AddStraightElement(segment);
    }
    void Flash(lPOINT point) {
        Open(kFlash);
        AddFlashElement(point);
    }

private:
    void Open(std::uint8_t kind) {
        // Elements of one kind in a row share a REGION. Straight, straight, arc, straight opens
        // three: one for the first two, one for the arc, and a new one for the last, since only
        // the latest kind is remembered.
        if (kind != kind_) {
            OpenRegion(position_, kind, dcode_);
            kind_ = kind;
        }
    }

    POSITION position_;
    std::uint32_t dcode_;
    std::uint8_t kind_ = kNoKind;
};

// The first point of the outline names the place in a warning; the group must have an outline, as
// the pointer is not tested here.
std::string PlaceText(const lPOLYGROUP& group) {
    std::int32_t index = 0;
    const lPOINT first = group.polys->GetPointAndAdvance(index);
    return FormatString("Polygon at %s", FormatPointInUnits(first.x, first.y, ", ", false));
}

} // namespace

bool EnsureFillDCode(DCODE_TABLE& table, std::int32_t start) {
    // DrawGroupAsFTraces takes any other value here as a D-code ready for use, so a leftover from
    // an earlier run would be drawn with instead of a new one.
    table.polygonDCodes[1] = kNoDCode;
    return SetPolygonDCodeForWidth(table, start, 1, 0);
}

bool DrawGroupAsFTraces(const POSITION& position, DCODE_TABLE& table, std::int32_t start,
                        const lPOLYGROUP& group) {
    const lPOLY* outline = group.polys;
    if (outline == nullptr) {
        return true;
    }
    // Made at the first group with a hole and kept in the table, so later groups of the run reuse
    // it. It takes its size from the outline's D-code, and a failure returns before anything of
    // this group is drawn.
    if (outline->next != nullptr && table.polygonDCodes[1] == kNoDCode) {
        const std::uint32_t outer = table.polygonDCodes[0];
        if (!SetPolygonDCodeForWidth(table, start, 2, table.Record(outer).shape.x)) {
            return false;
        }
    }
    DRAW_WRITER outer(position, table.polygonDCodes[0]);
    outer.Edges(*outline);
    // A second writer is needed because a writer holds a single D-code; it opens REGIONs of its
    // own and none when there are no holes.
    DRAW_WRITER holes(position, table.polygonDCodes[1]);
    for (const lPOLY* hole = outline->next; hole != nullptr; hole = hole->next) {
        holes.Edges(*hole);
    }
    return true;
}

ACT_V DrawCurrentPolygonAsFTraces(DCODE_TABLE& table, std::int32_t start) {
    const lPOLYGROUP& group = CurrentPolygon().group;
    if (group.polys == nullptr) {
        return ACT_KEEP;
    }
    const POSITION position = ReplacementPosition();
    const ACT_V verdict = DeleteCurrentWithUndo();
    // The record is freed only after the step: its polygons are still there.
    return DrawGroupAsFTraces(position, table, start, group) ? verdict : ACT_ABORT;
}

ACT_V FillCurrentPolygonWithTraces(const TRACE_FILL& fill) {
    const lPOLYGROUP& group = CurrentPolygon().group;
    const int layer = Board().currentElement.layer;
    // The negative distance shrinks the group; a null result means nothing is left to fill.
    GroupListPtr shrunk = OffsetPolyGroup(group, -fill.width, false, nullptr);
    if (!shrunk) {
        return AskWarning(kWarnFillTooSmall, kAskYesDefault, fill.number, PlaceText(group), layer)
                   ? ACT_KEEP
                   : ACT_ABORT;
    }
    // More than one piece means the polygon fell apart at a narrow place, which the fill would
    // leave open.
    if (shrunk->next != nullptr &&
        !AskWarning(kWarnFillNeckdowns, kAskYesDefault, fill.number, PlaceText(group), layer)) {
        return ACT_ABORT;
    }
    // For a 10 mil trace a tenth is 1 mil, so 0.5 mil applies and lines lie 9.5 mil apart; for a 3
    // mil trace the overlap is 0.3 mil and the spacing 2.7. The division is on integers, so a
    // width below 10 database units gets no overlap.
    const std::int32_t overlap = std::min(MilsToDbUnits(kFillOverlapMils), fill.width / 10);
    const POSITION position = ReplacementPosition();
    const ACT_V verdict = DeleteCurrentWithUndo();
    DRAW_WRITER writer(position, fill.dcode);
    for (const lPOLYGROUP* piece = shrunk.get(); piece != nullptr; piece = piece->next) {
        for (const lPOLY* poly = piece->polys; poly != nullptr; poly = poly->next) {
            writer.Edges(*poly);
        }
        HatchPolyGroup(*piece, fill.width - overlap,
                       [&writer](const END_PTS& segment) { writer.Straight(segment); });
    }
    return verdict;
}

ACT_V DrawCurrentPolygonSkeleton(std::uint32_t dcode, SkeletonMethod method,
                                 std::int32_t brushWidth, bool& failed) {
    const lPOLYGROUP& group = CurrentPolygon().group;
    // Clamping comes before the cast: a negative width would otherwise turn into a huge unsigned
    // one. A width of 25 gives 12.
    const auto halfWidth = static_cast<std::uint32_t>(std::max(brushWidth, 0) / 2);
    std::vector<END_PTS> segments;
    std::vector<lPOINT> ends;
    try {
        if (method == SkeletonMethod::EndPoints) {
            ends = SkeletonEndPoints(group, halfWidth);
        } else {
            // The flag is true for Complete alone, so Backbone is the case that reaches here with
            // false.
            segments = SkeletonSegments(group, method == SkeletonMethod::Complete, halfWidth);
        }
    } catch (const VORONOI_KIT_ERROR&) {
        failed = true;
        return ACT_KEEP;
    }
    const POSITION position = ReplacementPosition();
    const ACT_V verdict = DeleteCurrentWithUndo();
    DRAW_WRITER writer(position, dcode);
    // Only one of the two lists was filled above, so one of these loops does nothing.
    for (const lPOINT point : ends) {
        writer.Flash(point);
    }
    for (const END_PTS& segment : segments) {
        // A segment without length is flashed at its point rather than drawn as a straight of zero
        // length.
        if (segment.start == segment.end) {
            writer.Flash(segment.start);
        } else {
            writer.Straight(segment);
        }
    }
    return verdict;
}

} // namespace kv
