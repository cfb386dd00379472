/*
 * Finds the elements that are shown and meet the current criteria, and moves the picked element
 * through them. ForEachActiveElement goes down from banks to layers and sub-layers, and
 * ACTIVE_WALK follows each region chain from there, into nested blocks when asked.
 * StepActiveElement gathers the same walk into a list, picks an index in it and makes that element
 * current. The position between steps lives in the shared pick state.
 */
#include "view/selection/active_elements.hpp"

#include "board/elements/element_descriptor.hpp"
#include "board/job.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "platform/wait_cursor.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/selection/current_state.hpp"
#include "view/selection/pick_state.hpp"
#include "view/selection/selection_criteria.hpp"
#include "view/selection/selection_job_state.hpp"

#include <algorithm>
#include <vector>

namespace kv::view {

namespace {

class ACTIVE_WALK {
public:
    ACTIVE_WALK(Job& job, const std::function<bool(const DBP&)>& callback, bool enterBlocks)
        : job_(job), callback_(callback), enterBlocks_(enterBlocks) {}

    // False once the callback stopped the walk.
    bool Chain(REGION* chain, bool insideText) {
        for (REGION* region = chain; region != nullptr; region = region->next) {
            if (IsBlockKind(region->kind)) {
                // A block is not tested itself, only the regions inside it. Once a text block is
                // entered, insideText stays true for everything nested below it.
                if (enterBlocks_ && region->contents &&
                    !Chain(region->contents->chain, insideText || region->kind == kTextBlock)) {
                    return false;
                }
                continue;
            }
            if (!IsRegionShown(region) || !RegionPassesCriteria(job_, *region)) {
                continue;
            }
            for (ELEMENT_RECORD* e = region->records; e != nullptr; e = e->next) {
                const DBP element{region, e};
                if (!ElementMatchesCriterion(job_, {element, insideText})) {
                    continue;
                }
                const bool goOn = callback_(element);
                // Counted before the answer is tested, so the element that stops the walk is
                // included: a callback answering false on its third element gives 3.
                ++visited;
                if (!goOn) {
                    return false;
                }
            }
        }
        return true;
    }

    int visited = 0;

private:
    Job& job_;
    // Held by reference, so the callback must outlive the walk.
    const std::function<bool(const DBP&)>& callback_;
    bool enterBlocks_;
};

// The list holds pointers into the board's chains, so it is good only while those stay unchanged;
// each step builds it afresh.
std::vector<DBP> ActiveElements(Job& job) {
    std::vector<DBP> elements;
    ForEachActiveElement(
        job,
        [&](const DBP& e) {
            elements.push_back(e);
            return true;
        },
        BankBit(kUnselectedBank) | BankBit(kSelectedBank), true);
    return elements;
}

void ShowActiveElement(Job& job, const DBP& element) {
    PICK_SEARCH& search = ThePickState().search;
    // The shown element becomes the sole candidate, which is where StepActiveElement looks for its
    // place when steppingIndex is negative.
    search.candidates.assign(1, PICK_CANDIDATE{element, {0, 0}});
    ELEMENT_REC& picked = PickedElement(job);
    LoadElementRecord(element, picked, true);
    picked.currentEnd = 0;
    if (picked.kind == kRegionKind || picked.kind == kRoutingPath || picked.kind == kComponent) {
        picked.currentOutline = 0;
        picked.currentEdge = 0;
    }
    MakeElementCurrent(job, picked);
    const lPOINT p = CurrentPoint(picked);
    ShowPointInView(TheView(), p.x, p.y, true);
}

} // namespace

int ForEachActiveElement(Job& job, const std::function<bool(const DBP&)>& callback,
                         std::uint32_t bankMask, bool enterBlocks) {
    const CurrentJobScope current(job);
    Board().currentDbp = DBP{nullptr, nullptr};
    const SET_OF_SMALL_INTS layers = GetActiveLayers(job);
    ACTIVE_WALK walk(job, callback, enterBlocks);
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        if ((bankMask & BankBit(bank)) == 0 || !IsBankShown(bank)) {
            continue;
        }
        bool goOn = true;
        // The lambda cannot end ForEach, so after a stop the remaining layers still come round and
        // goOn keeps their loops from starting.
        layers.ForEach([&](int layer) {
            const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
            for (SUBLAYER* s = entry.first; goOn && s != nullptr; s = s->next) {
                goOn = walk.Chain(s->chain, false);
            }
        });
        if (!goOn) {
            break;
        }
    }
    return walk.visited;
}

void StepActiveElement(Job& job, int direction) {
    const CurrentJobScope current(job);
    const WaitCursorScope wait;
    DestroyElementRecord(PickedElement(job));
    const std::vector<DBP> elements = ActiveElements(job);
    PICK_SEARCH& search = ThePickState().search;
    const auto count = static_cast<int>(elements.size());
    if (count == 0) {
        ReportError(kErrNothingMatches);
        return;
    }
    int index = 0;
    if (direction != 0) {
        // Without a stepping position, the last candidate gives the starting place. If it is not
        // in the list, the index becomes the count: with 5 elements, a step back from 5 gives 4,
        // the last, and a step forward gives 6, which wraps to 0.
        if (search.steppingIndex < 0 && !search.candidates.empty()) {
            const DBP last = search.candidates.back().element;
            const auto found = std::find(elements.begin(), elements.end(), last);
            search.steppingIndex = static_cast<int>(found - elements.begin());
        }
        index = search.steppingIndex + (direction > 0 ? 1 : -1);
        if (index < 0) {
            index = count - 1;
            BeepWarning();
        }
    }
    // Catches a step past the end as well as an index kept from a longer list.
    if (index >= count) {
        BeepWarning();
        index = 0;
    }
    search.steppingIndex = index;
    ShowActiveElement(job, elements[static_cast<std::size_t>(index)]);
}

} // namespace kv::view
