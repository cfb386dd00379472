/*
 * Runs the component validation for the user and reports its outcome, and tells whether a shown
 * layer holds components at all. The command clears the old markers first, because the validation
 * only adds to the job's list. The result text then decides between error and information box, and
 * the markers left in the job decide whether the navigator opens.
 */
#include "camcommon/ui/validation_command.hpp"

#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/traversal.hpp"
#include "camcommon/layers/component_layer_types.hpp"
#include "camcommon/validate/component_validation.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/settings/cam_settings.hpp"
#include "platform/wait_cursor.hpp"
#include "view/navigate/navigator_state.hpp"

#include <string>

namespace kv {

namespace {

// The margin is handed over in database units. The connector setting is a number, and anything but
// 0 means yes.
QXT::COMPONENT_VALIDATION_OPTIONS OptionsFromSettings(const CAM_SETTINGS& settings) {
    return {settings.Get(settings::kComponentValidationMargin).ToDatabase(),
            settings.Get(settings::kComponentValidationConnectors) != 0};
}

} // namespace

void ValidateComponentsCommand(Job& job) {
    const CurrentJobScope current(job);
    std::string result;
    {
        // The inner block ends the wait cursor before the boxes below open.
        const WaitCursorScope wait;
        view::ClearMarkers(view::TheNavigator(), job.markers, job.violations);
        const QXT::COMPONENT_VALIDATION_OPTIONS options = OptionsFromSettings(CamSettings());
        // A failed run leaves here, so an empty result further down can only mean that neither
        // side had both layers.
        if (!RunGuarded([&] { result = QXT::ValidateComponents(job, options); })) {
            return;
        }
    }
    if (result.empty()) {
        ErrorBoxText("No matching component and copper layers found");
        return;
    }
    InfoBoxText(result);
    if (!job.markers.items.empty()) {
        view::ShowMarkersNavigator(view::TheNavigator(), true, view::kNavigatorComponentValidation,
                                   "Components Validation", nullptr);
    }
}

bool HasShownComponents() {
    SET_OF_SMALL_INTS layers =
        LayerSetOfTypes({QXT::kComponentLayerType, QXT::TypeOfSide(QXT::kComponentLayerType, 1)});
    // Each layer's entry is overwritten with its visibility, so hidden layers drop out. Of layers
    // 4 and 9 with only 9 shown, 9 remains.
    layers.ForEach([&layers](int layer) { layers.Set(layer, IsLayerShown(layer)); });
    // Selected components lie in a bank of their own, so both are searched. A region without
    // records holds nothing and does not count.
    return AnyRegionInBankLayers(kUnselectedBank, layers,
                                 [](REGION* region) {
                                     return region->kind == kComponent &&
                                            region->records != nullptr;
                                 }) ||
           AnyRegionInBankLayers(kSelectedBank, layers, [](REGION* region) {
               return region->kind == kComponent && region->records != nullptr;
           });
}

} // namespace kv
