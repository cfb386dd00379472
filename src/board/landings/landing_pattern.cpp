/*
 * Works out how pad centres lie against the box around them: on one line, on two opposite edges,
 * on all four, or off the edges. Methods that move centres end by dropping the kept box and
 * layout, which the queries rebuild when next asked. Code that edits the public landings list
 * directly has to call CentresMoved itself, or the queries answer for the old positions.
 * Classification and splitting into sides both start from the same edge flags, so they share one
 * tolerance.
 */
#include "board/landings/landing_pattern.hpp"

#include "board/elements/flash_pads.hpp"
#include "board/store/board_storage.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/primitives/point_ops.hpp"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace kv {

namespace {

// Centres whose x differ by less than this stand in one column.
constexpr double kSortingToleranceMils = 0.005;

bool CentreLess(const LANDING& a, const LANDING& b) {
    return PointLess(a.centre, b.centre);
}

bool NearX(std::uint8_t flags) {
    return (flags & (kNearMinX | kNearMaxX)) != 0;
}

bool NearY(std::uint8_t flags) {
    return (flags & (kNearMinY | kNearMaxY)) != 0;
}

// Compares exactly, without the landing tolerance: centres one unit out of line already give a box
// with area and go through the edge tests.
bool HasArea(const lRECT& box) {
    return box.minx != box.maxx && box.miny != box.maxy;
}

// Where centres lie against the edges of their box, one centre at a time. A
// centre near an x edge and a y edge is a corner and marks nothing.
struct EDGE_TALLY {
    // Held by reference, so the box must outlive the tally; both users keep it in a local.
    const lRECT& box;
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    bool bottomTop = false;
    bool leftRight = false;

    // False for a centre off every edge.
    bool Add(lPOINT c) {
        const std::uint8_t f = EdgeFlags(c.x, c.y, box);
        // Corners are counted here on both their edges, before the early return below. In a box
        // thinner than the tolerance a centre is near both edges and counts for the minimum one
        // alone.
        if ((f & kNearMinX) != 0) {
            ++minX;
        } else if ((f & kNearMaxX) != 0) {
            ++maxX;
        }
        if ((f & kNearMinY) != 0) {
            ++minY;
        } else if ((f & kNearMaxY) != 0) {
            ++maxY;
        }
        if (NearX(f) && NearY(f)) {
            return true;
        }
        if (!NearX(f) && !NearY(f)) {
            return false;
        }
        bottomTop = bottomTop || NearY(f);
        leftRight = leftRight || NearX(f);
        return true;
    }
    // Corners set neither flag, so four pads at the corners alone give 2, not 4.
    std::int32_t Rows() const { return bottomTop && leftRight ? 4 : 2; }
};

} // namespace

std::uint8_t EdgeFlags(std::int32_t x, std::int32_t y, const lRECT& box) {
    // The difference is taken in 64 bits because two 32-bit coordinates can lie further apart than
    // 32 bits hold.
    const std::int64_t t = LandingTolerance();
    const auto near = [t](std::int32_t a, std::int32_t b) {
        return std::llabs(std::int64_t{a} - b) <= t;
    };
    const auto bit = [](bool on, std::uint8_t flag) { return on ? flag : std::uint8_t{0}; };
    return static_cast<std::uint8_t>(
        bit(near(x, box.minx), kNearMinX) | bit(near(x, box.maxx), kNearMaxX) |
        bit(near(y, box.miny), kNearMinY) | bit(near(y, box.maxy), kNearMaxY));
}

void SortLandings(std::list<LANDING>& landings) {
    landings.sort(CentreLess);
}

void LANDING_PATTERN::Clear() {
    landings.clear();
    rotations.clear();
    angle = 0;
    CentresMoved();
}

// The shape is worked out once and shared by every landing of the region. The cast to a flash is
// unchecked, so the chain must hold flash records only.
void LANDING_PATTERN::AddRegion(REGION* region) {
    const DC_SHAPE shape = LandingShapeFromDCode(RegionShape(*region), false);
    for (const ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
        landings.emplace_back(static_cast<const FLASH_RECORD*>(record)->point, shape, record);
    }
    CentresMoved();
}

void LANDING_PATTERN::CentresMoved() {
    centreBox_.reset();
    layout_.reset();
}

// The reference stays good until the next CentresMoved, which empties the optional behind it;
// callers that go on to move centres need a copy.
const lRECT& LANDING_PATTERN::CentreBox() {
    if (!centreBox_) {
        lRECT box = kEmptyRect;
        for (const LANDING& landing : landings) {
            box.IncludePoint(landing.centre.x, landing.centre.y);
        }
        centreBox_ = box;
    }
    return *centreBox_;
}

void LANDING_PATTERN::MakeRelative() {
    if (landings.empty()) {
        return;
    }
    // Copied first, because the loop's first step sets this landing's own centre to (0, 0).
    const lPOINT first = landings.front().centre;
    for (LANDING& landing : landings) {
        landing.centre = landing.centre - first;
    }
    CentresMoved();
}

void LANDING_PATTERN::Rotate(double degrees) {
    for (LANDING& landing : landings) {
        landing.Rotate(degrees);
    }
    CentresMoved();
}

// Turning back undoes the first turn: a single pad at (100, 0) yields (100, 0) for any angle, up
// to rounding, and ends with its centre at (0, 0).
lPOINT LANDING_PATTERN::Normalise(double degrees) {
    Rotate(-degrees);
    // A vector gives the index access the swapping pass needs; the stable sort leaves equal
    // centres in their list order.
    std::vector<LANDING> ordered(std::make_move_iterator(landings.begin()),
                                 std::make_move_iterator(landings.end()));
    std::stable_sort(ordered.begin(), ordered.end(), CentreLess);
    // Within one column (x closer than the tolerance) the lower centre goes
    // first, in one pass carrying a moved landing on.
    const std::int64_t tolerance = MilsToDbUnits(kSortingToleranceMils);
    // With a tolerance above 2, (0, 9), (1, 5), (2, 7) becomes 5, 9, 7 by y after the first step
    // and 5, 7, 9 after the second. Writing i + 1 on the left keeps an empty vector from wrapping
    // below zero.
    for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
        const lPOINT a = ordered[i].centre;
        const lPOINT b = ordered[i + 1].centre;
        if (std::int64_t{b.x} - a.x < tolerance && b.y < a.y) {
            std::swap(ordered[i], ordered[i + 1]);
        }
    }
    landings.assign(std::make_move_iterator(ordered.begin()),
                    std::make_move_iterator(ordered.end()));
    lPOINT origin{0, 0};
    if (!landings.empty()) {
        origin = landings.front().centre;
        origin.RotateDegrees(degrees);
    }
    MakeRelative();
    return origin;
}

void LANDING_PATTERN::SortByCentre() {
    SortLandings(landings);
    CentresMoved();
}

LANDING_LAYOUT LANDING_PATTERN::Classify() {
    if (layout_) {
        return *layout_;
    }
    const lRECT box = CentreBox();
    LANDING_LAYOUT layout;
    if (!HasArea(box)) {
        layout.rows = 1;
        // Two pads count as two facing rows of one pad, so alongX is true when one stands above
        // the other, as at (0, 0) and (0, 50). Three or more in line are one row, and alongX is
        // true when that row is horizontal.
        if (landings.size() == 2) {
            layout.sides = 2;
            layout.alongX = landings.front().centre.x == landings.back().centre.x;
        } else {
            layout.sides = 1;
            layout.alongX = box.miny == box.maxy;
        }
        layout_ = layout;
        return layout;
    }
    EDGE_TALLY tally{box};
    for (const LANDING& landing : landings) {
        if (!tally.Add(landing.centre)) {
            // Off the edges: not kept, so that a later look finds it again.
            return {0, 5, false};
        }
    }
    layout.rows = tally.Rows();
    if (layout.rows == 4) {
        layout.sides = 4;
    } else {
        // Equal counts on both pairs of edges are needed for 2. Pads at (0, 0) and (200, 0) facing
        // one at (100, 100), all beyond the tolerance, count 1 and 1 in x but 2 and 1 in y, giving
        // 4 sides in 2 rows.
        layout.sides = tally.minX == tally.maxX && tally.minY == tally.maxY ? 2 : 4;
        layout.alongX = tally.bottomTop;
    }
    layout_ = layout;
    return layout;
}

// The rows point into landings, so they hold only while the list is left alone.
std::vector<LANDING_ROW> LANDING_PATTERN::SplitIntoSides() {
    const lRECT box = CentreBox();
    if (!HasArea(box)) {
        std::vector<LANDING_ROW> rows(box.minx == box.maxx ? 3 : 1);
        for (const LANDING& landing : landings) {
            rows.back().push_back(&landing);
        }
        return rows;
    }
    enum Side : std::size_t { kBottom, kTop, kLeft, kRight };
    std::vector<LANDING_ROW> rows(4);
    std::vector<std::pair<const LANDING*, std::uint8_t>> corners;
    for (const LANDING& landing : landings) {
        const std::uint8_t f = EdgeFlags(landing.centre.x, landing.centre.y, box);
        if (NearX(f) && NearY(f)) {
            corners.emplace_back(&landing, f);
        } else if ((f & kNearMinY) != 0) {
            rows[kBottom].push_back(&landing);
        } else if ((f & kNearMaxY) != 0) {
            rows[kTop].push_back(&landing);
        } else if ((f & kNearMinX) != 0) {
            rows[kLeft].push_back(&landing);
        } else if ((f & kNearMaxX) != 0) {
            rows[kRight].push_back(&landing);
        } else {
            return {};
        }
    }
    // Corners wait until every other pad is placed, since their row depends on whether the bottom
    // has pads of its own. They therefore follow the other pads of that row. Four corners alone
    // give two on the left and two on the right.
    const bool toSides = rows[kBottom].empty();
    for (const auto& [landing, f] : corners) {
        if (toSides) {
            rows[(f & kNearMinX) != 0 ? kLeft : kRight].push_back(landing);
        } else {
            rows[(f & kNearMinY) != 0 ? kBottom : kTop].push_back(landing);
        }
    }
    return rows;
}

bool LANDING_PATTERN::RowsAlongX() {
    const LANDING_LAYOUT layout = Classify();
    if (layout.rows > 2) {
        return true;
    }
    const lRECT& box = CentreBox();
    // Without area the box decides, not the layout, whose alongX has the opposite sense for a
    // pair: pads at (0, 0) and (0, 50) have alongX true but give false here.
    return HasArea(box) ? layout.alongX : box.miny == box.maxy;
}

// The match is exact, so a point within the tolerance of the far edge but not on it gives false.
bool LANDING_PATTERN::IsOnLastRow(lPOINT p) {
    const bool alongX = Classify().alongX;
    const lRECT& box = CentreBox();
    return alongX ? p.y == box.maxy : p.x == box.maxx;
}

std::int32_t LANDING_PATTERN::SideCount() {
    return mode == kPatternPair ? 2 : Classify().sides;
}

// The first landing only supplies the diameter; the loop tests its kind along with the others.
std::int32_t LANDING_PATTERN::CommonRoundDiameter() const {
    if (landings.empty()) {
        return 0;
    }
    const std::int32_t diameter = landings.front().shape.x;
    for (const LANDING& landing : landings) {
        if (landing.shape.kind != kShapeRound || landing.shape.x != diameter) {
            return 0;
        }
    }
    return diameter;
}

std::int32_t ClassifyPoints(const std::vector<lPOINT>& points) {
    lRECT box = kEmptyRect;
    for (const lPOINT p : points) {
        box.IncludePoint(p.x, p.y);
    }
    // No points is tested by itself, so the result does not depend on what the empty box looks
    // like.
    if (points.empty() || !HasArea(box)) {
        return 1;
    }
    EDGE_TALLY tally{box};
    for (const lPOINT p : points) {
        if (!tally.Add(p)) {
            return 5;
        }
    }
    return tally.Rows();
}

} // namespace kv
