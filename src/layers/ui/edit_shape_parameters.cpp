/*
 * Edits one shape's parameters in the dialog that suits its kind, then checks the result. Control
 * runs from EditShapeParameters to RunShapeDialog, which takes a shared two-value route or builds
 * a dialog of the kind's own. The helper routes edit local copies and store them once the dialog
 * is accepted, while the thermal, target and rounded-rectangle dialogs are handed the shape
 * itself. Validation comes after the values are stored, so the shape may already hold new ones
 * when the result is false.
 */
#include "layers/ui/edit_shape_parameters.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "checks/ui/dialog_xy.hpp"
#include "foundation/numbers/field_checks.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "generate/ui/thermal_dialog.hpp"
#include "layers/ui/shape_small_dialogs.hpp"

#include <QDialog>
#include <cstdint>
#include <string>

namespace kv {

namespace {

// The title word of the kinds edited as two dimensions; null for the others.
const char* DimensionsTitle(int kind) {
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
    case kShapeObround:
    case kShapeObroundX:
        return "Obround";
    case kShapeBullet:
        return "Bullet";
    default:
        return nullptr;
    }
}

// For these kinds x is labelled Size and y Hole; the others keep the labels the dialog starts
// with.
bool HasSizeAndHole(int kind) {
    return kind == kShapeRound || kind == kShapeSquare || kind == kShapeDiamond ||
           kind == kShapeOctagon;
}

// The sign is tested first because the cast would turn -1 into 4294967295, and IsValidDimension
// would judge that number instead.
bool IsDimension(std::int32_t value) {
    return value >= 0 && IsValidDimension(static_cast<std::uint32_t>(value));
}

bool Confirmed(QDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

// X and Y in a CDialogXY; they are stored only on OK.
bool EditXY(DC_SHAPE& shape, CDialogXY& dialog, std::int32_t (&values)[2]) {
    if (!Confirmed(dialog)) {
        return false;
    }
    shape.x = values[0];
    shape.y = values[1];
    return true;
}

bool EditDimensions(bool showMessages, DC_SHAPE& shape, const char* title, QWidget* parent) {
    std::int32_t values[2] = {shape.x, shape.y};
    const bool sizeAndHole = HasSizeAndHole(shape.kind);
    CDialogXY dialog(
        std::string(title) + " Dimensions", values, kXIsLength | kYIsLength, IsDimension,
        [sizeAndHole](CDialogXY& opened) {
            if (sizeAndHole) {
                opened.SetLabels("Size:", "Hole:");
            }
        },
        parent);
    dialog.SetRefusalText(DimensionRefusal);
    if (!EditXY(shape, dialog, values)) {
        return false;
    }
    // The bullet's rule compares x with y, which IsDimension cannot do as it sees one value at a
    // time, so it is checked here once both are stored.
    if (shape.kind == kShapeBullet && !ValidateShapeDims(shape, false)) {
        if (showMessages) {
            ErrorBox("X dimension must be equal or larger than the Y dimension");
        }
        return false;
    }
    return true;
}

// Here y holds a D-code and not a length, so just X is flagged as a length and no dimension check
// is passed.
bool EditDrawnTarget(DC_SHAPE& shape, QWidget* parent) {
    std::int32_t values[2] = {shape.x, shape.y};
    CDialogXY dialog(
        "Drawn Cross", values, kXIsLength, {},
        [](CDialogXY& opened) { opened.SetLabels("Size:", "D Code:"); }, parent);
    return EditXY(shape, dialog, values);
}

// For a polygon x holds the polygon's id and y its polarity.
bool EditPolygonOutline(DC_SHAPE& shape, QWidget* parent) {
    std::int32_t polygonId = shape.x;
    std::int32_t polarity = shape.y;
    CFShapeDlg dialog(polygonId, polarity, parent);
    if (!Confirmed(dialog)) {
        return false;
    }
    shape.x = polygonId;
    shape.y = polarity;
    return true;
}

// Whether the kind's dialog was confirmed.
bool RunShapeDialog(bool showMessages, DC_SHAPE& shape, QWidget* parent) {
    // A non-null title also selects the route: a kind named in DimensionsTitle returns here and
    // does not reach the switch.
    if (const char* title = DimensionsTitle(shape.kind)) {
        return EditDimensions(showMessages, shape, title, parent);
    }
    switch (shape.kind) {
    case kShapeThermal: {
        CThermalDialog dialog(shape, parent);
        return Confirmed(dialog);
    }
    case kShapeTarget: {
        CTargetDialog dialog(shape, parent);
        return Confirmed(dialog);
    }
    case kShapeRoundRect: {
        CRRDialog dialog(shape, parent);
        return Confirmed(dialog);
    }
    case kShapePolygon:
        return EditPolygonOutline(shape, parent);
    case kShapeCross:
        return EditDrawnTarget(shape, parent);
    case kShapeCustom:
    case kShapeTool:
        return false;
    default:
        if (showMessages) {
            ErrorBox("Nothing to set for this shape type");
        }
        return true;
    }
}

} // namespace

bool EditShapeParameters(bool showMessages, DC_SHAPE& shape, QWidget* parent) {
    // A cancelled dialog skips the validation; a kind with nothing to set still goes through it.
    if (!RunShapeDialog(showMessages, shape, parent) || !ValidateShapeDims(shape, false)) {
        return false;
    }
    BoardService().SetViewChanged();
    return true;
}

} // namespace kv
