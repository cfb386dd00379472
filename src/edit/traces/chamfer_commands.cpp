/*
 * Connects the chamfer geometry to the stored board. The layer's straight traces are read out as
 * records, their bare end points go to the geometry, and the rail indices that come back pick the
 * records to replace. The commit then swaps the old elements for the new path inside one
 * replacement call.
 */
#include "edit/traces/chamfer_commands.hpp"

#include "board/elements/element_adding.hpp"
#include "board/store/board_storage.hpp"
#include "edit/traces/trace_replacement.hpp"

namespace kv {

namespace {

// The new straight takes its properties from the record it is modelled on; just its ends differ.
void AddLeg(const ELEMENT_REC& like, const END_PTS& segment) {
    if (segment.start == segment.end) {
        return;
    }
    ELEMENT_REC leg = ElementLike(like, kStraight);
    leg.segment = segment;
    AddElementFromRecord(leg, true);
}

} // namespace

std::vector<ELEMENT_REC> LayerStraightTraces(std::int32_t layer) {
    std::vector<ELEMENT_REC> traces;
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        for (const SUBLAYER* s = BankLayerEntry(bank, layer).first; s != nullptr; s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                // Regions of another kind start at null and are passed over, which keeps the cast
                // to STRAIGHT_RECORD below valid.
                for (const ELEMENT_RECORD* e = r->kind == kStraight ? r->records : nullptr;
                     e != nullptr; e = e->next) {
                    ELEMENT_REC& rec = traces.emplace_back();
                    rec.kind = kStraight;
                    rec.dcode = r->dcode;
                    rec.bank = bank;
                    rec.layer = layer;
                    rec.sublayer = s->number;
                    rec.segment = static_cast<const STRAIGHT_RECORD*>(e)->segment;
                }
            }
        }
    }
    return traces;
}

// Keeps the order, so ends[i] belongs to traces[i] and an index found in one list is good in the
// other.
std::vector<END_PTS> TraceEnds(const std::vector<ELEMENT_REC>& traces) {
    std::vector<END_PTS> ends;
    ends.reserve(traces.size());
    for (const ELEMENT_REC& t : traces) {
        ends.push_back(t.segment);
    }
    return ends;
}

// Rail A and rail B must both be given, as the callback dereferences them; the chamfer may be
// null.
bool CommitChamfer(const CHAMFER_RECORDS& records, const CHAMFER_POINTS& points) {
    std::vector<const ELEMENT_REC*> old;
    for (const ELEMENT_REC* rec : {records.railA, records.railB, records.chamfer}) {
        if (rec != nullptr) {
            old.push_back(rec);
        }
    }
    return ReplaceStoredElements(old, [&] {
        AddLeg(*records.railA, {points.farA, points.p1});
        AddLeg(*records.railB, {points.p2, points.farB});
        const ELEMENT_REC& like = records.chamfer != nullptr ? *records.chamfer : *records.railA;
        if (points.arc) {
            ELEMENT_REC arc = ElementLike(like, kArc);
            arc.arc = *points.arc;
            AddElementFromRecord(arc, true);
        } else {
            // When p1 equals p2, as for a deleted chamfer, this adds nothing and the two rails
            // meet at that point.
            AddLeg(like, {points.p1, points.p2});
        }
    });
}

} // namespace kv
