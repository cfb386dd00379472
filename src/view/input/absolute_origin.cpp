/*
 * Moves the coordinate origin by shifting the data: one vector is worked out from the requested
 * point and applied to the layers of both banks, then to the crosshair, the mark, the frame and
 * the view's window and centre, which must all shift alike to keep their places relative to each
 * other. The undo handler calls the same function with the opposite vector, in a mode that records
 * nothing.
 */
#include "view/input/absolute_origin.hpp"

#include "board/edit/element_moves.hpp"
#include "board/edit/undo.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/store/document_services.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/messages.hpp"
#include "view/input/move_range.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/overlays/view_mark.hpp"
#include "view/texts/point_texts.hpp"

namespace kv::view {

namespace {

constexpr int kOriginUndoKind = 4;
constexpr MacroStatementCode kMacroSetAbsoluteOrigin = static_cast<MacroStatementCode>(112);

lPOINT Shifted(lPOINT p, lPOINT vector) {
    return {p.x + vector.x, p.y + vector.y};
}

lRECT Shifted(const lRECT& r, lPOINT vector) {
    return {r.minx + vector.x, r.miny + vector.y, r.maxx + vector.x, r.maxy + vector.y};
}

void MoveEveryLayer() {
    // Layer 0 is not moved. The selected bank moves too, so selected elements keep their place
    // among the rest.
    for (int layer = 1; layer < 256; ++layer) {
        MoveLayerEntryElements(BankLayerEntry(kUnselectedBank, layer));
        MoveLayerEntryElements(BankLayerEntry(kSelectedBank, layer));
    }
}

} // namespace

bool SetAbsoluteOrigin(VIEW_STATE& view, lPOINT point, OriginMode mode) {
    const lPOINT vector = mode == OriginMode::Undo ? point : lPOINT{-point.x, -point.y};
    // Checked before anything is written, so a refused move leaves no half-shifted data, macro
    // statement or undo step.
    if (!MoveStaysInViewRange(view, vector)) {
        BeepWarning();
        return false;
    }
    // MoveEveryLayer passes no vector on, so the offset has to be in place before it runs.
    Board().moveOffset = vector;
    if (mode != OriginMode::Undo) {
        FileService().RecordMacroStatementCode(kMacroSetAbsoluteOrigin, {});
        DocumentService().SetEditStepOpen(true);
        RecordUndoData(kOriginUndoKind, UndoOriginShift{vector});
        DocumentService().SetEditStepOpen(false);
    }
    MoveEveryLayer();
    view.crosshair = Shifted(view.crosshair, vector);
    TheMark().position = Shifted(TheMark().position, vector);
    MoveFrameBy(TheFrame(), vector.x, vector.y);
    view.visibleWindow = Shifted(view.visibleWindow, vector);
    view.centre = Shifted(view.centre, vector);
    view.viewChanged = true;
    Board().dataChanged = 1;
    if (mode == OriginMode::Tool) {
        InfoBox("Absolute origin set at crosshair location\nOrigin has been displaced by %s",
                FormatPointParenthesized(vector));
    }
    if (mode != OriginMode::Undo) {
        BoardViewService().JobDataChanged();
    }
    return true;
}

void InstallAbsoluteOriginUndo() {
    RegisterUndoAction(kOriginUndoKind, [](const UNDO_PAYLOAD& payload) {
        const lPOINT moved = std::get<UndoOriginShift>(payload).displacement;
        // For the point (300, 200) the recorded displacement is (-300, -200); negated it is (300,
        // 200), which Undo mode applies as it stands.
        const bool ok = SetAbsoluteOrigin(TheView(), {-moved.x, -moved.y}, OriginMode::Undo);
        return UndoActionResult{ok, 0, {}};
    });
}

} // namespace kv::view
