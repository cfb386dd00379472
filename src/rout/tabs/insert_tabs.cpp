/*
 * Cuts tabs out of a routing path and files what is left as new paths, with optional perforation
 * holes across each tab. CutTabs works on copies and either yields a complete result or a refusal;
 * InsertTabs writes to the board only after it has succeeded. Tab centres and distances are
 * measured on the tool-centre (compensated) path, but the cut is made in the programmed path, so
 * points are carried from one to the other again and again. A vertex index is good only for the
 * polygon it was taken from and has to be found anew after each cut.
 */
#include "rout/tabs/insert_tabs.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/elements/current_element_scope.hpp"
#include "board/elements/element_adding.hpp"
#include "board/routing/routing_compensation.hpp"
#include "board/routing/routing_path.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/polygon/polygon_split.hpp"
#include "io/gerber/read/tool_dcodes.hpp"
#include "rout/frame/path_command.hpp"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>

namespace kv {

namespace {

// Pieces are simplified and their flat arcs made chords within this.
constexpr double kPieceToleranceMils = 2;
// A remembered tab centre lies on a finished piece within this.
constexpr std::uint32_t kOnPieceReach = 2;
constexpr int kCornerCount = 4;

TAB_END Nearest(const lPOLY& poly, lPOINT p) {
    const BOUNDARY_POINT b = poly.NearestBoundaryPoint(p.x, p.y);
    return {b.point, b.index};
}

// Walks along the outline from a known place; the empty result means that the walk ran out of the
// polygon, which callers treat as a tab that does not fit.
std::optional<TAB_END> Along(const lPOLY& poly, TAB_END from, double distance, bool forward) {
    const OUTLINE_POSITION at =
        poly.PointAtDistanceFrom(distance, from.point.x, from.point.y, from.index, forward, 0);
    if (at.point == kNoPoint) {
        return std::nullopt;
    }
    return TAB_END{at.point, at.index};
}

lPOLY OpenPolygon(lPOLY_EDGE_LIST& list) {
    list.open = 1;
    return lPOLY(list, false);
}

// The tab's two ends on the programmed path, from its centre on the
// tool-centre path; none when either lies beyond an end or the tab is longer
// than the path.
struct TAB_ENDS {
    TAB_END ahead;
    TAB_END behind;
};
// Half the gap is stepped off both ways on the tool-centre path, then each end is dropped onto the
// nearest point of the programmed path. The indices returned therefore belong to path.path, as
// CutPathAtTab needs, and not to the compensated polygon.
std::optional<TAB_ENDS> TabEnds(const ROUTING_PATH& path, TAB_END centre, double half) {
    const lPOLY& compensated = GetCompensatedPath(path);
    const std::optional<TAB_END> ahead = Along(compensated, centre, half, true);
    const std::optional<TAB_END> behind = Along(compensated, centre, half, false);
    if (!ahead || !behind) {
        return std::nullopt;
    }
    return TAB_ENDS{Nearest(path.path, ahead->point), Nearest(path.path, behind->point)};
}

// The corners of the tool-centre path's box from the lower left round in
// the path's own sense.
std::array<lPOINT, kCornerCount> BoxCorners(const ROUTING_PATH& path) {
    const lRECT box = GetCompensatedPath(path).box;
    // Orientation 1 climbs the left side first, the other sense follows the bottom. The order
    // matters because CutTabs finishes the piece before each tab: a corner taken against the
    // direction of travel would lie in a piece already put aside.
    if (path.path.ComputeOrientation() == 1) {
        return {{{box.minx, box.miny},
                 {box.minx, box.maxy},
                 {box.maxx, box.maxy},
                 {box.maxx, box.miny}}};
    }
    return {
        {{box.minx, box.miny}, {box.maxx, box.miny}, {box.maxx, box.maxy}, {box.minx, box.maxy}}};
}

// Compares the larger of the two axis distances, so the reach is a square: with reach 150, an
// offset of 150 by 150 still counts as within. Widening to 64 bits before subtracting keeps far
// apart coordinates from overflowing.
bool WithinBoxDistance(lPOINT a, lPOINT b, double reach) {
    const std::int64_t dx = std::llabs(std::int64_t{a.x} - b.x);
    const std::int64_t dy = std::llabs(std::int64_t{a.y} - b.y);
    return std::max(dx, dy) <= RoundToInt(reach);
}

// Where placing starts; none (with the refusal shown) when a click carried
// along an axis meets no edge.
std::optional<lPOINT> StartingPoint(lPOINT click, const ROUTING_PATH& path,
                                    const TAB_SETTINGS& tabs, double spacing, double half) {
    switch (tabs.type) {
    case kTabsByNumber:
    case kTabsByDistance:
        // An open path starts half a gap short of one spacing so that the end pieces come out as
        // long as the others. On a straight path of 900 with gap 100 and count 5, PlanTabs gives
        // spacing 200 and 4 tabs; the first centre is at 200 - 50 = 150, and all five pieces are
        // 100 long.
        if (path.path.IsOpen()) {
            const std::optional<TAB_END> first =
                Along(path.path, {path.path.PointOf(0), 0}, spacing - half, true);
            if (first) {
                return first->point;
            }
            break;
        }
        // A closed path has no end to measure from, so the click serves as it is; CutTabs moves it
        // to the nearest point of the tool-centre path.
        return click;
    case kTabsAtCorners:
        return BoxCorners(path)[0];
    default:
        if (tabs.placement == kTabNearest) {
            return click;
        }
        if (const BOUNDARY_POINT on =
                path.path.NearestAxisAlignedBoundaryPoint(tabs.placement, click.x, click.y);
            on.point != kNoPoint) {
            return on.point;
        }
        break;
    }
    ErrorBox("Can't insert tabs");
    return std::nullopt;
}

// Perforations need a set-up tool and a compensated path; the refusal shown.
bool PerforationsPossible(const ROUTING_PATH& path, const PERFORATION_SETTINGS& perf) {
    if (perf.generate == 0) {
        return true;
    }
    // The index test has to come first, since the tool number is cast to unsigned and used to look
    // up the table.
    if (!IsToolIndex(perf.tool) ||
        GetNCTool(BoardTools(), static_cast<std::uint32_t>(perf.tool)).type == kToolUndefined) {
        ErrorBox("Tool T%d to be used for perforations is not setup.\nPlease use \"Setup/Tool "
                 "Codes\" to map it",
                 perf.tool);
        return false;
    }
    if (GetCompensation(path) == kCompensationNone) {
        ErrorBox("Perforations can only be done on compensated paths");
        return false;
    }
    return true;
}

void RefuseTabCount(int count) {
    if (count < 2) {
        ErrorBox("Can't insert tab");
    } else {
        ErrorBox("Can't insert %d tabs", count);
    }
}

// Tab centres that fall on a finished piece cut it too; the pieces this
// makes are looked at in their turn.
void CutPiecesAtCentres(const ROUTING_PATH& source, const std::vector<TAB_END>& centres,
                        double half, std::vector<lPOLY>& pieces) {
    // Goes by index because the vector grows and loses elements inside the loop, which would
    // invalidate iterators and references.
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        // An open polygon of one edge cannot hold a tab.
        if (pieces[k].count <= 2) {
            continue;
        }
        ROUTING_PATH piece = source;
        ReplaceRoutingPathPolygon(piece, pieces[k]);
        const lPOLY& compensated = GetCompensatedPath(piece);
        for (const TAB_END& centre : centres) {
            if (compensated.DistanceToBoundary(centre.point.x, centre.point.y) > kOnPieceReach) {
                continue;
            }
            // The index stored with the centre belongs to an earlier polygon, so only its point is
            // used and is located afresh on this piece. A tab that would run past an end of the
            // piece leaves the piece whole.
            const std::optional<TAB_ENDS> ends =
                TabEnds(piece, Nearest(compensated, centre.point), half);
            if (!ends) {
                continue;
            }
            // The cut reads the copy in piece, not pieces[k], because CutPathAtTab appends to the
            // same vector and may move its elements. It appends the part before the tab and
            // returns the part after.
            lPOLY rest = CutPathAtTab(piece.path, ends->ahead, ends->behind, kTabSingle, pieces);
            pieces.push_back(std::move(rest));
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(k));
            // The next piece has slid into slot k, so the index steps back before the loop
            // advances it. At k = 0 the unsigned value wraps round and the increment brings it
            // back to 0.
            --k;
            break;
        }
    }
}

// The distance of a point of the polygon from its first vertex along it.
double DistanceFromStart(const lPOLY& poly, TAB_END at) {
    return poly.LengthAlong(poly.PointOf(0), 0, at.point, at.index,
                            std::numeric_limits<double>::infinity());
}

lPOINT PointAtDistanceFromStart(const lPOLY& poly, double distance, double perimeter) {
    // On a closed polygon distances may run past the first vertex: with perimeter 1000, a distance
    // of 1150 is the point at 150. GeneratePerforations relies on this for a tab that spans that
    // vertex.
    if (!poly.IsOpen()) {
        distance = std::fmod(distance, perimeter);
    } else if (distance > perimeter) {
        return kNoPoint;
    }
    const lPOINT first = poly.PointOf(0);
    // An open row's far end is a point of it too.
    const double around = poly.IsOpen() ? perimeter + 1 : perimeter;
    return poly.PointAtDistanceFrom(distance, first.x, first.y, 0, true, around).point;
}

} // namespace

lPOLY CutPathAtTab(const lPOLY& path, TAB_END ahead, TAB_END behind, int type,
                   std::vector<lPOLY>& pieces) {
    // The two edges the tab ends on are copied and trimmed: the one ahead now starts at the tab's
    // end, the one behind now stops at it. The whole edges between are added unchanged.
    lPOLY_EDGE aheadPart = path.GetEdgeUnnormalized(ahead.index);
    aheadPart.SetEndPoint(0, ahead.point);
    lPOLY_EDGE behindPart = path.GetEdgeUnnormalized(behind.index);
    behindPart.SetEndPoint(1, behind.point);
    // One open polygon runs from the ahead end round to the behind end. In a square with edges 0
    // to 3, with behind on edge 0 and ahead on edge 1, it holds the tail of edge 1, edges 2 and 3,
    // and the head of edge 0.
    if (!path.IsOpen()) {
        lPOLY_EDGE_LIST rest;
        rest.AddEdge(aheadPart);
        AppendEdgeRange(path.NextVertex(ahead.index), behind.index, rest, path);
        rest.AddEdge(behindPart);
        return OpenPolygon(rest);
    }
    lPOLY_EDGE_LIST before;
    AppendEdgeRange(0, behind.index, before, path);
    before.AddEdge(behindPart);
    lPOLY_EDGE_LIST after;
    after.AddEdge(aheadPart);
    AppendEdgeRange(path.NextVertex(ahead.index), path.LastVertex(), after, path);
    // The backward series looks for its next centre behind this tab, so the part before stays in
    // work and the part after is finished.
    const bool backward = type == kTabSeriesBackward;
    pieces.push_back(OpenPolygon(backward ? after : before));
    return OpenPolygon(backward ? before : after);
}

void GeneratePerforations(const ROUTING_PATH& path, TAB_END behind, TAB_END ahead,
                          const PERFORATION_SETTINGS& perf, std::vector<lPOINT>& holes) {
    const std::int32_t drill =
        GetNCTool(BoardTools(), static_cast<std::uint32_t>(perf.tool)).diameter;
    // Half the drill puts the edge of the hole on the path when the offset is 0; a drill of 40
    // with offset 10 gives a row 30 beside the path.
    const std::int32_t h =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(drill) / 2) + perf.offset;
    // The row runs left of the direction of travel; the path itself when that
    // offset leaves nothing.
    const std::unique_ptr<lPOLY> offsetRow = CompensatePath(path.path, -h, false);
    const lPOLY& row = offsetRow != nullptr && offsetRow->count >= 2 ? *offsetRow : path.path;
    const double perimeter = row.Perimeter();
    double first = DistanceFromStart(row, Nearest(row, behind.point));
    double last = DistanceFromStart(row, Nearest(row, ahead.point));
    // The tab spans the first vertex of a closed row. With perimeter 1000, behind at 950 and ahead
    // at 50, last becomes 1050 and the length 100 instead of -900.
    if (!row.IsOpen() && last < first) {
        last += perimeter;
    }
    const double router = GetToolDiameter(path);
    if (h > 0 && h < router) {
        // The row enters the round end the router leaves at each tab end.
        const double radius = router / 2;
        // Half the chord that the row cuts from the router's circle. With a router of 100 and h =
        // 20 the legs are 30 and 40 to a radius of 50, so the row is shortened by 40 at each end,
        // where the material is already gone.
        const double into = RightTriangleLegD(radius, radius - h);
        first += into;
        last -= into;
    }
    const double length = last - first;
    // On a short tab the two round ends can use up the whole row, which then gets no holes.
    if (!(length > 0)) {
        return;
    }
    for (const double at : PerforationPositions(length, drill, 10.0 * ResolutionFactor(), perf)) {
        const lPOINT p = PointAtDistanceFromStart(row, first + at, perimeter);
        if (p != kNoPoint) {
            holes.push_back(p);
        }
    }
}

TAB_CUT CutTabs(lPOINT click, const ROUTING_PATH& path, const TAB_SETTINGS& tabs,
                const PERFORATION_SETTINGS& perf) {
    TAB_CUT cut;
    if (!PerforationsPossible(path, perf)) {
        return cut;
    }
    // The router's centre has to stop one radius short of the tab on both sides. A tool of 100 and
    // a tab length of 50 need a gap of 150 in the path to leave 50 standing.
    const double gap = static_cast<double>(GetToolDiameter(path)) + tabs.length;
    const double half = gap / 2;
    const TAB_PLAN plan = PlanTabs(tabs, path.path.Perimeter(), gap, path.path.IsOpen());
    if (plan.Refused()) {
        if (!plan.refusal.empty()) {
            ErrorBox("%s", plan.refusal.c_str());
        }
        return cut;
    }
    const int n = plan.count;
    std::optional<lPOINT> start = StartingPoint(click, path, tabs, plan.spacing, half);
    if (!start) {
        return cut;
    }
    lPOINT s = *start;
    // Taken from the untouched path, because the box of the working copy can shrink as tabs are
    // cut from it.
    const std::array<lPOINT, kCornerCount> corners = BoxCorners(path);
    ROUTING_PATH t = path;
    std::vector<TAB_END> centres{Nearest(GetCompensatedPath(t), s)};
    int placed = 0;
    bool done = false;
    while (!done) {
        const TAB_END q = centres.back();
        // A tab that does not fit leaves the loop with done still false, which discards the tabs
        // cut before it as well.
        const std::optional<TAB_ENDS> ends = TabEnds(t, q, half);
        if (!ends) {
            break;
        }
        // What remains is kept apart from t for now: the perforations use end indices of the uncut
        // polygon, and the step to the next centre starts at q, which lies in the stretch just
        // removed.
        lPOLY rest = CutPathAtTab(t.path, ends->ahead, ends->behind, tabs.type, cut.pieces);
        if (perf.generate != 0) {
            GeneratePerforations(t, ends->behind, ends->ahead, perf, cut.holes);
        }
        ++placed;
        if (tabs.type == kTabsAtCorners) {
            // A corner within a tab gap of this one has its tab already.
            while (placed < n &&
                   WithinBoxDistance(corners[static_cast<std::size_t>(placed)], s, gap)) {
                ++placed;
            }
            if (placed < n) {
                s = corners[static_cast<std::size_t>(placed)];
            }
        } else if (placed < n) {
            const std::optional<TAB_END> next =
                Along(GetCompensatedPath(t), q, plan.spacing, tabs.type != kTabSeriesBackward);
            if (!next) {
                break;
            }
            s = next->point;
        }
        if (placed >= n) {
            // The last remainder is a piece too. Before CutPiecesAtCentres, n cuts of a closed
            // path thus give n pieces, the first one having only opened it, and n cuts of an open
            // path give n + 1.
            cut.pieces.push_back(std::move(rest));
            done = true;
            break;
        }
        ReplaceRoutingPathPolygon(t, rest);
        centres.push_back(Nearest(GetCompensatedPath(t), s));
    }
    // All or nothing: count is still -1 here, and InsertTabs takes that as the refusal.
    if (!done) {
        RefuseTabCount(n);
        cut.pieces.clear();
        cut.holes.clear();
        return cut;
    }
    CutPiecesAtCentres(t, centres, half, cut.pieces);
    cut.count = n;
    return cut;
}

int InsertTabs(lPOINT click, const ROUTING_PATH& path, const POSITION& at, const TAB_SETTINGS& tabs,
               const PERFORATION_SETTINGS& perf) {
    TAB_CUT cut = CutTabs(click, path, tabs, perf);
    if (cut.count < 0) {
        return -1;
    }
    std::uint32_t holeDCode = 0;
    if (!cut.holes.empty()) {
        // Before anything is filed, so that a full D-code table changes nothing.
        if (FindOrAddMatchingDCode(
                GetNCTool(BoardTools(), static_cast<std::uint32_t>(perf.tool))) == nullptr) {
            RefuseTabCount(cut.count);
            return -1;
        }
        // The lookup leaves the matching D-code current, so its index is read at once, before
        // other calls can change it.
        holeDCode = BoardDCodes().currentIndex;
    }
    const auto tolerance = static_cast<std::uint32_t>(MilsToDbUnits(kPieceToleranceMils));
    REGION* region = OpenRegion(at, kRoutingPath, path.tool);
    for (lPOLY& piece : cut.pieces) {
        if (piece.count < 2) {
            continue;
        }
        auto* record = new ROUTING_PATH_RECORD;
        // The whole source is copied first and then only its polygon exchanged, so the piece keeps
        // the tool and the other settings of the path.
        record->path = path;
        ReplaceRoutingPathPolygon(record->path, piece);
        SimplifyRoutingPath(record->path, tolerance);
        FlattenRoutingPathArcs(record->path, tolerance);
        AddRecordToRegion(region, record);
    }
    if (!cut.holes.empty()) {
        // AddFlashElement is given no region, so the flash region has to be opened after the path
        // records are added and just before the holes.
        OpenRegion(at, kFlash, holeDCode);
        for (const lPOINT hole : cut.holes) {
            AddFlashElement(hole);
        }
    }
    return cut.count;
}

int InsertTabsAtSelectedCorners(const TAB_SETTINGS& tabs, const PERFORATION_SETTINGS& perf) {
    TAB_SETTINGS corners = tabs;
    corners.type = kTabsAtCorners;
    PERFORATION_SETTINGS holes = perf;
    // PerforationPositions returns nothing for fewer than two holes, so a smaller setting would
    // leave the tabs unperforated.
    holes.holes = std::max(holes.holes, 2);
    return RunPathCommand(
        [&] {
            const SaveCurrentElement saved(Board());
            const ROUTING_PATH path = CurrentRoutingPath();
            POSITION at = GetRegionPosition(Board().currentDbp.region);
            at.bank = Board().insertBank;
            // The click is a dummy, since the corner type starts from the box and ignores it. The
            // source path is deleted only when its pieces were filed; a refusal keeps it.
            return InsertTabs({0, 0}, path, at, corners, holes) > 0 ? ACT_UNDO_DELETE : ACT_KEEP;
        },
        "changed");
}

} // namespace kv
