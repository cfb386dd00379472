/*
 * Measures the narrow gaps of one selected pad pattern and applies the same correction to that
 * pattern wherever it repeats in its layer. EnforceMinPadSpacing collects the model and picks one
 * of two paths: pads in rows go through SpacingStrips and AddStrips, round pads of one size go
 * through ShrinkRoundPads. Both paths measure the model first and throw when no gap is too narrow,
 * before they touch a bank. Both then let FindMatches place the result at each match, put it into
 * a region of kNewUnselectedBank and merge that into kUnselectedBank, whose merge count becomes
 * the result.
 */
#include "edit/pads/pad_spacing.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/landings/landing_tree.hpp"
#include "board/store/board_database.hpp"
#include "board/store/document_services.hpp"
#include "edit/pads/pad_patterns.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/records/poly_group.hpp"

#include <algorithm>
#include <map>
#include <numbers>

namespace kv {

namespace {

// How far a strip reaches beyond the pads of its gap.
constexpr std::int32_t kStripOverhang = 60;
// Sub-layer codes of OpenRegion: the next scratch or paint level.
constexpr std::int32_t kNextScratchLevel = -2;
constexpr std::int32_t kNextPaintLevel = -1;

// Lets a point serve as a map key, so pads lying on the same centre share one entry.
struct PointOrder {
    bool operator()(lPOINT a, lPOINT b) const { return PointLess(a, b); }
};

// Turning two opposite corners is enough only for multiples of a quarter turn; at other angles the
// result would not bound the turned box. A turn can swap which corner is the lower one, so the box
// is built anew from both.
lRECT TurnedBox(const lRECT& box, double radians) {
    lPOINT a{box.minx, box.miny};
    lPOINT b{box.maxx, box.maxy};
    a.RotateRadians(radians);
    b.RotateRadians(radians);
    return lRECT::FromCorners({a, b});
}

// FindSpacingStrips compares each box only with the next one, so the boxes must be in this order
// before it runs.
void SortByLeftEdge(std::vector<lRECT>& boxes) {
    std::stable_sort(boxes.begin(), boxes.end(),
                     [](const lRECT& a, const lRECT& b) { return a.minx < b.minx; });
}

[[noreturn]] void ThrowSpacedApart(std::int32_t spacing) {
    ThrowError("All pads are spaced apart by more than %s", FormatLengthDouble(spacing));
}

// Gathers the strips of all rows in the model's own frame. The first two entries of SplitIntoSides
// are measured along x and the later ones along y. The returned list is never empty, because
// finding no narrow gap throws.
std::vector<lRECT> SpacingStrips(LANDING_PATTERN& model, std::int32_t spacing) {
    std::vector<LANDING_ROW> rows = model.SplitIntoSides();
    std::vector<lRECT> strips;
    for (std::size_t r = 0; r < rows.size() && r < 2; ++r) {
        std::vector<lRECT> boxes = RowPadBoxes(rows[r]);
        SortByLeftEdge(boxes);
        FindSpacingStrips(spacing, boxes, strips);
    }
    // Columns are measured along y: turned a quarter turn, then back.
    constexpr double kQuarter = std::numbers::pi / 2;
    for (std::size_t r = 2; r < rows.size(); ++r) {
        std::vector<lRECT> boxes = RowPadBoxes(rows[r]);
        for (lRECT& box : boxes) {
            box = TurnedBox(box, kQuarter);
        }
        SortByLeftEdge(boxes);
        // Kept apart from the strips of the rows, since only these lie in the turned frame and
        // must be turned back.
        std::vector<lRECT> turned;
        FindSpacingStrips(spacing, boxes, turned);
        for (const lRECT& strip : turned) {
            strips.push_back(TurnedBox(strip, -kQuarter));
        }
    }
    if (strips.empty()) {
        ThrowSpacedApart(spacing);
    }
    return strips;
}

// The strips are computed before the selection is cleared, so the throw for pads that are wide
// enough apart leaves the selection as it was.
int AddStrips(LANDING_PATTERN& model, const MODEL_PLACE& place, std::int32_t spacing) {
    const std::vector<lRECT> strips = SpacingStrips(model, spacing);
    SetAllSelected(false);
    OpenRegion({kNewUnselectedBank, place.layer, kNextScratchLevel}, kRegionKind, 0);
    FindMatches(
        model, place.layer,
        [&strips](lPOINT p, double angle) {
            // The match point is given in the pattern's unturned frame, so the strip is shifted
            // first and the turn then carries the shift along. The other order would put it in the
            // wrong place for any match that is turned.
            for (const lRECT& strip : strips) {
                lPOLY rect(strip);
                rect.Translate(p);
                rect.Rotate(angle);
                AddRegionElement(new lPOLYGROUP(std::move(rect)));
            }
        },
        kMatchKeep);
    const int n = MergeBanks(kUnselectedBank, kNewUnselectedBank, true, true);
    ShowCountMessage(n, "correction", "added", false);
    return n;
}

int ShrinkRoundPads(LANDING_PATTERN& model, const MODEL_PLACE& place, std::int32_t spacing,
                    std::int32_t diameter) {
    // The centre distance at which two circles of this diameter have exactly the spacing between
    // their edges.
    const std::int32_t reach = spacing + diameter;
    LANDING_TREE tree;
    BuildLandingTree(tree, model.landings);
    std::map<lPOINT, std::int32_t, PointOrder> deficits;
    for (const LANDING& m : model.landings) {
        // The square also takes in pads near its corners that are farther away than the reach; the
        // deficit test below drops them.
        const lRECT box{m.centre.x - reach, m.centre.y - reach, m.centre.x + reach,
                        m.centre.y + reach};
        LandingTreeForEachInBox(tree, box, [&](const LANDING& other) {
            const std::int64_t d = m.centre.DistanceTo(other.centre.x, other.centre.y);
            const std::int64_t deficit = reach - d;
            // A distance of zero is the pad itself or another on the same centre, which no
            // shrinking could separate.
            if (d == 0 || deficit <= 0) {
                return;
            }
            // Both pads lose the whole deficit from their diameter, which is half of it from each
            // radius, so together they open the gap by the deficit. With diameter 50, spacing 10
            // and centres 54 apart, the reach is 60 and the deficit 6; both pads become 44 and the
            // gap is 54 - 44 = 10.
            for (const lPOINT at : {m.centre, other.centre}) {
                // A new entry starts at zero, and the largest deficit wins when a pad has several
                // close neighbours.
                std::int32_t& worst = deficits[at];
                worst = std::max(worst, static_cast<std::int32_t>(deficit));
            }
        });
    }
    if (deficits.empty()) {
        ThrowSpacedApart(spacing);
    }
    // A pad that would have to shrink to nothing is refused before anything
    // changes.
    for (const auto& [at, deficit] : deficits) {
        if (deficit >= diameter) {
            // The deficits are keyed by model coordinates, so the point is turned and shifted to
            // its board position for the message.
            lPOINT board = at;
            board.RotateDegrees(place.angle);
            board = board + place.reference;
            ThrowError("The pad at %s is too close to another pad for a spacing of %s",
                       FormatXYText(board.x, board.y), FormatLengthDouble(spacing));
        }
    }
    std::vector<lPOLY> circles;
    // Pads without a deficit get a circle of the full diameter, so the set covers the whole
    // pattern and not just the shrunken pads.
    for (const LANDING& m : model.landings) {
        const auto found = deficits.find(m.centre);
        const std::int32_t reduced = diameter - (found == deficits.end() ? 0 : found->second);
        circles.emplace_back(m.centre.x, m.centre.y, reduced);
    }
    // Holds the copies of all matches until the search has ended; only then is the region opened
    // and filled.
    std::vector<lPOLY> placed;
    FindMatches(
        model, place.layer,
        [&](lPOINT p, double angle) {
            for (const lPOLY& circle : circles) {
                lPOLY copy(circle);
                copy.Translate(p);
                copy.Rotate(angle);
                placed.push_back(std::move(copy));
            }
        },
        kMatchReplace);
    OpenRegion({kNewUnselectedBank, place.layer, kNextPaintLevel}, kRegionKind, 0);
    for (lPOLY& circle : placed) {
        AddRegionElement(new lPOLYGROUP(std::move(circle)));
    }
    const int n = MergeBanks(kUnselectedBank, kNewUnselectedBank, true, true);
    ShowCountMessage(n, "correction", "made", false);
    return n;
}

} // namespace

std::vector<lRECT> RowPadBoxes(const LANDING_ROW& row) {
    std::vector<lRECT> boxes;
    boxes.reserve(row.size());
    for (const LANDING* landing : row) {
        boxes.push_back(landing->PlacedBox());
    }
    return boxes;
}

// Appends to the strips and keeps what is already there. The spacing must not be negative, as it
// is compared as an unsigned number. Fewer than two boxes give nothing.
void FindSpacingStrips(std::int32_t spacing, const std::vector<lRECT>& boxes,
                       std::vector<lRECT>& strips) {
    for (std::size_t i = 0; i + 1 < boxes.size(); ++i) {
        const lRECT& a = boxes[i];
        const lRECT& b = boxes[i + 1];
        const END_PTS gap = a.GapSegment(b);
        if (gap.start.DistanceTo(gap.end.x, gap.end.y) >= static_cast<std::uint32_t>(spacing)) {
            continue;
        }
        // Half the spacing is rounded up, so an odd spacing gives a strip one unit wider. For
        // edges at 100 and 104 and a spacing of 10, the middle is 102 and the strip runs from 97
        // to 107, cutting into both pads.
        const std::int32_t mid = (a.maxx + b.minx) / 2;
        const std::int32_t half = (spacing + 1) / 2;
        strips.push_back({mid - half, std::min(a.miny, b.miny) - kStripOverhang, mid + half,
                          std::max(a.maxy, b.maxy) + kStripOverhang});
    }
}

// The whole edit runs inside the command, and the count is used only when the command reports
// success.
int EnforceMinPadSpacing(std::int32_t spacing) {
    const CBusyScope busy(1);
    int n = 0;
    EditCommandScope command;
    const bool done = command.Run([&] {
        LANDING_PATTERN model(kPatternGeneral);
        const MODEL_PLACE place = CollectModelPads(model);
        const std::size_t rows = model.SplitIntoSides().size();
        const std::int32_t diameter = model.CommonRoundDiameter();
        if (rows == 0 && diameter == 0) {
            ThrowError("Selection pads are not C of same diameter");
        }
        // Without rows the diameter is known to be nonzero here, because the check above threw
        // otherwise. A single row of equal round pads is shrunk too, while round pads in two or
        // more rows get strips.
        const bool round = rows == 0 || (rows == 1 && diameter != 0);
        n = round ? ShrinkRoundPads(model, place, spacing, diameter)
                  : AddStrips(model, place, spacing);
        DocumentService().NotifyJobChanged(false, true);
        return true;
    });
    return done ? n : -1;
}

} // namespace kv
