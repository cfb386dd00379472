#pragma once

#include "foundation/numbers/unit_values.hpp"
#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// Extend straight traces at endpoint by a given amount (34115): every selected
// straight trace at least |amount| long grows by the amount, half at each
// end, as one edit step; "One trace extended". -1 when the selection holds a
// step-and-repeat block and the user stops at warning 36, else the count.
int ExtendSelectedTraces(std::int32_t amount);

// Change center of selected M shape (34026): exactly one shown element is
// selected and it is a flash of a custom (M) aperture.
bool CanMoveMacroCenter();
// Moves the centre of the selected flash's M shape by the flash position less
// the cursor, as one edit step with the D-code's undo record, "D Code %d
// center moved by %s"; "Cursor is at pad center" when they coincide. Any
// other selection beeps. True when the shape moved.
bool MoveMacroCenterToCursor(lPOINT cursor);

// An expand or contract amount: text with a '%' is the percentage before it,
// other text a length in the display units unless it names its unit; nothing
// when the text does not begin with a number.
std::optional<DIM_OR_PERCENT> ParseDimOrPercent(std::string_view text);

// The engines of the editing commands that later subsystems provide; an empty
// one keeps its command disabled.
struct SELECTION_EDIT_ENGINES {
    // The colinear-trace merge on the selection; its result text.
    std::function<std::string()> mergeColinearTraces;
    // Zero-width contours of the selection flashed, each shape with a D-code
    // numbered from the start number: the draws converted and the pads
    // committed.
    struct CONTOURS_CONVERTED {
        int contours = 0;
        int pads = 0;
    };
    std::function<CONTOURS_CONVERTED(std::int32_t dcodeStart)> convertContoursToPads;
    // Each closed loop of selected traces grown or shrunk; the count.
    std::function<int(const DIM_OR_PERCENT& amount)> expandContractLoops;
    // The selected routing paths as traces, on the compensated path when
    // displaced: the paths converted and the traces made (negative on failure).
    struct PATHS_UNGROUPED {
        int paths = 0;
        int traces = 0;
    };
    std::function<PATHS_UNGROUPED(bool displaced)> ungroupPathsToTraces;
    // Whether a selected routing path carries tool compensation.
    std::function<bool()> anySelectedPathCompensated;
};
// Program-wide; the subsystems that own the engines install them.
SELECTION_EDIT_ENGINES& SelectionEditEngines();

// Replace traces that extend each other (33473) in one edit step; the
// engine's text goes to the status bar.
void MergeColinearTraces();
// Replace zero-width contours with pads (33824) in a working scope and one
// edit step: "%s converted to %s". The pads committed; 0 after a failure,
// which takes the whole step back.
int ConvertContoursToPads(std::int32_t dcodeStart);
// Expand or contract closed loops (34033) under the guard in one edit step;
// an amount of 0 or 0 % does nothing. The engine's count, 0 after a failure.
int ExpandContractLoops(const DIM_OR_PERCENT& amount);
// Ungroup To Traces (33375): records the answer, converts in one edit step
// and shows "%s converted to %s"; the traces made, or the engine's negative
// result.
int UngroupPathsToTraces(bool displaced);

} // namespace kv
