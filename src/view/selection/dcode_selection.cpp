/*
 * Builds the selection from one quiet area pass per listed D-code, each run with that D-code
 * current and the only-current-D-code limit on. The passes gather their matches in the pending
 * bank, and one commit at the end turns them into the selection. A scope object holds the former
 * limits and current D-code and puts them back on exit.
 */
#include "view/selection/dcode_selection.hpp"

#include "board/edit/work_banks.hpp"
#include "board/job.hpp"
#include "view/selection/area_selection.hpp"
#include "view/selection/current_state.hpp"
#include "view/selection/job_selection_limits.hpp"
#include "view/selection/selection_moves.hpp"

#include <cstdint>

namespace kv::view {

namespace {

// Puts the limits and the current D-code back however the pass ends.
class DCodeSelectionLimitsScope {
public:
    explicit DCodeSelectionLimitsScope(Job& job)
        : job_(job), limits_(job), saved_(limits_.Read()), current_(GetCurrentDCode(job)) {}
    ~DCodeSelectionLimitsScope() {
        limits_.Write(saved_);
        SetCurrentDCode(job_, current_);
    }
    DCodeSelectionLimitsScope(const DCodeSelectionLimitsScope&) = delete;
    DCodeSelectionLimitsScope& operator=(const DCodeSelectionLimitsScope&) = delete;

    void OnlyCurrentDCode(bool on) { limits_.Write({.onlyCurrentDCode = on}); }

private:
    Job& job_;
    // Declared before saved_, whose initializer reads through it.
    JobSelectionLimits limits_;
    SELECTION_LIMITS saved_;
    std::int32_t current_;
};

} // namespace

int SelectElementsOfDCodes(Job& job, const DCODES_LIST& list) {
    if (list.empty()) {
        return 0;
    }
    const CurrentJobScope current(job);
    SetAllSelected(false);
    DCodeSelectionLimitsScope limits(job);
    limits.OnlyCurrentDCode(false);
    AREA_SELECTION pass;
    pass.mode = 1;
    pass.layers = GetActiveLayers(job);
    pass.quiet = true;
    ForEachInDCodesList(list, [&](std::int32_t number) {
        // A refused number is skipped, as the pass would otherwise gather the D-code still current
        // from before.
        if (SetCurrentDCode(job, number)) {
            limits.OnlyCurrentDCode(true);
            MoveAreaToPendingBank(job, pass);
            limits.OnlyCurrentDCode(false);
        }
        return true;
    });
    return CommitPendingSelection(true);
}

} // namespace kv::view
