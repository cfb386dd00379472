#pragma once

#include "board/store/drc_violations.hpp"
#include "geometry/primitives/point.hpp"

#include <array>
#include <string>

namespace kv {

class Job;

// The browser's step buttons.
enum class DrcStep { kFirst, kNext, kPrevious, kClosest };

// n becomes the position when it lies in 1..the shown count; the open
// browser's Previous and Next follow it.
void SetCurrentViolation(DRC_VIOLATION_ARRAY& violations, int n);
// "Trace to pad gap violation, board layer 2 (0.13 mm)": the distance shown
// unless it is 0 and the code is 14 or above, or the vector engine's
// annular ring.
std::string ViolationDescription(const DRC_VIOLATION_ARRAY& violations,
                                 const CDRCViolation& violation);
// Centres the view on the first point, the description in the status bar.
void ShowViolation(const DRC_VIOLATION_ARRAY& violations, const CDRCViolation& violation);
// One step: the shown ones recounted ("No errors" and a beep for none),
// the position moved, the violation there shown and the title
// "DRC Error: #%d/%d" set. Closest takes the crosshair.
void StepDrcViolations(DRC_VIOLATION_ARRAY& violations, DrcStep step, lPOINT crosshair);
// The violations on visible board layers per category, the mask ignored.
std::array<int, kDrcCategoryCount> CountViolationsByCategory(const DRC_VIOLATION_ARRAY& violations);
// The Error Types sheet's OK: the mask from the flags, the shown ones
// recounted and the title "%d DRC Errors"; the position stays.
void ApplyShownCategories(DRC_VIOLATION_ARRAY& violations,
                          const std::array<bool, kDrcCategoryCount>& shown);
// Closes the navigator, empties the list and the markers.
void ClearDRCErrors(Job& job);
// Opens the browser when messages are on and there are violations.
void ShowDRCErrorsIfAny(const Job& job);

} // namespace kv
