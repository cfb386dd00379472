/*
 * Selects and deselects elements at a point. Selection is membership in a bank, so a change
 * relinks records or whole REGIONs between banks. A pick fills the job's picked element and
 * returns a candidate; the move then puts that element, or its outermost block, into a pending
 * bank, and CommitPendingSelection finishes the change. The net selection uses its pick only to
 * learn the net and leaves the moving to SelectInArea.
 */
#include "view/selection/point_selection.hpp"

#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_descriptor.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/numbers/number_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "geometry/primitives/rotation.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/render/element_walker.hpp"
#include "view/selection/area_selection.hpp"
#include "view/selection/current_state.hpp"
#include "view/selection/element_picking.hpp"
#include "view/selection/pick_state.hpp"
#include "view/selection/selection_criteria.hpp"
#include "view/selection/selection_job_state.hpp"
#include "view/selection/selection_moves.hpp"
#include "view/selection/selection_texts.hpp"

#include <vector>

namespace kv::view {

namespace {

// Unlinks the REGION from its sub-layer and links it at the head of the
// sub-layer with the same number in the same layer of the bank.
void MoveRegionToBank(REGION& region, std::uint32_t bank) {
    auto& from = static_cast<SUBLAYER&>(*region.owner);
    const int layer = GetSublayerLayerNumber(&from);
    for (REGION** link = &from.chain; *link != nullptr; link = &(*link)->next) {
        if (*link == &region) {
            *link = region.next;
            break;
        }
    }
    // The source sub-layer stays linked even when this empties it. Callers prune it afterwards, so
    // a walk over the sub-layers can go on past it.
    LinkRegionAtHead(*FindOrAddSublayer(BankLayerEntry(bank, layer), from.number), &region);
    RaiseBankTopLayer({bank, layer, from.number});
}

// Finds the link that points at the record, so that the head and the middle of the chain are
// handled alike, then tidies the REGION left behind: freed when its last record has gone, else
// given a new box from the records that remain.
void MoveRecordToBank(const DBP& element, std::uint32_t bank) {
    REGION& region = *element.region;
    for (ELEMENT_RECORD** link = &region.records; *link != nullptr; link = &(*link)->next) {
        if (*link == element.element) {
            RelinkRecord(link, region, *OpenDestinationRegion(region, bank));
            break;
        }
    }
    // Taken before the clean-up, which may free the REGION that holds the owner pointer.
    auto& sublayer = static_cast<SUBLAYER&>(*region.owner);
    if (region.records == nullptr) {
        FreeEmptyRegions(sublayer);
    } else {
        RecomputeRegionBox(region);
    }
}

// An arc's centre here is what MidPoint gives for a copy of it; other kinds are loaded into an
// element record first.
lPOINT ElementCentre(const DBP& element) {
    if (element.region->kind == kArc) {
        lARC arc = static_cast<const ARC_RECORD*>(element.element)->arc;
        return arc.MidPoint();
    }
    ELEMENT_REC rec;
    LoadElementRecord(element, rec, false);
    return ElementRecordCenter(rec);
}

std::string CoordinateText(std::int32_t value) {
    return FormatNumberTrimmed(value / UnitsPerDisplayUnit(), DisplayDecimals());
}

} // namespace

std::optional<PICK_CANDIDATE> PickForSelection(Job& job, int mode, lPOINT point, unsigned walkMode,
                                               bool traceEnds, const PICK_HOOK& hook) {
    ELEMENT_REC& picked = PickedElement(job);
    // Copied before the deselecting below, which clears the picked element; ChooseCandidate needs
    // the earlier pick to cycle past it.
    const ELEMENT_REC previous = CopyOfElementRecord(picked);
    if (mode == 0) {
        SetAllSelected(false);
    }
    // Mode -1 searches the selected bank, 0 and 1 the unselected one. For mode 0 the elements just
    // deselected can thus be picked again.
    const std::uint32_t bank = mode < 0 ? kSelectedBank : kUnselectedBank;
    PICK_REQUEST request =
        GeneralPickRequest(job, point, kNoPickDistance, bank, traceEnds, walkMode);
    // An empty hook must not overwrite the one GeneralPickRequest may have put in the request.
    if (hook) {
        request.hook = hook;
    }
    CollectPickCandidates(request);
    const std::optional<PICK_CANDIDATE> chosen = ChooseCandidate(picked, &previous, traceEnds);
    if (chosen) {
        const lPOINT p = PickedPoint(picked, traceEnds);
        ShowPointInView(TheView(), p.x, p.y, true);
    } else {
        BeepWarning();
        StatusMessage("Could not %s anything", mode < 0 ? "deselect" : "select");
    }
    return chosen;
}

bool SelectElementAtPoint(Job& job, int mode, lPOINT point, bool traceEnds,
                          std::uint8_t* pickedKind) {
    const CurrentJobScope current(job);
    const ScopedTransformState saved;
    const std::optional<PICK_CANDIDATE> chosen =
        PickForSelection(job, mode, point, 7, traceEnds, nullptr);
    if (chosen) {
        // The kind is read before the move, which can free the candidate's REGION when its last
        // record leaves.
        if (pickedKind != nullptr) {
            *pickedKind = chosen->element.region->kind;
        }
        MovePickedElement(job, *chosen, mode >= 0);
        SetStatusText(DescribeSelectionChange(job, mode, 1, {}));
    }
    // The candidates point to REGIONs and records that the move may have relinked or freed, so
    // none may outlive this call.
    ThePickState().search.candidates.clear();
    return chosen.has_value();
}

void MoveBlockElements(std::uint32_t bank, std::int32_t blockId, std::uint32_t destination) {
    for (int layer = Board().banks[bank].highestUsedLayer; layer >= 1; --layer) {
        LAYER_ENTRY& entry = BankLayerEntry(bank, layer);
        bool moved = false;
        for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
            for (REGION* region = sublayer->chain; region != nullptr; region = region->next) {
                if (IsStepRepeatBlock(region, blockId)) {
                    MoveRegionToBank(*region, destination);
                    moved = true;
                    // Relinking has changed region->next to the destination chain, so the inner
                    // walk must stop here. At most one REGION per sub-layer moves.
                    break;
                }
            }
        }
        // Pruned only after the sub-layer walk, which still steps through the nodes it has
        // emptied.
        if (moved) {
            PruneEmptyListNodes(entry);
        }
    }
    RecountBankTopLayers(BankBit(bank) | BankBit(destination));
}

void MoveBlockToBank(REGION& block, std::uint32_t bank) {
    // Taken before the move, after which the REGION's position is in the destination bank and the
    // old layer entry could no longer be found from it.
    const POSITION from = GetRegionPosition(&block);
    MoveRegionToBank(block, bank);
    PruneEmptyListNodes(BankLayerEntry(from.bank, from.layer));
    RecountBankTopLayers(kAllBanks);
}

void SelectElementRecord(Job& job, const ELEMENT_REC& record) {
    const CurrentJobScope current(job);
    // The record may be the picked element, which deselecting clears.
    const ELEMENT_REC wanted = CopyOfElementRecord(record);
    SetAllSelected(false);
    ELEMENT_REC& picked = PickedElement(job);
    AssignElementRecord(picked, wanted);
    MakeElementCurrent(job, picked);
    {
        const BankBytesScope keep;
        // The store goes to the same pending bank that MovePickedElement uses for selecting, so
        // CommitPendingSelection(true) completes both in the same way.
        Board().insertBank = kNewUnselectedBank;
        StoreElementRecord(picked, true, BankBit(kUnselectedBank));
    }
    RecountBankTopLayers(kAllBanks);
    CommitPendingSelection(true);
    ViewService().RedrawView();
}

// Takes one of three ways, by the outermost block around the candidate: without a block the single
// record moves, a text block moves as one REGION, and a step-and-repeat block moves by its id in
// every layer. An element in a nested block therefore takes the whole outer block along.
void MovePickedElement(Job& job, const PICK_CANDIDATE& candidate, bool select) {
    MakeElementCurrent(job, PickedElement(job));
    const std::uint32_t source = select ? kUnselectedBank : kSelectedBank;
    const std::uint32_t destination = select ? kNewUnselectedBank : kNewSelectedBank;
    NODE* block = GetOutermostBlockNode(candidate.element.region);
    if (block == nullptr) {
        MoveRecordToBank(candidate.element, destination);
        // The two block branches prune and recount in their own helpers; a single record needs it
        // done here.
        PruneEmptySublayers();
        RecountBankTopLayers(kAllBanks);
    } else if (block->type == kTextBlockNode) {
        MoveBlockToBank(*block->ownerRegion, destination);
    } else {
        MoveBlockElements(source, static_cast<const SR_NODE*>(block)->blockId, destination);
    }
    CommitPendingSelection(select);
}

void SelectNetAtPoint(Job& job, int mode, lPOINT point, bool traceEnds) {
    const CurrentJobScope current(job);
    // Runs for the geometry the walk is at, so elements without a net never become candidates and
    // cannot hide one that has a net.
    const PICK_HOOK hasNet = [&job] {
        const CURRENT_GEOMETRY& g = CurrentGeometry();
        return RegionPassesCriteria(job, *g.region) && HasNet(ElementNetWord({g.region, g.record}));
    };
    const std::optional<PICK_CANDIDATE> chosen =
        PickForSelection(job, mode, point, kWalkEnterBlocks, traceEnds, hasNet);
    if (!chosen) {
        ViewService().RedrawViewIfChanged();
        return;
    }
    // The walk enters blocks, so an element inside one can be picked; it is refused here, before
    // any net is taken over.
    if (const NODE* block = GetOutermostBlockNode(chosen->element.region)) {
        ErrorBox(block->type == kTextBlockNode ? "Text has no net information"
                                               : "Cannot select inside a step and repeat block");
        return;
    }
    ELEMENT_REC& picked = PickedElement(job);
    picked.net = ElementNetWord(chosen->element);
    if (!HasNet(picked.net)) {
        StatusMessage("This element has no net information");
        return;
    }
    MakeElementCurrent(job, picked);
    CURRENT_STATE& state = CurrentState(job);
    // Saved after MakeElementCurrent, so the value put back at the end is the one that call left.
    // Only anyNet is restored: state.net stays at the picked net.
    const bool anyNet = state.anyNet;
    state.net = picked.net;
    state.anyNet = false;
    // No box or line is set: the current net and the active layers limit the search, not a place.
    AREA_SELECTION selection;
    selection.mode = mode;
    selection.layers = GetActiveLayers(job);
    SelectInArea(job, selection);
    state.anyNet = anyNet;
}

std::string ListSelectedElementCenters() {
    std::vector<std::string> lines;
    for (int layer = 1; layer <= 255; ++layer) {
        for (const SUBLAYER* s = BankLayerEntry(kSelectedBank, layer).first; s != nullptr;
             s = s->next) {
            for (REGION* region = s->chain; region != nullptr; region = region->next) {
                for (ELEMENT_RECORD* e = region->records; e != nullptr; e = e->next) {
                    const lPOINT c = ElementCentre({region, e});
                    lines.push_back(std::to_string(layer) + " " + CoordinateText(c.x) + " " +
                                    CoordinateText(c.y));
                }
            }
        }
    }
    std::string text;
    for (const std::string& line : lines) {
        // The separator goes before each line but the first, so one element gives no line break
        // and an empty selection gives an empty text.
        text += (text.empty() ? "" : "\r\n") + line;
    }
    return text;
}

} // namespace kv::view
