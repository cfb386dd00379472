/*
 * Joins the editing overlay and the view in both directions through one object. Paints and
 * crosshair moves arrive as overlay seams and go on to the editing overlay, which draws through
 * the same object as its painter. Those drawing calls turn database coordinates into pixels and
 * XOR them on the overlay target.
 */
#include "view/overlays/edit_cursor.hpp"

#include "edit/edit_overlay.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/overlays.hpp"
#include "view/overlays/poly_path_painting.hpp"
#include "view/overlays/view_labels.hpp"

#include <string>

namespace kv::view {

namespace {

class EDIT_CURSOR final : public OverlaySeams, public EDIT_OVERLAY_PAINTER {
public:
    void RedrawEditCursor() override { TheEditOverlay().RedrawAfterPaint(); }
    void FollowCrosshair() override { TheEditOverlay().Redraw(TheView().crosshair); }

    void XorLine(lPOINT from, lPOINT to) override {
        const VIEW_STATE& view = TheView();
        XorOverlayLine({UnitsToPixel(view, from.x, from.y), UnitsToPixel(view, to.x, to.y)});
    }
    void XorDistanceLabel(lPOINT from, lPOINT to, const std::string& secondText) override {
        DrawDistanceLabel(from.x, from.y, to.x, to.y, secondText);
    }
    void XorPolyGroups(const lPOLYGROUP* list, bool fill) override {
        if (RENDER_TARGET* target = OverlayTarget()) {
            // The caller's list is const, so a copy is converted, and it lives until the painting
            // below is done.
            const GroupListPtr pixels = GroupListToPixels(list, TheView());
            PaintPolyGroupList(pixels.get(), {*target, OverlayPenColour(), true}, fill);
        }
    }
    void XorPath(const lPOLY& path) override {
        if (RENDER_TARGET* target = OverlayTarget()) {
            lPOLY pixels(path);
            PolygonToPixels(pixels, TheView());
            PaintPolyPath(pixels, {*target, OverlayPenColour(), true});
        }
    }
};

// Static, so the raw pointers handed out below stay valid while installed.
EDIT_CURSOR editCursor;

} // namespace

void InstallEditCursor() {
    SetOverlaySeams(&editCursor);
    TheEditOverlay().SetPainter(&editCursor);
}

void RemoveEditCursor() {
    TheEditOverlay().SetPainter(nullptr);
    SetOverlaySeams(nullptr);
}

} // namespace kv::view
