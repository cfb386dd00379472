/*
 * Finds the visible elements under the crosshair and reports either their descriptions or their
 * nets. Both queries make the job current, shrink the view's window to the crosshair with
 * CrosshairWindowScope and walk the layers through VisitCoveringElements, which calls back for
 * each element that passes CurrentElementCovers. The element itself isn't passed along: callbacks
 * read it from CurrentGeometry, which follows the walk, so they must take what they need before
 * they return.
 */
#include "view/navigate/crosshair_info.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_descriptor.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "geometry/primitives/orientation.hpp"
#include "platform/message_boxes.hpp"
#include "view/navigation/view_state.hpp"
#include "view/render/element_walker.hpp"
#include "view/selection/selection_criteria.hpp"
#include "view/texts/element_texts.hpp"
#include "view/texts/point_texts.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace kv::view {

namespace {

// Layer types whose elements carry nets: padmaster, drill, copper and paste.
constexpr std::array<std::uint8_t, 6> kNetLayerTypes{1, 2, 5, 6, 11, 12};

// The walker culls every record against the view's window grown by its
// aperture; narrowed to the crosshair, that is the element-box test. A
// crosshair outside the window meets no visible element.
class CrosshairWindowScope {
public:
    // The window is saved before it is narrowed. Since it belongs to the view and not to this
    // query, the scope should last no longer than the walk.
    explicit CrosshairWindowScope(lPOINT at) : saved_(TheView().visibleWindow) {
        inside_ = saved_.ContainsPoint(at);
        TheView().visibleWindow = inside_ ? lRECT{at.x, at.y, at.x, at.y} : kEmptyRect;
    }
    // Runs on an early return or an exception too; without it the view would go on culling against
    // a single point.
    ~CrosshairWindowScope() { TheView().visibleWindow = saved_; }
    CrosshairWindowScope(const CrosshairWindowScope&) = delete;
    CrosshairWindowScope& operator=(const CrosshairWindowScope&) = delete;
    bool Inside() const { return inside_; }

private:
    lRECT saved_;
    bool inside_ = false;
};

// Whether the element the walk is at covers the point: inside its outline
// when it has one; otherwise a pad, a trace through the point or an arc
// whose sector holds it.
bool CurrentElementCovers(std::uint8_t kind, lPOINT at) {
    const CURRENT_GEOMETRY& g = CurrentGeometry();
    const GroupListPtr outline = ElementToPolyGroups({g.region, g.record});
    if (!IsPolyGroupListEmpty(outline.get())) {
        // The outline is in the region's own coordinates, so the block offset is taken off the
        // point: with an offset of (100, 0), the point (130, 5) is tested as (30, 5).
        return PolyGroupListContainsPoint(outline.get(), {at.x - g.offset.x, at.y - g.offset.y});
    }
    switch (kind) {
    // With no outline to test, a pad counts as covering as soon as the walker's window test has
    // let it through.
    case kFlash:
        return true;
    case kStraight:
        return PointSideOfSegment(at.x, at.y, g.straight) == 0;
    case kArc: {
        // The whole sector counts, not just the drawn curve: with a radius of 50, a point 20 from
        // the centre is covered if its direction lies within the sweep.
        const lPOINT direction{at.x - g.arc.centre.x, at.y - g.arc.centre.y};
        const double distance = std::hypot(static_cast<double>(direction.x), direction.y);
        return g.arc.InSweep(direction) && distance <= g.arc.radius;
    }
    default:
        return false;
    }
}

ELEMENT_REC CurrentElementRecord() {
    const CURRENT_GEOMETRY& g = CurrentGeometry();
    ELEMENT_REC rec;
    LoadElementRecord({g.region, g.record}, rec, true);
    // The offset comes from the walk, so that an element inside a block is described where this
    // instance of the block places it.
    rec.blockOffset = g.offset;
    return rec;
}

// Every shown element of the layer's board banks that covers the point.
void VisitCoveringElements(int layer, lPOINT at, const std::function<void(std::uint8_t)>& visit) {
    WALK_ROUTINES routines;
    for (std::uint8_t kind = kFlash; kind <= kComponent; ++kind) {
        // The kind is captured by value because the loop variable changes. The visitor can be held
        // by reference because both walks finish before this function returns.
        routines[kind] = [kind, at, &visit] {
            if (CurrentElementCovers(kind, at)) {
                visit(kind);
            }
        };
    }
    // The unselected bank is walked first, so its elements come before the selected ones of the
    // same layer in every list built from here.
    for (std::uint32_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
        WalkLayerEntry(Board().banks[bank].entries[static_cast<std::size_t>(layer)], routines,
                       kWalkEnterBlocks | kWalkClearLevels | kWalkNegativeLayers);
    }
}

bool IsNetLayer(int layer) {
    const std::uint8_t type = LayerDesc(layer).cfg.type;
    return std::find(kNetLayerTypes.begin(), kNetLayerTypes.end(), type) != kNetLayerTypes.end();
}

bool HasViaToolAperture(const REGION& region) {
    const DCODE_TABLE& table = *Board().dcodes;
    // kNoDCode is ruled out first, so that the table is never asked for a record under that
    // number.
    return region.dcode != kNoDCode && IsToolShapeType3(table.Record(region.dcode).shape);
}

// The end-point flag is part of the net word and decides between "End" and "Mid"; the VIA suffix
// depends on the aperture's shape alone.
std::string NetItem(int layer, std::int32_t net, const REGION& region) {
    std::string item = FormatString(
        "%s(%d): %s %s", LayerTypeAbbreviation(LayerDesc(layer).cfg.type).c_str(), layer,
        FormatNetWord(net).c_str(), (net & kNetEndPointFlag) != 0 ? "End" : "Mid");
    if (HasViaToolAperture(region)) {
        item += "-VIA";
    }
    return item;
}

} // namespace

std::string ListElementsAtCrosshair(Job& job, lPOINT crosshair) {
    // Has to come before the walk: Board() and the layer lookups take no job and work on the
    // current one.
    const CurrentJobScope current(job);
    const std::string point = FormatPoint(crosshair, " ");
    std::string text = "Crosshair center at: " + point + "\nElements that overlap (cover) it:\n";
    int covering = 0;
    {
        const CrosshairWindowScope window(crosshair);
        // With the crosshair outside the window no layer is walked, the count stays 0 and the
        // closing message is used.
        for (int layer = 1; window.Inside() && layer <= 255; ++layer) {
            VisitCoveringElements(layer, crosshair, [&](std::uint8_t) {
                text += "\n" + DescribeElementLine(CurrentElementRecord());
                ++covering;
            });
        }
    }
    if (covering == 0) {
        text += "\nNo visible elements overlap " + point;
    }
    return text;
}

std::optional<std::string> NetsAtCrosshair(Job& job, lPOINT crosshair) {
    const CurrentJobScope current(job);
    // The layers are gathered before the window is narrowed, so that a job without net layers
    // (nothing returned) can be told from a point without nets ("?").
    std::vector<int> layers;
    for (int layer = 1; layer <= 255; ++layer) {
        if (IsNetLayer(layer) && LayerHasData(layer)) {
            layers.push_back(layer);
        }
    }
    if (layers.empty()) {
        return std::nullopt;
    }
    std::string text;
    const CrosshairWindowScope window(crosshair);
    for (const int layer : layers) {
        if (!window.Inside()) {
            break;
        }
        VisitCoveringElements(layer, crosshair, [&](std::uint8_t) {
            const CURRENT_GEOMETRY& g = CurrentGeometry();
            const std::int32_t net = ElementNetWord({g.region, g.record});
            // Elements without a net are left out. Names aren't merged, so a pad and a trace of
            // one net give two items.
            if (HasNet(net)) {
                text += (text.empty() ? "" : ", ") + NetItem(layer, net, *g.region);
            }
        });
    }
    return text.empty() ? "?" : text;
}

void ShowNetsAtCrosshair(Job& job, lPOINT crosshair) {
    const std::optional<std::string> nets = NetsAtCrosshair(job, crosshair);
    if (!nets) {
        // A box only: the status bar keeps what it showed.
        MessageOfKindText(1,
                          "There are no usable layers.\nLayer types inspected: CPx, SPx, DRI, PAD",
                          kv::platform::BoxIcon::Information);
        return;
    }
    SetStatusText(*nets);
}

} // namespace kv::view
