/*
 * Works out the text that names an element for component selection, and gathers the distinct texts
 * of whole banks. Components answer from their own record and the package list, other elements
 * from their property list. The bank walks call visitors without an argument, so these read the
 * element being visited from Board().currentDbp.
 */
#include "camcommon/select/component_texts.hpp"

#include "board/elements/element_properties.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_walks.hpp"
#include "camcommon/packages/package_list.hpp"

namespace kv::QXT {

namespace {

// The walks here choose by region, so their layer set accepts every number.
SET_OF_SMALL_INTS EveryLayer() {
    return SET_OF_SMALL_INTS([](int) { return true; }, 0);
}

// The cast is unchecked: the element's region must be of kind kComponent. The result can be null.
const ComponentInfo* ComponentOf(const DBP& element) {
    return static_cast<const COMPONENT_RECORD*>(element.element)->component.get();
}

} // namespace

ComponentTextMode& CurrentComponentTextMode() {
    // Callers change the mode by assigning through the returned reference.
    static ComponentTextMode mode = ComponentTextMode::ByReferenceDesignator;
    return mode;
}

std::string ComponentSelectionText(const DBP& element, ComponentTextMode mode,
                                   const PackageList& packages) {
    const bool byName = mode == ComponentTextMode::ByReferenceDesignator;
    if (element.region->kind == kComponent) {
        const ComponentInfo* component = ComponentOf(element);
        if (component == nullptr) {
            return {};
        }
        if (byName) {
            return component->refDesignator;
        }
        // Find returns null for an id outside the list, so a component with a stale id yields an
        // empty text instead of a bad access.
        const PackageInfo* package = packages.Find(static_cast<int>(component->packageId));
        return package != nullptr ? package->name : std::string();
    }
    const EL_PROP_LIST* props = GetElementPropertyList(element);
    if (props == nullptr) {
        return {};
    }
    // Only the name half of the name and pin is used, so the pads of one component collapse to a
    // single entry in a set.
    return byName ? GetComponentNameAndPin(Board().properties, *props).first
                  : GetComponentType(Board().properties, *props);
}

bool IsComponentTextRegion(const REGION* region) {
    return (region->kind == kFlash || region->kind == kRegionKind || region->kind == kComponent) &&
           IsRegionShown(region) && !IsRegionClear(region);
}

std::set<std::string> ComponentTextsOfBank(std::uint32_t bank, ComponentTextMode mode,
                                           const PackageList& packages) {
    std::set<std::string> texts;
    VisitElementsInBankLayers(
        bank, EveryLayer(), [](REGION* region) { return IsComponentTextRegion(region); },
        [&] {
            std::string text = ComponentSelectionText(Board().currentDbp, mode, packages);
            // Elements without a name would otherwise put one empty entry in the set.
            if (!text.empty()) {
                texts.insert(std::move(text));
            }
            return true;
        },
        false);
    return texts;
}

std::set<std::string> ShownReferenceDesignators() {
    std::set<std::string> names;
    // Both banks fill one set, so a designator present in both appears once. Unlike
    // IsComponentTextRegion, the region test below does not look at IsRegionClear.
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        VisitElementsInBankLayers(
            bank, EveryLayer(),
            [](REGION* region) { return region->kind == kComponent && IsRegionShown(region); },
            [&names] {
                const ComponentInfo* component = ComponentOf(Board().currentDbp);
                if (component != nullptr && !component->refDesignator.empty()) {
                    names.insert(component->refDesignator);
                }
                return true;
            },
            false);
    }
    return names;
}

} // namespace kv::QXT
