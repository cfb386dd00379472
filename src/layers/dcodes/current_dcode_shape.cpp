/*
 * Changes the shape of one given D-code by a new kind, new dimensions or an angle. Except for
 * blanking, a command prepares state.workingShape, lets the dialog or a rotation alter it, and
 * passes it to ApplyShapeToEditedDCode, which replaces the shape, notes the change and records the
 * statement. That step finds its target through state.edited, so each command sets the pointer
 * first and clears it before the job is told.
 */
#include "layers/dcodes/current_dcode_shape.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "board/store/document_services.hpp"
#include "foundation/files/file_services.hpp"
#include "layers/dcodes/blank_dcodes.hpp"
#include "layers/dcodes/dcode_editor_services.hpp"
#include "layers/dcodes/dcode_editor_state.hpp"
#include "layers/dcodes/shape_parameters.hpp"
#include "layers/table/layer_table_services.hpp"

#include <cstdint>

namespace kv {

namespace {

void NotifyVisibleDataChanged() {
    DocumentService().NotifyJobChanged(false, true);
}

// The working shape through the dialog, applied when confirmed.
bool EditAndApply(DCODE_TABLE& table, DCODE_EDITOR_STATE& state, DIX_DESC& record) {
    // An unconfirmed dialog ends here, before any shape is replaced or any statement recorded.
    if (!EditShapeParameters(state.workingShape, true, record)) {
        return false;
    }
    ApplyShapeToEditedDCode(table, state, state.workingShape);
    return true;
}

} // namespace

void ApplyShapeToEditedDCode(DCODE_TABLE& table, DCODE_EDITOR_STATE& state, const DC_SHAPE& shape) {
    // Without an edited D-code the call does nothing at all, which is why the commands set
    // state.edited before they come here.
    if (state.edited == nullptr) {
        return;
    }
    table.ReplaceDCodeShape(*state.edited, shape);
    NoteEditedDCodeChanged(*state.edited);
    FileService().RecordMacroStatementCode(kMacroCurrentDCodeShape,
                                           {static_cast<std::int32_t>(state.edited->number)});
}

bool SetKindOfDCodeCommand(DCODE_TABLE& table, DCODE_EDITOR_STATE& state, DIX_DESC& record,
                           int kind) {
    const WORKING_SHAPE_SCOPE working(state);
    state.edited = &record;
    bool changed = false;
    if (kind == kShapeBlank) {
        // Blanking needs neither the working shape nor the dialog, and SetDCodeBlank records its
        // own kind of statement.
        changed = SetDCodeBlank(table, kBlankToggle, static_cast<std::int32_t>(record.number));
        NoteEditedDCodeChanged(record);
        LayerTableService().JobDataChanged();
    } else {
        MakeShapeOfKind(state.workingShape, kind, record);
        changed = EditAndApply(table, state, record);
    }
    state.edited = nullptr;
    // Sent for every outcome, a cancelled dialog included, whereas EditDimensionsOfDCode notifies
    // only after a change.
    NotifyVisibleDataChanged();
    return changed;
}

bool EditDimensionsOfDCode(DCODE_TABLE& table, DCODE_EDITOR_STATE& state, DIX_DESC& record) {
    const WORKING_SHAPE_SCOPE working(state);
    state.edited = &record;
    // The dialog starts from the D-code's present dimensions, held in a copy.
    state.workingShape = record.shape;
    const bool changed = EditAndApply(table, state, record);
    state.edited = nullptr;
    if (changed) {
        NotifyVisibleDataChanged();
    }
    return changed;
}

void SetAngleOfDCode(DCODE_TABLE& table, DCODE_EDITOR_STATE& state, DIX_DESC& record,
                     double angle) {
    const WORKING_SHAPE_SCOPE working(state);
    state.edited = &record;
    state.workingShape = record.shape;
    // The copy is rotated rather than the record, so that the new shape reaches the table by the
    // same replace, note and record steps as a dialog edit.
    RotateShape(state.workingShape, angle);
    ApplyShapeToEditedDCode(table, state, state.workingShape);
    state.edited = nullptr;
    NotifyVisibleDataChanged();
    DCodeEditorService().RefreshEditorList(true);
}

} // namespace kv
