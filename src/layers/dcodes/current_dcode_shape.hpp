#pragma once

namespace kv {

class DCODE_TABLE;
struct DC_SHAPE;
struct DCODE_EDITOR_STATE;
struct DIX_DESC;

// The main frame's shape commands on one D-code (the current one), each
// through the shape dialogs with messages; the job is told its visible data
// changed.

// The edited D-code takes the shape; the statement of its shape is recorded.
void ApplyShapeToEditedDCode(DCODE_TABLE& table, DCODE_EDITOR_STATE& state, const DC_SHAPE& shape);
// Blank toggles; another kind edits the D-code's shape converted to it.
// True when the D-code changed.
bool SetKindOfDCodeCommand(DCODE_TABLE& table, DCODE_EDITOR_STATE& state, DIX_DESC& record,
                           int kind);
bool EditDimensionsOfDCode(DCODE_TABLE& table, DCODE_EDITOR_STATE& state, DIX_DESC& record);
// The rotation set to the angle; an open editor shows it.
void SetAngleOfDCode(DCODE_TABLE& table, DCODE_EDITOR_STATE& state, DIX_DESC& record, double angle);

} // namespace kv
