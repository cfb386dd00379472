/*
 * Gives the selection tests a second opinion: a predicate for each criterion, written directly on
 * the board's records, and a count of what it accepts in bank 0. A test can look up a criterion in
 * CriterionExpectations and pass its predicate to CountAcceptedInBank0. NoEmptyRegionsOrSublayers
 * separately checks the structure of all banks.
 */
#pragma once

#include "board/dcodes/dcode_table.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "view/selection/criterion_codes.hpp"

#include <cstdlib>
#include <functional>
#include <map>

namespace kv {

// What each criterion of the selection table accepts, told by the test from
// the records themselves, and the count of bank 0's records it accepts.
using CRITERION_EXPECTATION = std::function<bool(const REGION&, const ELEMENT_RECORD&)>;

namespace criteria_expectations {

inline std::int64_t Dx(const ELEMENT_RECORD& e) {
    // The cast holds only for straight records, so callers test for kStraight before they call
    // this.
    const END_PTS& s = static_cast<const STRAIGHT_RECORD&>(e).segment;
    // Widening before the subtraction keeps coordinates far apart from overflowing: -2000000000 to
    // 2000000000 gives 4000000000.
    return std::llabs(std::int64_t{s.end.x} - s.start.x);
}
inline std::int64_t Dy(const ELEMENT_RECORD& e) {
    const END_PTS& s = static_cast<const STRAIGHT_RECORD&>(e).segment;
    return std::llabs(std::int64_t{s.end.y} - s.start.y);
}
inline bool ShapeIs(const REGION& r, std::uint8_t shape) {
    // The kind is tested first, so the D-code is not looked up for kinds beyond kArc.
    return r.kind <= kArc && Board().dcodes->Record(r.dcode).shape.kind == shape;
}
inline bool DrawsClear(const REGION& r) {
    const bool scratchLayer = (LayerDesc(GetRegionLayerNumber(&r)).cfg.state & kLayerScratch) != 0;
    // Even sublayers count as clear on an ordinary layer and odd ones on a scratch layer: sublayer
    // 2 gives true on the first and false on the second.
    return (GetRegionSublayerNumber(&r) % 2 == 0) != scratchLayer;
}

} // namespace criteria_expectations

inline std::map<int, CRITERION_EXPECTATION> CriterionExpectations() {
    using namespace criteria_expectations;
    using namespace view;
    using R = const REGION&;
    using E = const ELEMENT_RECORD&;
    return {
        {kCriterionAny, [](R, E) { return true; }},
        {kCriterionPads, [](R r, E) { return r.kind == kFlash; }},
        {kCriterionTraces, [](R r, E) { return r.kind == kStraight || r.kind == kArc; }},
        {kCriterionArcs, [](R r, E) { return r.kind == kArc; }},
        {kCriterionPolygons, [](R r, E) { return r.kind == kRegionKind; }},
        {kCriterionOrthogonals,
         [](R r, E e) {
             // Lengths are absolute, so both diagonals pass: a line from (0,0) to (5,-5) has 5 and
             // 5. A line of no length passes too.
             return r.kind == kStraight && (Dx(e) == 0 || Dy(e) == 0 || Dx(e) == Dy(e));
         }},
        {kCriterionVerticals, [](R r, E e) { return r.kind == kStraight && Dx(e) == 0; }},
        {kCriterionHorizontals, [](R r, E e) { return r.kind == kStraight && Dy(e) == 0; }},
        {kCriterion45Degree, [](R r, E e) { return r.kind == kStraight && Dx(e) == Dy(e); }},
        {kCriterionNonOrthogonals,
         [](R r, E e) {
             // The exact opposite of the orthogonal test among straight records, so each straight
             // record meets one of the two.
             return r.kind == kStraight && Dx(e) != 0 && Dy(e) != 0 && Dx(e) != Dy(e);
         }},
        {kCriterionShapeC, [](R r, E) { return ShapeIs(r, kShapeRound); }},
        {kCriterionShapeR, [](R r, E) { return ShapeIs(r, kShapeRect); }},
        {kCriterionShapeO, [](R r, E) { return ShapeIs(r, kShapeObround); }},
        {kCriterionPaintElements, [](R r, E) { return !DrawsClear(r); }},
        {kCriterionScratchElements, [](R r, E) { return DrawsClear(r); }},
    };
}

// The records of bank 0 the expectation accepts.
inline int CountAcceptedInBank0(const CRITERION_EXPECTATION& accepts) {
    int count = 0;
    // Entry 0 is left out of the count.
    for (int layer = 1; layer <= 255; ++layer) {
        const LAYER_ENTRY& entry =
            Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
        for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
            for (REGION* r = s->chain; r != nullptr; r = r->next) {
                for (ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                    // Counts records and not regions: an accepted region with four records adds 4.
                    count += accepts(*r, *e) ? 1 : 0;
                }
            }
        }
    }
    return count;
}

// No REGION without records and no SUBLAYER without REGIONs in any bank.
inline bool NoEmptyRegionsOrSublayers() {
    for (std::uint32_t bank = 0; bank < kBankCount; ++bank) {
        // Unlike the count above, this walks every entry, entry 0 included. An entry without
        // sublayers is fine.
        for (const LAYER_ENTRY& entry : Board().banks[bank].entries) {
            for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
                if (s->chain == nullptr) {
                    return false;
                }
                for (REGION* r = s->chain; r != nullptr; r = r->next) {
                    // Block kinds may have no records; any other kind without them fails the
                    // check.
                    if (!IsBlockKind(r->kind) && r->records == nullptr) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

} // namespace kv
