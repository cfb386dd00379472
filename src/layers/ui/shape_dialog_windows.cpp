/*
 * Opens a modal dialog for each kind of aperture shape and returns true only when it was accepted.
 * Dimensions, the drawn cross and the polygon outline are edited in local copies, which go into
 * the shape's x and y after acceptance, so a cancelled dialog leaves both as they were. The other
 * dialogs receive the shape itself, and only their result is passed on here.
 */
#include "layers/ui/shape_dialog_windows.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/job.hpp"
#include "checks/ui/dialog_xy.hpp"
#include "foundation/numbers/field_checks.hpp"
#include "foundation/numbers/resolution.hpp"
#include "generate/ui/thermal_dialog.hpp"
#include "layers/ui/custom_aperture_dialog.hpp"
#include "layers/ui/shape_small_dialogs.hpp"

#include <QApplication>
#include <QDialog>
#include <cstdint>

namespace kv {

namespace {

// Negative values are refused before the cast, which would turn -1 into 4294967295.
bool IsDimension(std::int32_t value) {
    return value >= 0 && IsValidDimension(static_cast<std::uint32_t>(value));
}

// With no active window this is null, and the dialog opens without a parent.
QWidget* DialogParent() {
    return QApplication::activeWindow();
}

bool Confirmed(QDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

// X and Y in a CDialogXY; they are stored only on OK.
bool EditXY(DC_SHAPE& shape, CDialogXY& dialog, std::int32_t (&values)[2]) {
    // The values must be the array the dialog was built on, since its result is read from there.
    if (!Confirmed(dialog)) {
        return false;
    }
    shape.x = values[0];
    shape.y = values[1];
    return true;
}

} // namespace

bool ShapeDialogWindows::EditDimensions(DC_SHAPE& shape, const SHAPE_DIMENSIONS_LOOK& look) {
    std::int32_t values[2] = {shape.x, shape.y};
    CDialogXY dialog(
        look.title, values, kXIsLength | kYIsLength, IsDimension,
        [&look](CDialogXY& opened) { opened.SetLabels(look.labelX, look.labelY); }, DialogParent());
    dialog.SetRefusalText(DimensionRefusal);
    return EditXY(shape, dialog, values);
}

bool ShapeDialogWindows::EditDrawnCross(DC_SHAPE& shape) {
    std::int32_t values[2] = {shape.x, shape.y};
    // Only X is treated as a length here; Y is labelled as a D code, and no value check is passed.
    CDialogXY dialog(
        "Drawn Cross", values, kXIsLength, {},
        [](CDialogXY& opened) { opened.SetLabels("Size:", "D Code:"); }, DialogParent());
    return EditXY(shape, dialog, values);
}

bool ShapeDialogWindows::EditPolygonOutline(DC_SHAPE& shape) {
    std::int32_t polygonId = shape.x;
    std::int32_t polarity = shape.y;
    CFShapeDlg dialog(polygonId, polarity, DialogParent());
    if (!Confirmed(dialog)) {
        return false;
    }
    shape.x = polygonId;
    shape.y = polarity;
    return true;
}

bool ShapeDialogWindows::EditThermal(DC_SHAPE& shape) {
    CThermalDialog dialog(shape, DialogParent());
    return Confirmed(dialog);
}

bool ShapeDialogWindows::EditTarget(DC_SHAPE& shape) {
    CTargetDialog dialog(shape, DialogParent());
    return Confirmed(dialog);
}

bool ShapeDialogWindows::EditCustom(DC_SHAPE& shape, DIX_DESC& /*record*/) {
    CCustomDialog dialog(CurrentJob(), shape, true, DialogParent());
    return Confirmed(dialog);
}

bool ShapeDialogWindows::EditRoundedRectangle(DC_SHAPE& shape) {
    CRRDialog dialog(shape, DialogParent());
    return Confirmed(dialog);
}

} // namespace kv
