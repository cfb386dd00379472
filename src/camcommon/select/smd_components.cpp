/*
 * Decides whether a component is surface mounted by testing its pin centres against the pads of
 * one board side. The SMD_PADS constructor collects and indexes the pads once, and IsSmdComponent
 * then only searches that index.
 */
#include "camcommon/select/smd_components.hpp"

#include "board/elements/drill_hits.hpp"
#include "board/elements/flash_pads.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "camcommon/components/component_geometry.hpp"
#include "geometry/polygon/pad_geometry.hpp"

#include <set>

namespace kv::QXT {

namespace {

// The mask pads left after each drill hit has taken the first pad holding it.
void DropDrilledPads(CListE<SIMPLE_PAD>& pads) {
    // Both the index and the drilled set refer to the pads in this list, so it must stay unchanged
    // until the kept pads are copied out.
    SIMPLE_PAD_INDEX index;
    index.Build(pads);
    std::set<const SIMPLE_PAD*> drilled;
    for (const lPOINT hit : CollectDrillHits()) {
        index.AnyInBox(lRECT{hit.x, hit.y, hit.x, hit.y}, [&](const SIMPLE_PAD& pad) {
            // The box search only proposes candidates; the exact shape decides. Pads already taken
            // are passed over, so a second hit at the same point takes another pad holding it, if
            // there is one.
            if (drilled.contains(&pad) || !PadContainsPoint(pad, hit.x, hit.y)) {
                return false;
            }
            drilled.insert(&pad);
            return true;
        });
    }
    CListE<SIMPLE_PAD> kept;
    for (const auto* node = pads.head; node != nullptr; node = node->next) {
        if (!drilled.contains(&node->item)) {
            kept.AddTail(node->item);
        }
    }
    pads.RemoveAll();
    for (const auto* node = kept.head; node != nullptr; node = node->next) {
        pads.AddTail(node->item);
    }
}

} // namespace

SMD_PADS::SMD_PADS(int side) {
    CollectFlashPads(FindPasteLayer(side), pads_);
    if (pads_.count == 0) {
        CollectFlashPads(FindMaskLayer(side), pads_);
        if (pads_.count != 0) {
            DropDrilledPads(pads_);
        }
    }
    // Indexing waits until the drilled pads are gone. With no pads it is skipped, and
    // IsSmdComponent returns before searching.
    if (pads_.count != 0) {
        index_.Build(pads_);
    }
}

bool SMD_PADS::IsSmdComponent(const ComponentInfo& component, lPOINT offset,
                              const PackageList& packages) const {
    if (IsEmpty()) {
        return false;
    }
    // One pin centre on a pad is enough.
    for (const lPOINT centre : GetComponentPinCenters(component, packages)) {
        if (index_.FindContaining(centre + offset) != nullptr) {
            return true;
        }
    }
    return false;
}

} // namespace kv::QXT
