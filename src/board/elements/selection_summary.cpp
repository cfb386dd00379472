/*
 * Counts and compares the selected elements. CountSelectedByKind walks the selected bank and
 * counts by kind, noting blocks on the way, and ConfirmSelectionComposites uses those notes to ask
 * the user. SummariseSelectedRegion instead takes one region per call and builds up counts,
 * lengths and shared properties in the caller's summary. Part of its state lives in
 * Board().currentElement, so nothing else may load that element between the calls for one summary.
 */
#include "board/elements/selection_summary.hpp"

#include "board/edit/record_matching.hpp"
#include "board/elements/element_descriptor.hpp"
#include "board/routing/routing_path.hpp"
#include "foundation/containers/chains.hpp"
#include "foundation/reporting/errors.hpp"

#include <cmath>
#include <cstdlib>

namespace kv {

namespace {

constexpr std::int32_t kValidPointLimit = 1'000'000'000;

void NoteComposite(const REGION& region, SELECTION_COMPOSITES& met) {
    if (region.kind == kStepRepeat) {
        met.stepRepeat = true;
    } else {
        met.textBlocks = true;
    }
}

std::string CompositeNames(const SELECTION_COMPOSITES& met) {
    std::string names;
    if (met.stepRepeat) {
        names = "Step-and-Repeat blocks";
    }
    if (met.textBlocks) {
        names += names.empty() ? "text blocks" : ", text blocks";
    }
    return names;
}

double SegmentLength(lPOINT a, lPOINT b) {
    // Going to double before subtracting avoids integer overflow: from -2,000,000,000 to
    // 2,000,000,000 is 4,000,000,000, more than a signed 32-bit integer holds.
    return std::hypot(double(b.x) - a.x, double(b.y) - a.y);
}

void AddElementLength(std::uint8_t kind, const ELEMENT_RECORD& record, SELECTION_SUMMARY& summary) {
    switch (kind) {
    case kStraight: {
        const END_PTS& s = static_cast<const STRAIGHT_RECORD&>(record).segment;
        summary.drawLength += SegmentLength(s.start, s.end);
    } break;
    case kArc: {
        const lARC& arc = static_cast<const ARC_RECORD&>(record).arc;
        // Arc length is radius times sweep; the radius loses its sign so that a negative one does
        // not lower the sum.
        summary.drawLength += std::abs(double(arc.radius)) * arc.Sweep();
    } break;
    case kRoutingPath:
        summary.pathLength +=
            GetRoutingPathLength(static_cast<const ROUTING_PATH_RECORD&>(record).path);
        break;
    default:
        break;
    }
}

const EL_PROP_LIST& PropertiesOf(REGION& region, ELEMENT_RECORD* record) {
    // Being static, the empty list outlives the call, so a reference to it can be returned.
    static const EL_PROP_LIST none;
    const EL_PROP_LIST* list = GetRecordPropertyList(region.kind, record);
    return list != nullptr ? *list : none;
}

// The current element keeps what this one shares with those met before.
void KeepSharedWith(REGION& region, ELEMENT_RECORD* record, SELECTION_SUMMARY& summary) {
    ELEMENT_REC& current = Board().currentElement;
    // The first element sets the standard and is not compared. A later D-code index that differs
    // writes 10000: after 12, 12, 15 the index is 10000, and another 12 differs from that and
    // leaves it so.
    if (summary.elements++ == 0) {
        LoadElementRecord({&region, record}, current);
        summary.properties = PropertiesOf(region, record);
        return;
    }
    if (region.dcode != current.dcode) {
        current.dcode = 10000;
    }
    if (GetRegionLayerNumber(&region) != current.layer) {
        current.layer = 0;
    }
    if (region.kind != current.kind ||
        !SamePropertyLists(PropertiesOf(region, record), summary.properties)) {
        summary.attributesMixed = true;
    }
}

void KeepSharedFont(const REGION& block, SELECTION_SUMMARY& summary) {
    if (!block.contents) {
        return;
    }
    const std::string& font = static_cast<const TEXT_BLOCK_NODE&>(*block.contents).fontName;
    if (summary.fontName.starts_with('?')) {
        summary.fontName = font;
    } else if (summary.fontName != font) {
        // Once cleared, the name stays empty, since a further font name differs from the empty one
        // too: 4X7, 4X7, 5X7, 4X7 ends empty.
        summary.fontName.clear();
    }
}

} // namespace

void SummariseSelectedRegion(REGION& region, SELECTION_SUMMARY& summary) {
    if (region.kind == kTextBlock) {
        KeepSharedFont(region, summary);
        return;
    }
    // This test also guards the counts, which are indexed by kind below.
    if (region.kind > kComponent) {
        return;
    }
    // Counts are multiplied by the copies, 5 flashes in a block of 6 copies giving 30, while the
    // lengths and the elements field grow once per record.
    summary.counts[region.kind] +=
        CountRegionElements(region)[region.kind] * CopiesAroundRegion(&region);
    for (ELEMENT_RECORD* record = region.records; record != nullptr; record = record->next) {
        AddElementLength(region.kind, *record, summary);
        KeepSharedWith(region, record, summary);
    }
}

SELECTION_COMPOSITES CountSelectedByKind(KindCounts& counts) {
    counts.fill(0);
    SELECTION_COMPOSITES met;
    for (const LAYER_ENTRY& entry : Board().banks[kSelectedBank].entries) {
        for (const SUBLAYER* sublayer = entry.first; sublayer != nullptr;
             sublayer = sublayer->next) {
            VisitRegionsDeep(sublayer->chain, [&](REGION* region) {
                if (IsBlockKind(region->kind)) {
                    NoteComposite(*region, met);
                } else if (region->kind <= kComponent) {
                    counts[region->kind] +=
                        CountRegionElements(*region)[region->kind] * CopiesAroundRegion(region);
                }
                return true;
            });
        }
    }
    return met;
}

bool ConfirmSelectionComposites(const std::string& text) {
    KindCounts counts{};
    const SELECTION_COMPOSITES met = CountSelectedByKind(counts);
    if (!met.Any()) {
        return true;
    }
    return AskContinue(kAskYesDefault, true, "Selection contains composites ( %s ).\n%s",
                       CompositeNames(met),
                       text.empty() ? std::string("They will be ignored") : text);
}

std::uint32_t SumSixCounts(const KindCounts& counts) {
    return SumCountsByKindMask(counts, 0x3F);
}

std::uint32_t SumCountsByKindMask(const KindCounts& counts, std::uint32_t mask) {
    std::uint32_t sum = 0;
    for (std::size_t kind = 0; kind < counts.size(); ++kind) {
        // A mask of 5 has bits 0 and 2 set and so adds counts[0] and counts[2].
        if ((mask & (1U << kind)) != 0) {
            sum += counts[kind];
        }
    }
    return sum;
}

void AddElementCounts(KindCounts& counts, const KindCounts& other) {
    for (std::size_t kind = 0; kind < counts.size(); ++kind) {
        counts[kind] += other[kind];
    }
}

KindCounts CountRegionElements(const REGION& region) {
    KindCounts counts{};
    // A kind past kComponent has no slot here, so such a region gives zeros throughout.
    if (region.kind <= kComponent) {
        counts[region.kind] = static_cast<std::uint32_t>(CountListNodes(region.records));
    }
    return counts;
}

void AppendValidPoint(std::vector<lPOINT>& points, std::int32_t x, std::int32_t y) {
    // Widening to 64 bits comes first because the absolute value of the smallest 32-bit integer
    // does not fit in 32 bits. The limit itself is accepted: 1,000,000,000 stays, 1,000,000,001 is
    // dropped.
    if (std::abs(std::int64_t{x}) <= kValidPointLimit &&
        std::abs(std::int64_t{y}) <= kValidPointLimit) {
        points.push_back({x, y});
    }
}

} // namespace kv
