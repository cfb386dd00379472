/*
 * Runs the component selection commands, each as one selection pass followed by a zoom on the
 * result when the pass changed something. Every command first makes its job the current one,
 * because the layer lookup and the selection pass take no job argument. The work is split into two
 * filters: the first tests a region by kind, visibility or layer, the second tests the component
 * record or the text of an element in it.
 */
#include "camcommon/ui/component_selection.hpp"

#include "board/job.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "camcommon/packages/package_list.hpp"
#include "camcommon/select/smd_components.hpp"
#include "foundation/reporting/messages.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/selection/selection_moves.hpp"

#include <array>
#include <memory>

namespace kv {

namespace {

// The cast is unchecked and holds only for elements of component regions, so a filter that calls
// this needs a region filter that demands kComponent. The answer may be null.
const QXT::ComponentInfo* ComponentOf(const DBP& element) {
    return static_cast<const COMPONENT_RECORD*>(element.element)->component.get();
}

bool IsShownComponentRegion(const REGION* region) {
    return region->kind == kComponent && IsRegionShown(region);
}

// The selection pass, then the view on what it selected.
int SelectAndZoom(int mode, const view::REGION_FILTER& regions,
                  const view::ELEMENT_FILTER& elements) {
    const int count = view::SelectMatchingElements(mode, regions, elements);
    if (count > 0) {
        view::ZoomOnSelection(view::TheView());
    }
    return count;
}

} // namespace

int SelectComponentsOfPackage(Job& job, int packageIndex) {
    const CurrentJobScope current(job);
    // Mode 0 selects alone, while MoveComponentTexts passes +1 or -1 in the same place.
    return SelectAndZoom(0, IsShownComponentRegion, [packageIndex](const DBP& element) {
        const QXT::ComponentInfo* component = ComponentOf(element);
        // The ids are unsigned, so an index of -1 is compared as 4294967295.
        return component != nullptr &&
               component->packageId == static_cast<std::uint32_t>(packageIndex);
    });
}

int SelectComponentsByRefDes(Job& job, const std::string& refDes) {
    const CurrentJobScope current(job);
    return SelectAndZoom(0, IsShownComponentRegion, [&refDes](const DBP& element) {
        const QXT::ComponentInfo* component = ComponentOf(element);
        return component != nullptr && component->refDesignator == refDes;
    });
}

int SelectSmdComponents(Job& job) {
    const CurrentJobScope current(job);
    const std::array<int, 2> layers{FindComponentLayer(0), FindComponentLayer(1)};
    // Layer 0 means that the side has none. One side with a layer is enough to go on.
    if (layers[0] == 0 && layers[1] == 0) {
        ErrorBoxText("No component layers found (CMU/CML)");
        return -1;
    }
    // The slot of a side without a layer stays null, so the element filter may index it only with
    // a side whose layer was found.
    std::array<std::unique_ptr<QXT::SMD_PADS>, 2> pads;
    for (int side = 0; side < 2; ++side) {
        if (layers[static_cast<std::size_t>(side)] != 0) {
            pads[static_cast<std::size_t>(side)] = std::make_unique<QXT::SMD_PADS>(side);
        }
    }
    const QXT::PackageList& packages = QXT::JobPackages(job);
    // With layers 12 and 15, a region on 15 gives side 1 and one on 13 gives -1, which both
    // filters refuse.
    const auto sideOf = [&layers](const REGION* region) {
        const int layer = GetRegionLayerNumber(region);
        return layer == layers[0] ? 0 : layer == layers[1] ? 1 : -1;
    };
    return SelectAndZoom(
        0, [&](const REGION* region) { return region->kind == kComponent && sideOf(region) >= 0; },
        [&](const DBP& element) {
            const QXT::ComponentInfo* component = ComponentOf(element);
            const int side = sideOf(element.region);
            return component != nullptr && side >= 0 &&
                   pads[static_cast<std::size_t>(side)]->IsSmdComponent(*component, {0, 0},
                                                                        packages);
        });
}

int MoveComponentTexts(Job& job, QXT::ComponentTextMode mode, const std::set<std::string>& texts,
                       int direction) {
    const CurrentJobScope current(job);
    const QXT::PackageList& packages = QXT::JobPackages(job);
    // The direction serves as the selection mode. An element without a text in this mode is passed
    // over even if the set holds an empty text.
    return SelectAndZoom(direction, QXT::IsComponentTextRegion, [&](const DBP& element) {
        const std::string text = QXT::ComponentSelectionText(element, mode, packages);
        return !text.empty() && texts.contains(text);
    });
}

} // namespace kv
