/*
 * Steps through the violations of a job and keeps the browser window, the view and the status bar
 * in line with them. The position is a 1-based rank among the violations that the category mask
 * lets through, not an index into the records, so it is turned into a violation by walking the
 * shown ones. Stepping first counts these, moves the position within that count, then shows what
 * lies there. Callbacks of the walk return true to stop it and false to go on.
 */
#include "checks/drc/drc_browser.hpp"

#include "board/job.hpp"
#include "checks/drc/drc_errors_file.hpp"
#include "checks/run/dfm_windows.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/text/format.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

namespace kv {

namespace {

// The first code without a measured distance of its own.
constexpr std::int32_t kFirstContactCode = 14;
constexpr std::int32_t kFirstRingCode = 5;
constexpr std::int32_t kLastRingCode = 9;

// A measured distance is always shown. A distance of 0 is shown as a real result for codes below
// 14, except for ring codes 5 to 9 of the vector engine: code 1 at 0 has a distance in its text,
// code 14 at 0 has none.
bool ShowsDistance(const DRC_VIOLATION_ARRAY& violations, const CDRCViolation& v) {
    if (v.distance != 0) {
        return true;
    }
    const bool vectorRing = violations.source == kDrcSourceVectorEngine &&
                            v.code >= kFirstRingCode && v.code <= kLastRingCode;
    return v.code < kFirstContactCode && !vectorRing;
}

// The shown violation at the 1-based rank, or null.
const CDRCViolation* ShownAt(const DRC_VIOLATION_ARRAY& violations, int rank) {
    const CDRCViolation* found = nullptr;
    // Counts down to 0 at the wanted violation. A rank below 1 never meets 0 and one beyond the
    // last runs out of violations, so both give null.
    int left = rank;
    ForEachShownViolation(violations, [&](const CDRCViolation& v) {
        if (--left == 0) {
            found = &v;
            return true;
        }
        return false;
    });
    return found;
}

// The rank of the shown violation whose first mark's ends lie nearest; the
// first in list order wins a tie and a distance of 0 ends the search.
int ClosestRank(const DRC_VIOLATION_ARRAY& violations, lPOINT crosshair) {
    double best = std::numeric_limits<double>::infinity();
    // Stays 0 when nothing is shown, a rank that SetCurrentViolation ignores.
    int bestRank = 0;
    int rank = 0;
    ForEachShownViolation(violations, [&](const CDRCViolation& v) {
        ++rank;
        for (const lPOINT end : {lPOINT{v.x1, v.y1}, lPOINT{v.x2, v.y2}}) {
            // Rounding to whole units comes before the comparison, so 9.6 and 10.4 both count as
            // 10 and the earlier violation wins.
            const double distance = std::round(std::hypot(ExactDifference(end.x, crosshair.x),
                                                          ExactDifference(end.y, crosshair.y)));
            if (distance < best) {
                best = distance;
                bestRank = rank;
            }
        }
        return best == 0;
    });
    return bestRank;
}

} // namespace

void SetCurrentViolation(DRC_VIOLATION_ARRAY& violations, int n) {
    // A rank out of range leaves the position as it was. The step commands rely on this: next at
    // the last violation and previous at the first stay put.
    if (n < 1 || n > violations.shownCount) {
        return;
    }
    violations.position = n;
    DfmWindows& windows = DfmWindowsService();
    if (windows.IsDrcBrowserOpen()) {
        // The first flag is false at the first violation and the second at the last, so with a
        // single violation both are false.
        windows.EnableDrcSteps(n != 1, n != violations.shownCount);
    }
}

std::string ViolationDescription(const DRC_VIOLATION_ARRAY& violations,
                                 const CDRCViolation& violation) {
    std::string text =
        FormatString("%s violation, board layer %d",
                     std::string(DrcCodeInfo(violation.code).typeName), violation.boardLayer);
    if (ShowsDistance(violations, violation)) {
        text += " (" + FormatLengthDouble(RoundToStep(violation.distance, kDrcDistanceStep)) + " " +
                std::string(CurrentUnitsName()) + ")";
    }
    return text;
}

void ShowViolation(const DRC_VIOLATION_ARRAY& violations, const CDRCViolation& violation) {
    // The view goes to the first end of the mark, even when the closest search matched the second.
    DfmWindowsService().ShowPoint({violation.x1, violation.y1});
    SetStatusText(ViolationDescription(violations, violation));
}

void StepDrcViolations(DRC_VIOLATION_ARRAY& violations, DrcStep step, lPOINT crosshair) {
    // Counting comes before the steps because they test their target against shownCount.
    if (CountShownViolations(violations) == 0) {
        if (MessageLevel() > 0) {
            BeepWarning();
        }
        SetStatusText("No errors");
    } else {
        switch (step) {
        case DrcStep::kFirst:
            SetCurrentViolation(violations, 1);
            break;
        case DrcStep::kNext:
            SetCurrentViolation(violations, violations.position + 1);
            break;
        case DrcStep::kPrevious:
            SetCurrentViolation(violations, violations.position - 1);
            break;
        case DrcStep::kClosest:
            SetCurrentViolation(violations, ClosestRank(violations, crosshair));
            break;
        }
        // Looked up even when the step was refused, so the current violation is shown again; the
        // result is null when the position lies beyond the shown ones.
        if (const CDRCViolation* shown = ShownAt(violations, violations.position)) {
            ShowViolation(violations, *shown);
        }
    }
    DfmWindowsService().SetDrcBrowserTitle(
        FormatString("DRC Error: #%d/%d", violations.position, violations.shownCount));
}

std::array<int, kDrcCategoryCount>
CountViolationsByCategory(const DRC_VIOLATION_ARRAY& violations) {
    std::array<int, kDrcCategoryCount> counts{};
    // Counts hidden categories too, as the walk is given the full mask instead of the one stored
    // with the violations.
    ForEachShownViolation(violations, kAllDrcCategories, [&counts](const CDRCViolation& v) {
        ++counts[static_cast<std::size_t>(DrcCodeInfo(v.code).category)];
        return false;
    });
    return counts;
}

void ApplyShownCategories(DRC_VIOLATION_ARRAY& violations,
                          const std::array<bool, kDrcCategoryCount>& shown) {
    for (std::size_t category = 0; category < shown.size(); ++category) {
        // Category 2 has the bit 1 << 2 = 4: shown sets it, hidden clears it, and bits beyond the
        // array keep their value.
        const auto bit = static_cast<std::uint16_t>(1u << category);
        violations.categoryMask = static_cast<std::uint16_t>(
            shown[category] ? violations.categoryMask | bit : violations.categoryMask & ~bit);
    }
    // The count returned is not needed here; the call is made for shownCount, which the title
    // reads next.
    CountShownViolations(violations);
    DfmWindowsService().SetDrcBrowserTitle(FormatString("%d DRC Errors", violations.shownCount));
}

void ClearDRCErrors(Job& job) {
    // The navigator is closed before the marker list is emptied below.
    DfmWindowsService().CloseMarkersNavigator();
    ClearDrcViolations(job.violations);
    SetCurrentViolation(job.violations, 1);
    ClearMarkerList(job.markers);
}

void ShowDRCErrorsIfAny(const Job& job) {
    // At message level 0 no window opens, and the violations simply stay in the job.
    if (MessageLevel() > 0 && !job.violations.records.empty()) {
        DfmWindowsService().OpenDrcBrowser();
    }
}

} // namespace kv
