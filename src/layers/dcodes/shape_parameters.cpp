/*
 * Opens the parameter dialog for a shape's kind through a replaceable set of dialogs and accepts
 * the edited shape only when it is confirmed and valid. RunShapeDialog picks the dialog from the
 * kind, the installed ShapeDialogs edits the shape in place, and EditShapeParameters checks the
 * dimensions and marks the view changed. The installed pointer is shared state and starts at the
 * default, which cancels, so other dialogs must be set before an edit through one can succeed.
 */
#include "layers/dcodes/shape_parameters.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "layers/dcodes/dcode_editor_state.hpp"

namespace kv {

namespace {

ShapeDialogs defaultShapeDialogs;
// Not owned and never null: whoever installs an object keeps it alive while it is installed.
ShapeDialogs* installedShapeDialogs = &defaultShapeDialogs;

const char* KindName(int kind) {
    switch (kind) {
    case kShapeRound:
        return "Circle";
    case kShapeSquare:
        return "Square";
    case kShapeDiamond:
        return "Diamond";
    case kShapeOctagon:
        return "Octagon";
    case kShapeRect:
        return "Rectangle";
    case kShapeBullet:
        return "Bullet";
    default:
        return "Obround";
    }
}

bool HasSizeAndHole(int kind) {
    return kind == kShapeRound || kind == kShapeSquare || kind == kShapeDiamond ||
           kind == kShapeOctagon;
}

// Runs the kind's dialog; answers whether the user confirmed.
bool RunShapeDialog(DC_SHAPE& working, bool showMessages, DIX_DESC& record) {
    ShapeDialogs& dialogs = ShapeDialogService();
    switch (working.kind) {
    case kShapeRound:
    case kShapeSquare:
    case kShapeDiamond:
    case kShapeOctagon:
    case kShapeRect:
    case kShapeObround:
    case kShapeObroundX:
        return dialogs.EditDimensions(working, ShapeDimensionsLook(working.kind));
    case kShapeBullet:
        if (!dialogs.EditDimensions(working, ShapeDimensionsLook(working.kind))) {
            return false;
        }
        // Equal sides pass: 50 by 50 is accepted, 40 by 50 refused.
        if (working.x < working.y) {
            if (showMessages) {
                ErrorBox("X dimension must be equal or larger than the Y dimension");
            }
            return false;
        }
        return true;
    case kShapeThermal:
        return dialogs.EditThermal(working);
    case kShapeTarget:
        return dialogs.EditTarget(working);
    case kShapeRoundRect:
        return dialogs.EditRoundedRectangle(working);
    case kShapePolygon:
        return dialogs.EditPolygonOutline(working);
    case kShapeCross:
        return dialogs.EditDrawnCross(working);
    case kShapeCustom:
        // The editor state must name the record before the dialog opens; it is not reset here
        // afterwards.
        DCodeEditorState().edited = &record;
        return dialogs.EditCustom(working, record);
    case kShapeTool:
        return dialogs.EditTool(working, record);
    default:
        if (showMessages) {
            ErrorBox("Nothing to set for this shape type");
        }
        return true;
    }
}

} // namespace

SHAPE_DIMENSIONS_LOOK ShapeDimensionsLook(int kind) {
    const bool sizeAndHole = HasSizeAndHole(kind);
    return {std::string(KindName(kind)) + " Dimensions",
            sizeAndHole ? "Size:" : "&X:", sizeAndHole ? "Hole:" : "&Y:"};
}

ShapeDialogs& ShapeDialogService() {
    return *installedShapeDialogs;
}

void SetShapeDialogs(ShapeDialogs* dialogs) {
    installedShapeDialogs = dialogs != nullptr ? dialogs : &defaultShapeDialogs;
}

bool EditShapeParameters(DC_SHAPE& working, bool showMessages, DIX_DESC& record) {
    // Validation runs only after a confirmed dialog. On false the working shape may already hold
    // the new values, so the caller should pass a copy it can drop.
    if (!RunShapeDialog(working, showMessages, record) || !ValidateShapeDims(working, false)) {
        return false;
    }
    BoardService().SetViewChanged();
    return true;
}

} // namespace kv
