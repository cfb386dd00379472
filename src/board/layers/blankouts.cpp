/*
 * Keeps the current job's blankout rectangles and the united polygons made from them. Adding a
 * rectangle or deleting the nearest one changes the list, then drops the cached union, repaints
 * through the installed view services and reports the job as changed. The union is built again
 * when next asked for. The mask source hands it to the outline code only while the blankouts are
 * shown and the list is not empty.
 */
#include "board/layers/blankouts.hpp"

#include "board/job.hpp"
#include "board/outlines/layer_outline_sets.hpp"
#include "board/store/document_services.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/polygon/list_union.hpp"

#include <cstddef>

namespace kv {

namespace {

BlankoutViewServices defaultBlankoutView;
// Points at the default object from the start and goes back to it on null, so callers can use the
// service without a null check. A services object set here is not owned and must stay alive while
// installed.
BlankoutViewServices* blankoutView = &defaultBlankoutView;

// The shown blankouts, united, for the board-layer outlines to cut.
class BlankoutMask : public BlankOutMaskSource {
public:
    const lPOLYGROUP* MaskPolygons() override {
        return AreBlankoutsActive() ? BuildBlankoutPolygons() : nullptr;
    }
};

void NoteBlankoutsChanged() {
    FreeBlankoutPolygons();
    BlankoutViewService().InvalidateBlankouts();
    DocumentService().NotifyJobChanged(false, false);
}

// The index of the rectangle nearest the point among those meeting the
// window; the list's size when none meets it.
std::size_t NearestInWindow(const std::vector<lRECT>& rects, const lRECT& window, lPOINT point) {
    std::size_t nearest = rects.size();
    std::uint32_t best = 0;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].IsDisjoint(window)) {
            continue;
        }
        const std::uint32_t distance = rects[i].DistanceToPoint(point.x, point.y);
        // The size of the list serves as "nothing found yet", so the first candidate is taken
        // whatever its distance. The strict comparison keeps the earlier one on a tie: distances
        // 7, 4, 4 give index 1.
        if (nearest == rects.size() || distance < best) {
            nearest = i;
            best = distance;
        }
    }
    return nearest;
}

} // namespace

BLANKOUT_LIST& Blankouts() {
    return CurrentJob().blankouts;
}

BlankoutViewServices& BlankoutViewService() {
    return *blankoutView;
}

void SetBlankoutViewServices(BlankoutViewServices* services) {
    blankoutView = services != nullptr ? services : &defaultBlankoutView;
}

void AddBlankout(const lRECT& rect) {
    Blankouts().rects.push_back(rect);
    NoteBlankoutsChanged();
}

bool DeleteNearestBlankout() {
    std::vector<lRECT>& rects = Blankouts().rects;
    BlankoutViewServices& view = BlankoutViewService();
    const std::size_t nearest =
        NearestInWindow(rects, view.ViewWindowRect(), view.CrosshairPoint());
    if (nearest == rects.size()) {
        BeepWarning();
        return !rects.empty();
    }
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(nearest));
    NoteBlankoutsChanged();
    return !rects.empty();
}

void DeleteAllBlankouts() {
    Blankouts().rects.clear();
    Blankouts().rects.shrink_to_fit();
    FreeBlankoutPolygons();
}

bool AreBlankoutsActive() {
    const BLANKOUT_LIST& list = Blankouts();
    return (list.flags & kBlankoutsShown) != 0 && !list.rects.empty();
}

void SetBlankoutsShown(bool shown) {
    std::uint8_t& flags = Blankouts().flags;
    // Only the shown bit changes: flags 0x05 become 0x04 when hidden. The cached union stays,
    // since it depends on the rectangles alone.
    flags = static_cast<std::uint8_t>(shown ? flags | kBlankoutsShown : flags & ~kBlankoutsShown);
}

const lPOLYGROUP* BuildBlankoutPolygons() {
    BLANKOUT_LIST& list = Blankouts();
    if (!list.polygons && !list.rects.empty()) {
        // Built in a local list and moved to the cache at the end, so an exception during the
        // union leaves the cache null and the next call starts afresh.
        GroupListPtr groups;
        for (const lRECT& rect : list.rects) {
            lPOLYGROUP* group = NewPolyGroup(new lPOLY(rect));
            group->next = groups.release();
            groups.reset(group);
        }
        // A rectangle of no width or no height covers nothing.
        RemoveDegenerateGroups(groups);
        OrientPolyGroupList(groups.get(), 1);
        UnionPolygonListWithProgress(groups);
        list.polygons = std::move(groups);
    }
    return list.polygons.get();
}

void FreeBlankoutPolygons() {
    Blankouts().polygons.reset();
}

void TransformBlankouts() {
    for (lRECT& rect : Blankouts().rects) {
        lPOINT low{rect.minx, rect.miny};
        lPOINT high{rect.maxx, rect.maxy};
        low.Transform();
        high.Transform();
        rect = {low.x, low.y, high.x, high.y};
        // A mirror or a turn can swap the corners: x from 10 to 30 mirrored about zero comes out
        // as -10 to -30, and must become -30 to -10 again.
        rect.Normalize();
    }
    FreeBlankoutPolygons();
}

void InstallBlankoutMask() {
    // Static because its address is handed over and has to outlive this call.
    static BlankoutMask mask;
    SetBlankOutMaskSource(&mask);
}

} // namespace kv
