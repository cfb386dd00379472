/*
 * Splits board elements at a rectangle's border or along a line. Both commands fill a table with
 * one action per element kind and give it to RunClip, which walks the active layers, commits the
 * result and does it all in one undo step. An action reads the current element from the board,
 * records it for undo, files the replacement pieces in pending banks and returns what the walk
 * should do with the original. The bank decides the outcome: pieces on the acted side end
 * selected, the others unselected, unless a window run with pad replacement drops the acted ones.
 * Every return that keeps an element comes before its undo record and before any piece is filed.
 */
#include "edit/clip/element_clipping.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_extent.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/outlines/area_filter.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/action_loop.hpp"
#include "board/walks/board_extents.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/working_scope.hpp"
#include "geometry/measures/clipping.hpp"
#include "geometry/measures/intersections.hpp"
#include "geometry/polygon/cut_outs.hpp"
#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/primitives/circles.hpp"
#include "geometry/primitives/segment_helpers.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace kv {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
const char* const kNoun = "element";
const char* const kVerb = "clipped";

// New pieces wait in a work bank until the commit instead of going straight into the bank they
// will end in.
std::uint32_t PendingBank(bool selected) {
    return WorkBankOf(selected ? kSelectedBank : kUnselectedBank);
}

// Compares with the whole mask, because a partial arc has some of these bits set too and a test
// for nonzero would take it for a circle.
bool IsFullCircle(const lARC& arc) {
    return (arc.mask & kFullCircleMask) == kFullCircleMask;
}

// A piece of the current element: its place, D-code and net.
ELEMENT_REC PieceOfCurrent(std::uint8_t kind) {
    const ELEMENT_REC& current = Board().currentElement;
    ELEMENT_REC piece;
    piece.kind = kind;
    piece.dcode = current.dcode;
    piece.layer = current.layer;
    piece.sublayer = current.sublayer;
    piece.net = current.net;
    return piece;
}

// The bank is passed through board state and not as an argument, so it has to be set anew before
// each add; pieces of one element go to different banks.
void AddPiece(ELEMENT_REC& piece, std::uint32_t bank) {
    Board().insertBank = static_cast<std::uint8_t>(bank);
    AddElementFromRecord(piece, true);
}

// Takes over the list. The region must be open before the polygons are added, since it carries the
// bank, layer and D-code that they go under.
void AddRegionPieces(GroupListPtr pieces, std::uint32_t dcode, std::uint32_t bank) {
    const ELEMENT_REC& current = Board().currentElement;
    OpenRegion({bank, current.layer, current.sublayer}, kRegionKind, dcode);
    AddPolygonListElements(LENT_HEAD(pieces));
}

// Returns a new group that the caller must own; callers wrap it in a GroupListPtr at once. The
// vertex count is in corners, not in words: 4 corners give 8 words and a count of 4.
lPOLYGROUP* NewPolygonGroup(const std::vector<lPOINT>& corners) {
    std::vector<std::int32_t> words;
    for (const lPOINT p : corners) {
        words.push_back(p.x);
        words.push_back(p.y);
    }
    auto* poly = new lPOLY;
    poly->SetVertexWords(words, static_cast<std::int32_t>(corners.size()));
    poly->RecomputeBBox();
    return NewPolyGroup(poly);
}

GroupListPtr RectangleGroup(const lRECT& box) {
    return GroupListPtr(NewPolygonGroup(
        {{box.minx, box.miny}, {box.maxx, box.miny}, {box.maxx, box.maxy}, {box.minx, box.maxy}}));
}

// Valid only while the current element is a region, which the action table ensures. The reference
// points into the board's own record, so the group must not be changed through it.
const lPOLYGROUP& CurrentGroup() {
    return static_cast<const REGION_RECORD*>(Board().currentDbp.element)->group;
}

// The clockwise turn from the arc's start direction to the point's.
double TurnFromStart(const lARC& arc, lPOINT relative) {
    const double turn = std::atan2(arc.start.y, arc.start.x) - std::atan2(relative.y, relative.x);
    // The difference of two atan2 results lies between minus and plus one full turn. Adding two
    // turns makes it positive, so fmod gives a value from 0 up to, but not including, a full turn.
    // From a start at (5,0), the point (0,-5) is a quarter turn and (0,5) is three quarters.
    return std::fmod(turn + 2 * kTwoPi, kTwoPi);
}

// The inverse of TurnFromStart, relative to the centre and rounded to whole units. Turns above a
// full one are fine here, since the angle only goes into cos and sin.
lPOINT PointAtTurn(const lARC& arc, double turn) {
    const double angle = std::atan2(arc.start.y, arc.start.x) - turn;
    return {static_cast<std::int32_t>(std::lround(arc.radius * std::cos(angle))),
            static_cast<std::int32_t>(std::lround(arc.radius * std::sin(angle)))};
}

// A cut of an arc: where, relative to the centre, and how far round.
struct ARC_CUT {
    lPOINT at;
    double turn;
};

// The arc clockwise from one cut to the next, with its mask.
lARC ArcBetween(const lARC& arc, lPOINT from, lPOINT to) {
    lARC piece = lARC::SetCircle(arc.centre, arc.radius);
    piece.start = from;
    piece.end = to;
    // Computed last, because the mask follows from the two ends set just before.
    piece.ComputeQuadrantMask();
    return piece;
}

// The cuts in sweep order, the arc's own ends included unless it is a full
// circle; a cut equal to the one before it is dropped.
std::vector<ARC_CUT> SortedCuts(const lARC& arc, std::vector<lPOINT> points) {
    const bool full = IsFullCircle(arc);
    const double sweep = arc.Sweep();
    std::vector<ARC_CUT> cuts;
    for (const lPOINT p : points) {
        const double turn = TurnFromStart(arc, p);
        // The test is strict at both ends since the arc's own ends are added below; a cut on one
        // of them would only repeat it. A full circle has no ends, so every point counts.
        if (full || (turn > 0 && turn < sweep)) {
            cuts.push_back({p, turn});
        }
    }
    std::sort(cuts.begin(), cuts.end(),
              [](const ARC_CUT& a, const ARC_CUT& b) { return a.turn < b.turn; });
    if (!full) {
        cuts.insert(cuts.begin(), {arc.start, 0});
        cuts.push_back({arc.end, sweep});
    }
    std::vector<ARC_CUT> kept;
    for (const ARC_CUT& cut : cuts) {
        // Comparing neighbours is enough, because equal points have equal turns and sort together.
        // A circle of radius 5 through a window corner at (3,4) from its centre yields that point
        // twice, once from each side line, and would otherwise get a piece without length.
        if (kept.empty() || !(kept.back().at == cut.at)) {
            kept.push_back(cut);
        }
    }
    return kept;
}

// Each piece of the arc between consecutive cuts, with the turn of its
// middle; a full circle closes the walk at its first cut.
template <typename Fn>
void ForEachArcPiece(const lARC& arc, const std::vector<ARC_CUT>& cuts, Fn&& fn) {
    const bool full = IsFullCircle(arc);
    const std::size_t n = cuts.size();
    // Two cuts split a full circle into 2 pieces but bound only 1 piece of an open arc. SortedCuts
    // keeps at least the start of an open arc, so n - 1 does not go below 0.
    const std::size_t pieces = full ? n : n - 1;
    for (std::size_t i = 0; i < pieces; ++i) {
        const ARC_CUT& from = cuts[i];
        const ARC_CUT& to = cuts[(i + 1) % n];
        // The piece that closes a full circle passes the start direction, so a turn is added to
        // its end. With cuts at 90 and 270 degrees, the last piece runs from 270 to 450 and its
        // middle is 360; without the addition it would be 180, on the other piece.
        const double end = i + 1 == n ? to.turn + kTwoPi : to.turn;
        fn(ArcBetween(arc, from.at, to.at), (from.turn + end) / 2);
    }
}

// The window clip of one run.
class WINDOW_CLIPPER {
public:
    WINDOW_CLIPPER(const lRECT& base, bool actInside, bool deleteActed)
        : base_(base), actInside_(actInside), deleteActed_(deleteActed) {}

    // Before a REGION's elements: the window grown by the half aperture when
    // the inside is taken, else shrunk, so that an element counts as inside
    // only when its whole aperture is.
    bool PrepareRegion(const REGION* region) {
        ELEMENT_EXTENT extent;
        const SHAPE_EXTENT half = extent.SetFromRegion(*region);
        window_ = base_;
        // For a window from 0 to 100 and a half aperture of 5, growing gives -5 to 105, so
        // elements that only reach in with their edge are taken too. Shrinking gives 5 to 95. Pad
        // replacement deletes what is inside, so it shrinks as well.
        const bool grow = actInside_ && !deleteActed_;
        window_.InflateXY(grow ? half.width : -half.width, grow ? half.height : -half.height);
        // Shrinking can turn a small window inside out: 0 to 8 with a half aperture of 5 becomes 5
        // to 3. Nothing counts as inside then, and the actions skip the geometry.
        empty_ = window_.IsInverted();
        return true;
    }

    // A flash is never split; its position alone puts the whole of it on one side.
    ACT_V Flash() {
        const lPOINT p = static_cast<const FLASH_RECORD*>(Board().currentDbp.element)->point;
        return Whole(Inside(p));
    }

    ACT_V Straight() {
        const END_PTS segment =
            static_cast<const STRAIGHT_RECORD*>(Board().currentDbp.element)->segment;
        END_PTS inner{};
        if (empty_ || !ClipSegmentToRect(segment, window_, inner) || inner.start == inner.end) {
            return Whole(Inside(segment.start));
        }
        // The clipped part may come back in either direction. It must run the way the segment
        // does: for 0 to 100 clipped to 40 to 60, a reversed part would make the outer pieces 0 to
        // 60 and 40 to 100, both covering the inside.
        if (Farther(segment.start, inner.start, inner.end)) {
            std::swap(inner.start, inner.end);
        }
        RecordUndoCurrentElement(1);
        ELEMENT_REC piece = PieceOfCurrent(kStraight);
        for (const auto& [part, inside] :
             {std::pair{END_PTS{segment.start, inner.start}, false}, std::pair{inner, true},
              std::pair{END_PTS{inner.end, segment.end}, false}}) {
            piece.segment = part;
            File(piece, inside);
        }
        return ACT_DELETE;
    }

    // The box tests settle arcs that are clearly on one side. The others are cut where their
    // circle meets the side lines, and each piece is placed by its middle: no side line is crossed
    // between two cuts, so the middle speaks for the whole piece.
    ACT_V Arc() {
        const lARC arc = static_cast<const ARC_RECORD*>(Board().currentDbp.element)->arc;
        const lRECT box = arc.BBox();
        if (empty_ || box.IsDisjoint(window_)) {
            return Whole(false);
        }
        if (box.IsInside(window_)) {
            return Whole(true);
        }
        const std::vector<ARC_CUT> cuts = SortedCuts(arc, BorderPoints(arc));
        // Fewer than two cuts leave nothing to split, as with a circle that no side line crosses;
        // the point halfway round then stands for the whole arc.
        if (cuts.size() < 2) {
            return Whole(Inside(arc.centre + PointAtTurn(arc, arc.Sweep() / 2)));
        }
        RecordUndoCurrentElement(1);
        ELEMENT_REC piece = PieceOfCurrent(kArc);
        ForEachArcPiece(arc, cuts, [&](const lARC& part, double middle) {
            piece.arc = part;
            File(piece, Inside(arc.centre + PointAtTurn(arc, middle)));
        });
        return ACT_DELETE;
    }

    // Splits a region into the part within the window and the rest. Both are computed before
    // anything is filed, and each may consist of several polygons.
    ACT_V Region() {
        const lPOLYGROUP& group = CurrentGroup();
        const lRECT box = PolyGroupListBBox(&group);
        if (empty_ || box.IsDisjoint(window_)) {
            return Whole(false);
        }
        if (box.IsInside(window_)) {
            return Whole(true);
        }
        const GroupListPtr rectangle = RectangleGroup(window_);
        GroupListPtr inner = IntersectGroups(group, *rectangle);
        if (IsPolyGroupListEmpty(inner.get())) {
            return Whole(Inside(group.polys->PointOf(0)));
        }
        // The subtraction works in place, so it gets a copy; the original group still belongs to
        // the board and is needed for the undo record.
        GroupListPtr outer = CopyPolyGroupList(&group);
        SubtractPolygonList(outer, rectangle.get());
        RecordUndoCurrentElement(1);
        const std::uint32_t dcode = Board().currentElement.dcode;
        FileRegions(std::move(inner), dcode, true);
        FileRegions(std::move(outer), dcode, false);
        return ACT_DELETE;
    }

private:
    lRECT base_;
    lRECT window_ = kEmptyRect;
    bool empty_ = true;
    bool actInside_;
    bool deleteActed_;

    bool Inside(lPOINT p) const { return !empty_ && window_.ContainsPoint(p); }

    // Used to orient a clipped segment: of two points on it, the one nearer to the start has to
    // come first.
    static bool Farther(lPOINT from, lPOINT a, lPOINT b) {
        return from.DistanceToD(a.x, a.y) > from.DistanceToD(b.x, b.y);
    }

    // Treats an element that needs no split. On the side not acted on it stays as it is, in its
    // own bank; on the other it is deleted or filed again as selected.
    ACT_V Whole(bool inside) const {
        if (inside != actInside_) {
            return ACT_KEEP;
        }
        if (deleteActed_) {
            return ACT_UNDO_DELETE;
        }
        // Re-filed elements come back from the commit as new ones: the undo
        // needs the original to put back.
        RecordUndoCurrentElement(1);
        Board().insertBank = static_cast<std::uint8_t>(PendingBank(true));
        return ACT_CHANGED;
    }

    // actInside_ picks which side the command acts on, so the same geometry serves both settings.
    bool Acted(bool inside) const { return inside == actInside_; }

    // Leaves out acted pieces when they are to be deleted; since the original goes as well, not
    // filing a piece is what removes it.
    void File(ELEMENT_REC& piece, bool inside) const {
        if (!(Acted(inside) && deleteActed_)) {
            AddPiece(piece, PendingBank(Acted(inside)));
        }
    }

    void FileRegions(GroupListPtr pieces, std::uint32_t dcode, bool inside) const {
        if (!(Acted(inside) && deleteActed_)) {
            AddRegionPieces(std::move(pieces), dcode, PendingBank(Acted(inside)));
        }
    }

    // Where the arc's circle meets the lines of the window's sides, relative
    // to its centre.
    std::vector<lPOINT> BorderPoints(const lARC& arc) const {
        std::vector<lPOINT> points;
        const double r = arc.radius;
        const auto across = [&](std::int64_t d, bool vertical) {
            // A side line that misses or just touches the circle does not divide it. Returning
            // here also keeps the root below from a negative number and ensures that d fits 32
            // bits.
            if (std::fabs(static_cast<double>(d)) >= r) {
                return;
            }
            // Half the chord, by Pythagoras: radius 5 and a side 3 from the centre give 4, so the
            // points are (3,4) and (3,-4) for a vertical side.
            const auto h = static_cast<std::int32_t>(
                std::lround(std::sqrt(r * r - static_cast<double>(d * d))));
            const auto dd = static_cast<std::int32_t>(d);
            for (const std::int32_t s : {h, -h}) {
                points.push_back(vertical ? lPOINT{dd, s} : lPOINT{s, dd});
            }
        };
        // The differences are taken in 64 bits because two 32-bit coordinates can be further apart
        // than 32 bits hold. The lines run on past the window's corners, so neighbouring pieces
        // may lie on the same side.
        across(std::int64_t{window_.minx} - arc.centre.x, true);
        across(std::int64_t{window_.maxx} - arc.centre.x, true);
        across(std::int64_t{window_.miny} - arc.centre.y, false);
        across(std::int64_t{window_.maxy} - arc.centre.y, false);
        return points;
    }
};

// The two sides of a cutting line within a box about a region: the box's
// corners on each side with the points where the line's carrier crosses the
// box, in the box's order.
std::pair<std::vector<lPOINT>, std::vector<lPOINT>> HalfBoxes(const lRECT& box,
                                                              const END_PTS& line) {
    const double dx = static_cast<double>(std::int64_t{line.end.x} - line.start.x);
    const double dy = static_cast<double>(std::int64_t{line.end.y} - line.start.y);
    // A cross product: positive on one side of the carrier, negative on the other, 0 on it. Its
    // size grows evenly with the distance from the line, which lets the crossing be interpolated
    // below.
    const auto side = [&](lPOINT p) {
        return dx * static_cast<double>(std::int64_t{p.y} - line.start.y) -
               dy * static_cast<double>(std::int64_t{p.x} - line.start.x);
    };
    const std::array<lPOINT, 4> corners = box.Corners(true);
    std::pair<std::vector<lPOINT>, std::vector<lPOINT>> halves;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const lPOINT a = corners[i];
        const lPOINT b = corners[(i + 1) % corners.size()];
        const double sa = side(a);
        const double sb = side(b);
        (sa >= 0 ? halves.first : halves.second).push_back(a);
        if ((sa > 0 && sb < 0) || (sa < 0 && sb > 0)) {
            // For a box from 0 to 10 and a line upward at x = 4 that is 20 long, the lower corners
            // give 80 and -120, so t is 0.4 and the crossing is (4,0). The signs differ strictly,
            // so the divisor is not 0.
            const double t = sa / (sa - sb);
            const lPOINT p{static_cast<std::int32_t>(std::lround(a.x + t * (double(b.x) - a.x))),
                           static_cast<std::int32_t>(std::lround(a.y + t * (double(b.y) - a.y)))};
            halves.first.push_back(p);
            halves.second.push_back(p);
        } else if (sa == 0) {
            // A corner exactly on the line went to the first half above and belongs to the second
            // too, or that half would lack a corner.
            halves.second.push_back(a);
        }
    }
    return halves;
}

// The line cut of one run.
class LINE_CUTTER {
public:
    explicit LINE_CUTTER(const END_PTS& line) : line_(line), box_(lRECT::FromCorners(line)) {}

    // Spares a region's elements the exact tests when the region's extent does not meet the line's
    // box. The box is compared with itself to find out whether it has any area.
    bool PrepareRegion(const REGION* region) const {
        return GetRegionExtent(region, true, false).OverlapsArea(box_) ||
               // A line along an axis has a box without area; any meeting counts.
               (!box_.OverlapsArea(box_) && !GetRegionExtent(region, true, false).IsDisjoint(box_));
    }

    ACT_V Straight() const {
        const END_PTS segment =
            static_cast<const STRAIGHT_RECORD*>(Board().currentDbp.element)->segment;
        if (!SegmentsIntersect(segment, line_)) {
            return ACT_KEEP;
        }
        const lPOINT p = IntersectSegments(segment, line_);
        // A crossing that falls on an end of the segment would give a piece without length, so the
        // segment stays whole.
        if (!HasPoint(p) || p == segment.start || p == segment.end) {
            return ACT_KEEP;
        }
        RecordUndoCurrentElement(1);
        ELEMENT_REC piece = PieceOfCurrent(kStraight);
        piece.segment = {segment.start, p};
        AddPiece(piece, PendingBank(false));
        piece.segment = {p, segment.end};
        AddPiece(piece, PendingBank(true));
        return ACT_DELETE;
    }

    ACT_V Arc() const {
        const lARC arc = static_cast<const ARC_RECORD*>(Board().currentDbp.element)->arc;
        if (arc.BBox().IsDisjoint(box_)) {
            return ACT_KEEP;
        }
        const END_PTS crossings =
            IntersectSegmentLineCircle(line_, lCIRCLE{arc.centre, static_cast<double>(arc.radius)});
        std::vector<lPOINT> points;
        for (const lPOINT p : {crossings.start, crossings.end}) {
            const lPOINT relative = p - arc.centre;
            // The intersection is rounded to whole units, so it may lie slightly off the line; a
            // distance of 1 is allowed for that. The last tests drop the arc's own ends and a
            // second crossing equal to the first.
            if (HasPoint(p) && IsPointNearSegment(line_, p, 1) &&
                (IsFullCircle(arc) || arc.SpansPointAngle(p.x, p.y)) && !(relative == arc.start) &&
                !(relative == arc.end) && (points.empty() || !(points.front() == relative))) {
                points.push_back(relative);
            }
        }
        // One cut divides an open arc in two, but a circle opened at one point is still a single
        // piece, so that takes two.
        if (points.empty() || (points.size() == 1 && IsFullCircle(arc))) {
            return ACT_KEEP;
        }
        const std::vector<ARC_CUT> cuts = SortedCuts(arc, points);
        RecordUndoCurrentElement(1);
        ELEMENT_REC piece = PieceOfCurrent(kArc);
        // Each cut leads to the other side of the line, so the bank alternates. An arc crossed
        // twice gives an unselected, a selected and again an unselected piece; the part at the
        // arc's start is the unselected one.
        bool selected = false;
        ForEachArcPiece(arc, cuts, [&](const lARC& part, double) {
            piece.arc = part;
            AddPiece(piece, PendingBank(selected));
            selected = !selected;
        });
        return ACT_DELETE;
    }

    // The pieces of the region on the first side end unselected, those on
    // the second selected. Every piece is kept, however many the line makes.
    ACT_V Region() const {
        const lPOLYGROUP& group = CurrentGroup();
        lRECT box = PolyGroupListBBox(&group);
        // A line that begins or ends within the region does not go all the way through it, so the
        // region is left alone.
        if (box.IsDisjoint(box_) || PolyGroupListContainsPoint(&group, line_.start) ||
            PolyGroupListContainsPoint(&group, line_.end)) {
            return ACT_KEEP;
        }
        // Grows the box by half of ten mils, rounded up, so that the halves' outer edges keep
        // clear of the region's outline and only the shared edge along the line cuts it.
        box.Inflate(static_cast<std::int32_t>((std::lround(10 * UnitsPerMil()) + 1) / 2));
        const auto [first, second] = HalfBoxes(box, line_);
        // Fewer than three corners do not make a polygon; that happens when the line's carrier
        // leaves the whole box on one side.
        if (first.size() < 3 || second.size() < 3) {
            return ACT_KEEP;
        }
        const GroupListPtr firstHalf(NewPolygonGroup(first));
        const GroupListPtr secondHalf(NewPolygonGroup(second));
        GroupListPtr firstPieces = IntersectGroups(group, *firstHalf);
        GroupListPtr secondPieces = IntersectGroups(group, *secondHalf);
        // If either side is empty, the line does not divide the region, and it is kept before any
        // undo record is made.
        if (IsPolyGroupListEmpty(firstPieces.get()) || IsPolyGroupListEmpty(secondPieces.get())) {
            return ACT_KEEP;
        }
        RecordUndoCurrentElement(1);
        AddRegionPieces(std::move(firstPieces), 0, PendingBank(false));
        AddRegionPieces(std::move(secondPieces), 0, PendingBank(true));
        return ACT_DELETE;
    }

private:
    END_PTS line_;
    lRECT box_;
};

// Where a search for the pad's D-code starts when none was generated yet.
constexpr std::int32_t kFirstPadDCode = 10;

// A rectangular flash the window's size at its centre on the current layer,
// its D-code found or made on the grid of one mil.
void AddWindowPad(const lRECT& window) {
    DCODE_TABLE& table = *Board().dcodes;
    const DC_SHAPE shape =
        MakeShape(kShapeRect, window.maxx - window.minx, window.maxy - window.miny);
    // Numbering goes on from the last D-code generated, so that pads made in later runs follow on
    // from it.
    const std::int32_t start =
        table.lastGenerated == kNoDCode
            ? kFirstPadDCode
            : static_cast<std::int32_t>(table.Record(table.lastGenerated).number);
    const std::uint32_t dcode =
        DCodeForShape(table, shape, kGenEqualAnyUnused, start, 0,
                      static_cast<std::int32_t>(std::lround(UnitsPerMil())), false);
    // No D-code could be had for this shape, so the run ends without a pad.
    if (dcode == kNoDCode) {
        return;
    }
    ELEMENT_REC pad;
    pad.kind = kFlash;
    pad.dcode = dcode;
    pad.layer = CurrentLayer();
    pad.sublayer = -1;
    pad.point = window.Centre();
    AddPiece(pad, PendingBank(false));
    // The walk's own commit has already been made when this runs, so the pad needs one of its own.
    CommitNewElements(true, false);
}

// Puts the window selection's side back however the run ends.
class AreaSenseScope {
public:
    AreaSenseScope() : saved_(AreaSense()) {}
    ~AreaSenseScope() { SetAreaSense(saved_); }
    AreaSenseScope(const AreaSenseScope&) = delete;
    AreaSenseScope& operator=(const AreaSenseScope&) = delete;

private:
    std::uint8_t saved_;
};

// The walk, its commit and then, in the same step, what follows a run that
// clipped something.
template <typename Prepare, typename After>
int RunClip(bool deselectFirst, const KIND_ACTION_TABLE& table, Prepare prepare, After after) {
    // Stays -1 if an exception ends the run before the commit, which lets callers tell a failure
    // from a run that changed nothing.
    int count = -1;
    RunGuarded([&] {
        const CWorkingScope working("Clipping", false, false);
        EditCommandScope command;
        command.Run([&] {
            if (deselectFirst) {
                DeselectAll();
            }
            // Reset after the deselection, so that only changes made by the walk are counted.
            Board().changeCount = 0;
            ComputeActiveLayerRange();
            const ActionRegionFilterScope filter(prepare);
            const bool walked = ForEachActiveLayer(table);
            count = FinishEditCommand(walked, kNoun, kVerb);
            if (count > 0) {
                // Runs inside the command, so whatever it adds is undone together with the
                // clipping.
                after();
            }
            return walked;
        });
    });
    return count;
}

} // namespace

int ClipElementsAtWindow(const WINDOW_CLIP& clip) {
    lRECT base = clip.window;
    // The corners may come in any order; the shrinking test and the pad's width and height need
    // the smaller coordinates first.
    base.Normalize();
    // The pad replacement acts on the inside; the user's side comes back
    // when the run ends.
    const AreaSenseScope side;
    if (clip.replaceWithPad) {
        SetAreaSense(1);
    }
    // Reads the side after the pad replacement may have set it, so the order of these steps
    // matters. The actions below hold references to the clipper, which lives until RunClip
    // returns.
    WINDOW_CLIPPER clipper(base, AreaSense() != 0, clip.replaceWithPad);
    KIND_ACTION_TABLE table{};
    table[kFlash] = [&clipper] { return clipper.Flash(); };
    table[kStraight] = [&clipper] { return clipper.Straight(); };
    table[kArc] = [&clipper] { return clipper.Arc(); };
    if (clip.clipRegions) {
        table[kRegionKind] = [&clipper] { return clipper.Region(); };
    }
    return RunClip(
        clip.deselectFirst, table,
        [&clipper](REGION* region) { return clipper.PrepareRegion(region); },
        [&] {
            if (clip.replaceWithPad) {
                // Uses the window as given, not the one fitted to a region's aperture, so the pad
                // covers the whole area chosen.
                AddWindowPad(base);
            }
        });
}

// Flashes have no entry in the table, so they are never cut. The selection that exists beforehand
// is kept, and nothing follows the commit.
int CutElementsAlongLine(const END_PTS& line) {
    const LINE_CUTTER cutter(line);
    KIND_ACTION_TABLE table{};
    table[kStraight] = [&cutter] { return cutter.Straight(); };
    table[kArc] = [&cutter] { return cutter.Arc(); };
    table[kRegionKind] = [&cutter] { return cutter.Region(); };
    return RunClip(
        false, table, [&cutter](REGION* region) { return cutter.PrepareRegion(region); }, [] {});
}

} // namespace kv
