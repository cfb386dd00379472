/*
 * Decides whether an element matches the selection criteria in the job's current state.
 * ElementMatchesCriterion applies the net restriction, then the properties, then the criterion
 * code, and stops at the first failure. MatchesCriterionCode tests a code alone, without those
 * restrictions. Shape tests go through ReferenceDCodeRecord, whose null result makes them fail for
 * kinds without a D-code.
 */
#include "view/selection/selection_criteria.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "view/selection/criterion_codes.hpp"
#include "view/selection/current_state.hpp"

#include <cstdlib>

namespace kv::view {

namespace {

// The shape kinds of the "Shape" criteria, in code order from Shape C.
constexpr std::uint8_t kShapeOfCriterion[] = {
    kShapeRound,   kShapeSquare,  kShapeRect,   kShapeObround, kShapeRoundRect,
    kShapeDiamond, kShapeThermal, kShapeTarget, kShapeOctagon, kShapeTool,
    kShapeCustom,  kShapePolygon, kShapeEmpty,
};

// The kind must be checked before the cast, which is valid only for a straight record. The result
// points into that record and is not a copy.
const END_PTS* StraightSegment(const CRITERION_SUBJECT& subject) {
    if (subject.element.region->kind != kStraight || subject.element.element == nullptr) {
        return nullptr;
    }
    return &static_cast<const STRAIGHT_RECORD*>(subject.element.element)->segment;
}

// dx and dy of a straight draw, formed in 64 bits.
struct DRAW_DELTA {
    // Both fields hold magnitudes, so the direction of the draw is lost.
    std::int64_t dx = 0;
    std::int64_t dy = 0;
};

// Widening one operand before subtracting avoids 32-bit overflow: from -2000000000 to 2000000000
// the difference is 4000000000.
DRAW_DELTA DeltaOf(const END_PTS& segment) {
    return {std::llabs(std::int64_t{segment.end.x} - segment.start.x),
            std::llabs(std::int64_t{segment.end.y} - segment.start.y)};
}

// Arcs fail here, as do elements without a record. A draw of zero length has dx and dy of 0, so it
// matches verticals, horizontals, 45 degree and orthogonals alike. The default branch serves the
// non-orthogonals, so a new draw code needs its own case.
bool DrawMatches(int code, const CRITERION_SUBJECT& subject) {
    const END_PTS* segment = StraightSegment(subject);
    if (segment == nullptr) {
        return false;
    }
    const DRAW_DELTA d = DeltaOf(*segment);
    switch (code) {
    case kCriterionOrthogonals:
        return IsOrthogonalDraw(*segment);
    case kCriterionVerticals:
        return d.dx == 0;
    case kCriterionHorizontals:
        return d.dy == 0;
    case kCriterion45Degree:
        return d.dx == d.dy;
    default:
        return !IsOrthogonalDraw(*segment);
    }
}

bool NetFlashMatches(const DBP& element, bool endpoint) {
    if (element.region->kind != kFlash) {
        return false;
    }
    const std::int32_t net = ElementNetWord(element);
    // The lowest bit of the net word tells endpoint from midpoint. A flash without a net matches
    // neither criterion.
    return HasNet(net) && ((net & 0x01) != 0) == endpoint;
}

bool InvalidPolygon(const DBP& element) {
    if (element.region->kind != kRegionKind || element.element == nullptr) {
        return false;
    }
    return GroupSelfIntersects(static_cast<const REGION_RECORD*>(element.element)->group, 0);
}

// A type 3 tool on a flash matches both the plated and the via-hole criterion, because the plated
// test takes types 0 and 3. Only the via-hole test also requires a flash.
bool DrillShapeMatches(int code, const REGION& region) {
    const DIX_DESC* record = ReferenceDCodeRecord(region);
    if (record == nullptr || record->shape.VisibleKind() != kShapeTool) {
        return false;
    }
    switch (code) {
    case kCriterionPlatedN:
        return IsToolShapeType0or3(record->shape);
    case kCriterionNonPlatedN:
        return IsToolShapeType1(record->shape);
    default:
        return region.kind == kFlash && IsToolShapeType3(record->shape);
    }
}

// A net word keeps its number above the low six bits and its flags in them. Normally only the
// numbers are compared: a wanted 321 is number 5 with flag 1, and 320 passes as well. With number
// -2 only the flags count, so -127 (number -2, flag 1) accepts any word with that bit set, 321
// included.
bool NetRestrictionPasses(const CURRENT_STATE& state, std::int32_t net) {
    constexpr std::int32_t kFlagBits = 0x3F;
    constexpr std::int32_t kFlagsOnlyNumber = -2;
    const std::int32_t wanted = state.net >> 6;
    if (wanted != kFlagsOnlyNumber) {
        return (net >> 6) == wanted;
    }
    const std::int32_t flags = state.net & kFlagBits;
    return (net & flags) == flags;
}

bool CarriesProperty(const EL_PROP_LIST* list, const EL_PROP& property) {
    return list != nullptr &&
           FindElProp(*list, [&](const EL_PROP& p) { return p.Matches(property); }) != nullptr;
}

// A custom property that is set decides alone, and the list is not consulted. Otherwise a list of
// none or one entry restricts nothing; from two entries on, the element must carry every one, the
// first included. A kind or element without a property list fails any restriction in force.
bool PropertyRestrictionPasses(const CURRENT_STATE& state, const DBP& element) {
    const EL_PROP_LIST* list = element.element != nullptr
                                   ? GetRecordPropertyList(element.region->kind, element.element)
                                   : nullptr;
    if (state.customProperty.set) {
        return CarriesProperty(list, state.customProperty.property);
    }
    if (state.properties.size() <= 1) {
        return true;
    }
    for (const EL_PROP& property : state.properties) {
        if (!CarriesProperty(list, property)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool ElementMatchesCriterion(Job& job, const CRITERION_SUBJECT& subject) {
    const CURRENT_STATE& state = CurrentState(job);
    if (!state.anyNet && !NetRestrictionPasses(state, ElementNetWord(subject.element))) {
        return false;
    }
    if (!state.anyCustomProperty && !PropertyRestrictionPasses(state, subject.element)) {
        return false;
    }
    return MatchesCriterionCode(GetCriterionCode(state), subject);
}

// Step-and-repeat REGIONs are refused before the D-code filter is asked.
bool RegionPassesCriteria(Job& job, const REGION& region) {
    return region.kind != kStepRepeat && PassesDCodeFilter(job, region);
}

// The kind is checked before the record is read, so kinds above kComponent give kNoNet, the same
// answer as a record without a net word.
std::int32_t ElementNetWord(const DBP& element) {
    if (element.element == nullptr || element.region->kind > kComponent) {
        return kNoNet;
    }
    const std::int32_t* net = GetRecordNetWord(element.region->kind, element.element);
    return net != nullptr ? *net : kNoNet;
}

// Depends on the numeric order of the kinds: a new kind placed at or below kArc would count as
// having a D-code.
bool KindHasDCode(std::uint8_t kind) {
    return kind <= kArc || kind == kTextBlock;
}

// Diagonals at 45 degrees count as orthogonal: a draw from 0,0 to 30,-30 has dx and dy of 30 and
// passes, while one to 30,20 does not.
bool IsOrthogonalDraw(const END_PTS& segment) {
    const DRAW_DELTA d = DeltaOf(segment);
    return d.dx == 0 || d.dy == 0 || d.dx == d.dy;
}

int ReferenceDCodeNumber(const REGION& region) {
    if (region.kind == kRoutingPath) {
        return static_cast<int>(region.dcode);
    }
    const DIX_DESC* record = ReferenceDCodeRecord(region);
    return record != nullptr ? static_cast<int>(record->number) : 0;
}

// The REGION's dcode field is an index into the table, not the D-code's number, which stands in
// the record. Kind, index and table are checked before the lookup. The record still belongs to the
// table, so callers must not keep or free it as their own.
const DIX_DESC* ReferenceDCodeRecord(const REGION& region) {
    if (!KindHasDCode(region.kind) || region.dcode >= kMaxDCodes || !Board().dcodes) {
        return nullptr;
    }
    return &Board().dcodes->Record(region.dcode);
}

// Compares the stored kind, while DrillShapeMatches asks for VisibleKind.
bool ReferenceHasDCodeKind(const REGION& region, std::uint8_t kind) {
    const DIX_DESC* record = ReferenceDCodeRecord(region);
    return record != nullptr && record->shape.kind == kind;
}

// The two flags cancel out: an element draws clear when just one of its sublayer and its layer is
// scratch. A scratch sublayer on a scratch layer therefore counts as paint.
bool ElementDrawsClear(const REGION& region) {
    const bool scratchLayer =
        (LayerDesc(GetRegionLayerNumber(&region)).cfg.state & kLayerScratch) != 0;
    return IsRegionInScratchSublayer(&region) != scratchLayer;
}

bool MatchesCriterionCode(int code, const CRITERION_SUBJECT& subject) {
    const REGION& region = *subject.element.region;
    const std::uint8_t kind = region.kind;
    switch (code) {
    case kCriterionAny:
        return true;
    case kCriterionPads:
        return kind == kFlash;
    case kCriterionTraces:
        return kind == kStraight || kind == kArc;
    case kCriterionArcs:
        return kind == kArc;
    case kCriterionPolygons:
        return kind == kRegionKind;
    case kCriterionOrthogonals:
    case kCriterionVerticals:
    case kCriterionHorizontals:
    case kCriterion45Degree:
    case kCriterionNonOrthogonals:
        return DrawMatches(code, subject);
    case kCriterionInvalidPolygons:
        return InvalidPolygon(subject.element);
    case kCriterionText:
        // The answer comes from the subject's flag, not its kind, so the caller must set it for
        // elements found inside a text block.
        return subject.insideTextBlock;
    case kCriterionRoutingPaths:
        return kind == kRoutingPath;
    case kCriterionNetMidpoints:
    case kCriterionNetEndpoints:
        return NetFlashMatches(subject.element, code == kCriterionNetEndpoints);
    case kCriterionScratchElements:
        return ElementDrawsClear(region);
    case kCriterionPaintElements:
        return !ElementDrawsClear(region);
    case kCriterionPlatedN:
    case kCriterionNonPlatedN:
    case kCriterionViaHoles:
        return DrillShapeMatches(code, region);
    case kCriterionComponents:
        return kind == kComponent;
    case kCriterionOpenPaths:
    case kCriterionClosedPaths:
    case kCriterionNoLeadIn:
        // The open flag and lead-in belong to the routing-path model, which
        // the store does not carry yet: no path matches these.
        return false;
    default:
        // The shape codes must be consecutive and in the order of kShapeOfCriterion, since the
        // offset is the index: kCriterionShapeC + 2 gives kShapeRect. A code added to this range
        // needs an entry in the table at the same place.
        if (code >= kCriterionShapeC && code <= kCriterionShapeUnknown) {
            return ReferenceHasDCodeKind(region, kShapeOfCriterion[code - kCriterionShapeC]);
        }
        return false;
    }
}

// Gives a bit mask coarser than the criterion: arcs and verticals both yield just the trace bit,
// so an element of an allowed kind must still be matched. Codes not tied to one group, such as the
// shapes, allow all three bits, 0x13.
std::uint8_t CriterionPickKinds(int code) {
    constexpr std::uint8_t kPads = 0x01;
    constexpr std::uint8_t kTraces = 0x02;
    constexpr std::uint8_t kAreas = 0x10;
    switch (code) {
    case kCriterionPads:
        return kPads;
    case kCriterionTraces:
    case kCriterionArcs:
    case kCriterionOrthogonals:
    case kCriterionVerticals:
    case kCriterionHorizontals:
    case kCriterion45Degree:
    case kCriterionNonOrthogonals:
        return kTraces;
    case kCriterionPolygons:
    case kCriterionInvalidPolygons:
        return kAreas;
    default:
        return kPads | kTraces | kAreas;
    }
}

} // namespace kv::view
