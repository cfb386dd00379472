#pragma once

#include "board/dcodes/dcode_ranges.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace kv {

class DCODE_TABLE;
class DC_LIST_BASE;
struct DC_SHAPE;
struct DCODE_EDITOR_STATE;
struct DIX_DESC;

// The selection commands that test each row; the values are the editor's.
enum DCodeRowCriterion : int {
    kSelectInverted = 0,
    kSelectUsed = 1,
    kSelectSameShape = 2,
    kSelectSameShapeAndDimension = 3,
};
// Each row selected by the criterion against the caret row's D-code; the
// caret stays, and the count goes to the status bar. The count.
int SelectDCodeRows(DCODE_TABLE& table, DC_LIST_BASE& list, DCODE_EDITOR_STATE& state,
                    DCodeRowCriterion criterion);

// The By Size commands over the D-codes ordered by size, then by number.
enum DCodeSizeStep : int {
    kSizeSmallest = 0,
    kSizePrevious = 1,
    kSizeNext = 2,
    kSizeLargest = 3,
};
// Selects only the D-code found; beeps and answers false when there is none.
bool SelectDCodeBySize(DCODE_TABLE& table, DC_LIST_BASE& list, DCodeSizeStep step);
// The next unused D-code after the caret's, wrapping once; beeps and
// answers false when there is none but the caret's own.
bool GotoNextUnusedDCode(DCODE_TABLE& table, DC_LIST_BASE& list);

// The number Insert proposes: next to the caret row's D-code (below, then
// above, else the lowest free one from 10). 0 after error 7 for a full table.
std::int32_t ProposeInsertNumber(const DCODE_TABLE& table, const DC_LIST_BASE& list);

// Blank/Unblank: each selected D-code toggles on its own, recorded; the
// list is refreshed. The number toggled.
int ToggleBlankOfSelected(DCODE_TABLE& table, DC_LIST_BASE& list, DCODE_EDITOR_STATE& state);

// Delete: refused with the number of the first used one; else the listed
// D-codes are deleted, recorded. False when nothing was selected or one is
// used.
bool DeleteSelectedDCodesCommand(DCODE_TABLE& table, DC_LIST_BASE& list);

// The layers whose pads, traces, arcs or text blocks use the listed D-codes,
// in an information box ("D %s:\n%s", or NOT used in the loaded data).
// Returns the text.
std::string ShowLayersOfDCodes(DCODE_TABLE& table, const DCODES_LIST& list);

// The texts of the three rounding items (operations 6, 7 and 10) for the
// display units.
std::array<std::string, 3> RoundingItemTexts(bool metricUnits);

// 1 for R, O and X shapes with X >= Y, 2 with X < Y; 0 for other kinds.
int ShapeOrientation(const DC_SHAPE& shape);
// The edited shape given to each record, each being made the edited D-code;
// when the records had one shape up to exchanged sides and the edit kept the
// orientation, a record of the other orientation gets the shape transposed.
void GiveEditedShape(DCODE_TABLE& table, std::span<DIX_DESC* const> records,
                     DCODE_EDITOR_STATE& state, bool sameShape, int orientationBefore);

// The shape dialog of a kind: edits the working shape for the reference
// D-code; false on cancel or invalid dimensions.
using ShapeEditor = std::function<bool(DC_SHAPE& working, DIX_DESC& reference)>;
// EditShapeParameters with or without messages.
ShapeEditor DialogShapeEditor(bool showMessages);
// Dimensions (F2): the selected D-codes must share one kind ("All picked D
// Codes must be of same type"); then EditSelectedDimensions.
void DimensionsCommand(DCODE_TABLE& table, DC_LIST_BASE& list, DCODE_EDITOR_STATE& state,
                       const ShapeEditor& edit);
// Dimensions of the selected D-codes in number order through the editor.
void EditSelectedDimensions(DCODE_TABLE& table, DC_LIST_BASE& list, DCODE_EDITOR_STATE& state,
                            const ShapeEditor& edit);
// The Shape menu's kinds: Blank toggles; one selected D-code is edited in the
// new kind; several take the kind, then their dimensions are edited unless
// the kind is custom.
void SetShapeKindCommand(DCODE_TABLE& table, DC_LIST_BASE& list, DCODE_EDITOR_STATE& state,
                         int kind, const ShapeEditor& edit);
// The kind, keeping sizes: a blank D-code hiding the kind is unblanked.
void ChangeKindOfDCode(DIX_DESC& record, int kind);
// Every selected D-code rotated to the angle; the list is refreshed.
void SetSelectedAngle(DCODE_TABLE& table, DC_LIST_BASE& list, double angle);

} // namespace kv
