/*
 * Moves the elements that pass the selection criteria, and an optional box or line, out of the
 * unselected or the selected bank into a pending bank. MoveAreaToPendingBank installs the area,
 * picks the source and pending banks from the sign of the mode and runs one AREA_PASS over the
 * sub-layers of the chosen layers. SelectInArea wraps that pass: it clears the old selection first
 * when the mode is 0, commits the pending bank afterwards, then reports and centres. The two
 * halves share ThePickState().lastPosition, which the pass overwrites with each accepted element,
 * so it must be reset before the pass and read after it.
 */
#include "view/selection/area_selection.hpp"

#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/outlines/area_filter.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/messages.hpp"
#include "platform/wait_cursor.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/selection/pick_state.hpp"
#include "view/selection/selection_criteria.hpp"
#include "view/selection/selection_moves.hpp"
#include "view/selection/selection_texts.hpp"

#include <memory>

namespace kv::view {

namespace {

// The area installed for one pass, none without a box or line.
std::unique_ptr<AreaFilterScope> InstallArea(const AREA_SELECTION& selection) {
    // A line wins over a box when both are set. The scope gets a pointer into the selection, so
    // the selection has to outlive it.
    if (selection.line) {
        return std::make_unique<AreaFilterScope>(&*selection.line);
    }
    if (selection.box) {
        // Only kAreaFrameCrossing asks for touching; a box with any other criterion takes whole
        // elements.
        const std::int32_t mode =
            selection.criterion == kAreaFrameCrossing ? kAreaTouching : kAreaWhole;
        return std::make_unique<AreaFilterScope>(&*selection.box, mode);
    }
    return nullptr;
}

// The union of the boxes in the block's own chain. A block without contents gives kEmptyRect.
lRECT ContentsBox(const REGION& block) {
    lRECT box = kEmptyRect;
    if (block.contents) {
        for (const REGION* r = block.contents->chain; r != nullptr; r = r->next) {
            box.Include(r->box);
        }
    }
    return box;
}

// One pass over sub-layers with a fixed destination bank. Run walks the REGIONs, handing text
// blocks to TakeTextBlock as a unit and the records of the others to TakeRecords.
class AREA_PASS {
public:
    AREA_PASS(Job& job, std::uint32_t destination, bool areaOn)
        : job_(job), destination_(destination), areaOn_(areaOn) {}

    // True when the sub-layer is left without REGIONs.
    bool Run(SUBLAYER& sublayer) {
        bool emptied = false;
        // The address of the link, not the REGION, is carried along, so a block can be unhooked
        // without knowing its predecessor.
        REGION** link = &sublayer.chain;
        while (*link != nullptr) {
            REGION* region = *link;
            if (!RegionPassesCriteria(job_, *region) || !IsRegionShown(region)) {
                link = &region->next;
                continue;
            }
            if (region->kind == kTextBlock) {
                if (TakeTextBlock(*region)) {
                    *link = region->next;
                    // The block is already out of the source chain here. Linking it into the new
                    // chain first would overwrite the next pointer that the source chain still
                    // needs.
                    MoveBlockRegion(*region, sublayer);
                    continue;
                }
                link = &region->next;
                continue;
            }
            emptied |= TakeRecords(*region);
            link = &region->next;
        }
        if (emptied) {
            // Emptied REGIONs are freed only after the walk, because link may point into one of
            // them while the loop runs.
            FreeEmptyRegions(sublayer);
        }
        return sublayer.chain == nullptr;
    }

private:
    bool Accepts(const DBP& element, bool insideTextBlock) {
        if (!ElementMatchesCriterion(job_, {element, insideTextBlock})) {
            return false;
        }
        // Written only after the criteria passed, so the last accepted element is the one that
        // SelectInArea brings into view. A text block has no record and gives the lower corner of
        // its box instead.
        ThePickState().lastPosition =
            element.element != nullptr ? GetElementAnchor(element)
                                       : lPOINT{element.region->box.minx, element.region->box.miny};
        return true;
    }

    // True when the REGION lost all its records.
    bool TakeRecords(REGION& region) {
        const AreaTest areaTest = ChooseAreaTest(areaOn_, &region);
        // No test for this REGION means that none of its records is taken.
        if (areaTest == nullptr) {
            return false;
        }
        REGION* destination = nullptr;
        bool lost = false;
        ELEMENT_RECORD** link = &region.records;
        while (*link != nullptr) {
            const DBP element{&region, *link};
            // The area test takes no arguments; it learns the element from currentDbp, which
            // therefore must be set before each call.
            Board().currentDbp = element;
            if (!areaTest() || !Accepts(element, false)) {
                link = &(*link)->next;
                continue;
            }
            // Opened at the first accepted record, so a REGION without a match leaves no empty
            // counterpart in the pending bank.
            if (destination == nullptr) {
                destination = OpenDestinationRegion(region, destination_);
            }
            // link is not advanced after a move, since it then leads to the record that followed
            // the moved one.
            RelinkRecord(link, region, *destination);
            lost = true;
        }
        // The box is only recomputed while records remain; a REGION without any is left for Run to
        // free.
        if (lost && region.records != nullptr) {
            RecomputeRegionBox(region);
        }
        return lost && region.records == nullptr;
    }

    // A composite block is judged whole, its contents standing in for it.
    bool TakeTextBlock(REGION& block) {
        if (areaOn_ && !IsBoxInArea(ContentsBox(block))) {
            return false;
        }
        return Accepts({&block, nullptr}, true);
    }

    // Puts the block under the same layer and sub-layer number in the destination bank, adding the
    // sub-layer if needed, and raises that bank's top layer to cover it.
    void MoveBlockRegion(REGION& block, const SUBLAYER& from) {
        SUBLAYER* into =
            FindOrAddSublayer(Board()
                                  .banks[destination_]
                                  .entries[static_cast<std::size_t>(GetSublayerLayerNumber(&from))],
                              from.number);
        LinkRegionAtHead(*into, &block);
        RaiseBankTopLayer({destination_, GetSublayerLayerNumber(&from), from.number});
    }

    Job& job_;
    std::uint32_t destination_;
    bool areaOn_;
};

} // namespace

const char* AreaCriterionName(int criterion) {
    switch (criterion) {
    case kAreaFrameCrossing:
        return "FrameCrossing";
    case kAreaLineCrossing:
        return "Line";
    default:
        return "Frame";
    }
}

void MoveAreaToPendingBank(Job& job, const AREA_SELECTION& selection) {
    const CurrentJobScope current(job);
    const std::unique_ptr<AreaFilterScope> area = InstallArea(selection);
    const bool select = selection.mode >= 0;
    // Mode 0 or 1 takes from the unselected bank, mode -1 from the selected one.
    const std::uint32_t source = select ? kUnselectedBank : kSelectedBank;
    AREA_PASS pass(job, select ? kNewUnselectedBank : kNewSelectedBank, area != nullptr);
    selection.layers.ForEach([&](int layer) {
        LAYER_ENTRY& entry = Board().banks[source].entries[static_cast<std::size_t>(layer)];
        for (SUBLAYER* sublayer = entry.first; sublayer != nullptr;) {
            // Read before the pass, as RemoveSublayer may take the sub-layer out of the chain.
            SUBLAYER* next = sublayer->next;
            if (pass.Run(*sublayer)) {
                RemoveSublayer(sublayer);
            }
            sublayer = next;
        }
    });
    // The pass left currentDbp on the last element tested, which may have changed REGION since.
    Board().currentDbp = DBP{nullptr, nullptr};
    RecountBankTopLayers(kAllBanks);
}

int SelectInArea(Job& job, const AREA_SELECTION& selection) {
    const CurrentJobScope current(job);
    const WaitCursorScope wait;
    if (!selection.quiet) {
        WorkingStatus("Searching");
    }
    ThePickState().lastPosition = kNoPoint;
    {
        const CBusyScope busy(1);
        // Deselecting first puts the old selection back among the unselected elements, the only
        // ones that mode 0 searches.
        if (selection.mode == 0) {
            SetAllSelected(false);
        }
        MoveAreaToPendingBank(job, selection);
    }
    const bool select = selection.mode >= 0;
    const int count = CommitPendingSelection(select);
    if (!selection.quiet) {
        SetStatusText(DescribeSelectionChange(job, selection.mode, count,
                                              {.updatePicked = true, .appendFilters = true}));
    }
    const lPOINT last = ThePickState().lastPosition;
    // lastPosition is still kNoPoint when nothing was accepted, and the view then stays where it
    // is.
    if (select && last != kNoPoint) {
        ShowPointInView(TheView(), last.x, last.y, true);
    }
    return count;
}

} // namespace kv::view
