/*
 * Finds the straight draws that merely carry an arc's end outward along its radius, and works out
 * each such arc with its ends moved to the far points of those draws. A first pass over the chain
 * indexes the draws by D-code and end point and lists the arcs; a second pass looks up both ends
 * of each arc in that index. The result holds pointers into the chain, so the chain's records must
 * outlive it.
 */
#include "io/gerber/write/arc_joins.hpp"

#include "board/store/board_storage.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/arcs/arc.hpp"
#include "io/gerber/read/inexact_arcs.hpp"
#include "io/gerber/write/gerber_aperture_writer.hpp"
#include "io/gerber/write/gerber_writer.hpp"

#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

namespace kv {

namespace {

// The reader rounds the arc's shortened end to whole units, so a join may
// leave the radius by about a unit.
constexpr double kRadialSlack = 1.5;

using DrawEnd = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

struct CHAIN_DRAWS {
    // The straight draws of each D-code by their end points.
    std::map<DrawEnd, std::vector<const STRAIGHT_RECORD*>> draws;
    std::vector<std::pair<std::int32_t, const ARC_RECORD*>> arcs;
};

void CollectDraws(const REGION* chain, CHAIN_DRAWS& found) {
    for (const REGION* r = chain; r != nullptr; r = r->next) {
        if (r->kind == kTextBlock && r->contents != nullptr) {
            // Text block contents go into the same collection, so an arc may find its join in
            // another region or block.
            CollectDraws(r->contents->chain, found);
            continue;
        }
        const std::int32_t dcode = DCodeNumber(*r);
        for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
            if (r->kind == kStraight) {
                const auto& draw = static_cast<const STRAIGHT_RECORD&>(*e);
                for (const lPOINT p : {draw.segment.start, draw.segment.end}) {
                    // Entered under both ends, since a join may touch the arc with either its
                    // start or its end.
                    found.draws[{dcode, p.x, p.y}].push_back(&draw);
                }
            } else if (r->kind == kArc) {
                found.arcs.emplace_back(dcode, &static_cast<const ARC_RECORD&>(*e));
            }
        }
    }
}

// Whether q lies out along the radius through the arc's end p, from the
// centre c, by a join's length.
bool IsJoinEnd(lPOINT c, lPOINT p, lPOINT q) {
    const double vx = static_cast<double>(p.x) - c.x;
    const double vy = static_cast<double>(p.y) - c.y;
    const double wx = static_cast<double>(q.x) - c.x;
    const double wy = static_cast<double>(q.y) - c.y;
    const double radius = std::hypot(vx, vy);
    const double length = std::hypot(wx - vx, wy - vy);
    // The cross product over the radius is q's distance from the line through c and p. With c at
    // 0,0, p at 1000,0 and q at 1010,1 it is 1000 / 1000 = 1, within the slack; q must also lie
    // farther from the centre than p.
    return radius > 0 && std::hypot(wx, wy) > radius &&
           std::abs(vx * wy - vy * wx) / radius <= kRadialSlack && length >= kShortestArcJoin &&
           length <= kSignificantArcJoinMils * UnitsToDatabaseFactor(kUnitsMil) + kRadialSlack;
}

} // namespace

ARC_JOINS FindArcJoins(const REGION* chain, bool quadrantMode) {
    CHAIN_DRAWS found;
    CollectDraws(chain, found);
    ARC_JOINS result;
    for (const auto& [dcode, record] : found.arcs) {
        const lARC& arc = record->arc;
        if ((arc.mask & kFullCircleMask) == kFullCircleMask || arc.start == arc.end ||
            (quadrantMode && QuadrantPieceEnds(arc, false).size() != 1)) {
            continue;
        }
        // The stored arc runs clockwise; the twin bit says it was read the
        // other way.
        const bool ccw = (arc.mask & kTwinMaskBit) != 0;
        // The arc's ends are stored relative to its centre, so the centre is added to give board
        // positions.
        INEXACT_ARC given{arc.centre + (ccw ? arc.end : arc.start),
                          arc.centre + (ccw ? arc.start : arc.end), arc.centre, ccw};
        bool joined = false;
        for (lPOINT* end : {&given.start, &given.end}) {
            const auto at = found.draws.find({dcode, end->x, end->y});
            if (at == found.draws.end()) {
                continue;
            }
            for (const STRAIGHT_RECORD* draw : at->second) {
                const lPOINT far =
                    draw->segment.start == *end ? draw->segment.end : draw->segment.start;
                // A draw already taken by an earlier arc is passed over, so one join never
                // lengthens two arcs.
                if (draw->net == record->net && !result.joins.contains(draw) &&
                    IsJoinEnd(arc.centre, *end, far)) {
                    result.joins.insert(draw);
                    *end = far;
                    joined = true;
                    break;
                }
            }
        }
        // Arcs without a join get no entry.
        if (joined) {
            result.arcs.emplace(record, given);
        }
    }
    return result;
}

} // namespace kv
