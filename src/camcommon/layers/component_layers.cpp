/*
 * Works between component layers and the rest of the board: it draws packages, derives stencil and
 * footprint layers, names and selects pads by the pins that lie on them, and edits single
 * components. Most operations walk the shown component layers one side at a time through
 * ForEachPlacedComponent, which gives the component and the offset of its step copy, and turn the
 * components into placed polygon groups or pin points. Each public operation that takes a job
 * makes it current first, because the board calls work on the current job. Changes to elements run
 * inside an EditCommandScope so that they can be undone.
 */
#include "camcommon/layers/component_layers.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_lists.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/elements/element_properties.hpp"
#include "board/elements/flash_pads.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/traversal.hpp"
#include "camcommon/components/component_geometry.hpp"
#include "camcommon/layers/component_layer_types.hpp"
#include "camcommon/packages/package_geometry.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/strings.hpp"
#include "geometry/primitives/step_repeat.hpp"
#include "geometry/search/simple_pad_index.hpp"

#include <cmath>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kv::QXT {

namespace {

SET_OF_SMALL_INTS ShownLayersOfType(std::uint8_t type) {
    SET_OF_SMALL_INTS layers = LayerSetOfTypes({type});
    // Starts from all layers of the type and clears those not shown, changing just the entry being
    // visited.
    layers.ForEach([&layers](int layer) { layers.Set(layer, IsLayerShown(layer)); });
    return layers;
}

// Moves the groups of `more` behind those of `list`.
void AppendGroups(GroupListPtr& list, GroupListPtr more) {
    if (!list) {
        list = std::move(more);
        return;
    }
    // The groups form a singly linked list, so joining means walking to its end. Releasing `more`
    // into the last link leaves the joined chain with one owner, `list`.
    lPOLYGROUP* tail = list.get();
    while (tail->next != nullptr) {
        tail = tail->next;
    }
    tail->next = more.release();
}

using PlacedGroups = GroupListPtr (*)(const ComponentInfo&, const PackageList&);

// The placed groups of the accepted components on the layers, each copy of a
// block at its place; null when none.
GroupListPtr CollectPlacedGroups(const SET_OF_SMALL_INTS& layers, PlacedGroups groups,
                                 const PackageList& packages,
                                 const std::function<bool(const ComponentInfo&)>& accept) {
    GroupListPtr collected;
    ForEachPlacedComponent(layers, [&](const ComponentInfo& component, lPOINT offset) {
        if (accept(component)) {
            GroupListPtr placed = groups(component, packages);
            // Moved before it is joined, so that the offset applies to this copy and not to the
            // groups collected earlier.
            TranslatePolyGroupList(placed.get(), offset);
            AppendGroups(collected, std::move(placed));
        }
    });
    return collected;
}

struct DERIVED_LAYERS {
    PlacedGroups groups;
    std::uint8_t type;
    // Stencil layers are typed by side; footprint layers all get `type`.
    bool typeBySide;
    // The layer's name up to the side word: "Stencil " gives "Stencil upper" or "Stencil lower".
    const char* name;
    const char* noun;
};

// The placed groups of each side's components on the next free layer.
int GenerateDerivedLayers(Job& job, const DERIVED_LAYERS& kind, int first) {
    const CurrentJobScope current(job);
    const PackageList& packages = JobPackages(job);
    int next = first;
    int made = 0;
    EditCommandScope command;
    command.Run([&] {
        for (int side = 0; side < 2; ++side) {
            const SET_OF_SMALL_INTS layers =
                ShownLayersOfType(TypeOfSide(kComponentLayerType, side));
            if (layers.Count() == 0) {
                continue;
            }
            GroupListPtr collected = CollectPlacedGroups(layers, kind.groups, packages,
                                                         [](const ComponentInfo&) { return true; });
            // A side without groups takes no layer: when just the lower side has stencil data, it
            // goes on `first` itself.
            if (!collected) {
                continue;
            }
            // The list is released for the adding call and freed by hand afterwards, as it still
            // belongs to this function.
            lPOLYGROUP* head = collected.release();
            AddPolygonListAtPosition(head, next, 0);
            FreePolyGroupList(head);
            if (kind.typeBySide) {
                // The lower type is one above the upper: stencil layers get 146 and 147.
                SetLayerType(next, TypeOfSide(static_cast<ComponentLayerType>(kind.type), side));
                SetLayerColorByType(WritableLayerDesc(next));
            } else {
                SetLayerType(next, kind.type);
            }
            SetLayerName(WritableLayerDesc(next),
                         (std::string(kind.name) + SideWord(side)).c_str());
            ++next;
        }
        made = CommitNewElementsAsUndoStep(false);
        return true;
    });
    if (made > 0) {
        InfoBoxText(CountText(made, kind.noun, "generated", false));
    }
    return made > 0 ? first : -1;
}

// The pads of one target layer named after the pins of the components of
// the component layers; the number named.
int NamePadsOfLayer(int target, const SET_OF_SMALL_INTS& componentLayers,
                    const PackageList& packages) {
    CListE<SIMPLE_PAD> pads;
    CollectFlashPads(target, pads);
    if (pads.count == 0) {
        return 0;
    }
    SIMPLE_PAD_INDEX index;
    index.Build(pads);
    int named = 0;
    ForEachPlacedComponent(componentLayers, [&](const ComponentInfo& component, lPOINT offset) {
        const std::string& type = GetComponentPackageRecord(component, packages).name;
        for (const PLACED_PIN& pin : GetPlacedPinPoints(component, packages)) {
            // Pin centres are those of the component as placed, so the offset of the step copy is
            // added before the search. A pin that lies on no pad is skipped.
            const SIMPLE_PAD* pad = index.FindContaining(pin.centre + offset);
            if (pad == nullptr) {
                continue;
            }
            ELEMENT_RECORD* record = pad->element.element;
            EL_PROP_LIST* props = GetElementPropertyList(pad->element);
            if (props == nullptr) {
                continue;
            }
            // The element is recorded before (1) and after (0) the change. The test for a missing
            // property list comes first, so that no first record is left without its second.
            RecordUndoElement(1, pad->element.region, record);
            SetComponentPinProps(Board().properties, *props, component.refDesignator, type,
                                 pin.name);
            RecordUndoElement(0, pad->element.region, record);
            // Counts pins matched, so a pad found by two pins adds two.
            ++named;
        }
    });
    return named;
}

// One component changed in place, recorded for undo around the change.
void ChangeComponent(Job& job, REGION& region, COMPONENT_RECORD& record,
                     const std::function<void(ComponentInfo&)>& change) {
    const CurrentJobScope current(job);
    if (!record.component) {
        return;
    }
    EditCommandScope command;
    command.Run([&] {
        // The order matters: the old state is recorded before `change` runs, the cached data is
        // dropped before the region's box is computed again, and the new state is recorded last.
        RecordUndoElement(1, &region, &record);
        change(*record.component);
        record.component->InvalidateCache();
        RecomputeRegionBox(region);
        RecordUndoElement(0, &region, &record);
        return true;
    });
}

} // namespace

void ForEachPlacedComponent(const SET_OF_SMALL_INTS& layers, const ComponentVisit& visit) {
    VisitRegionsInLayers(
        layers, [](REGION* region) { return region->kind == kComponent; },
        [&visit] {
            // The cast relies on the filter above, which lets through just regions of kind
            // kComponent.
            const auto& info =
                static_cast<const COMPONENT_RECORD*>(Board().currentDbp.element)->component;
            if (info) {
                visit(*info, StepCopyOffset);
            }
            return true;
        },
        true);
}

// Draws the body on layer `first`, the pins on the next and the stencil, if there is one, on the
// third. Returns the last layer used: `first` + 1 without stencil outlines, `first` + 2 with them.
// An unknown index throws before anything is changed.
int GeneratePackageCamData(Job& job, int index, int first, lPOINT point) {
    const CurrentJobScope current(job);
    const PackageInfo* package = JobPackages(job).Find(index);
    if (package == nullptr) {
        throw std::runtime_error("Unknown package ID");
    }
    constexpr std::uint8_t kBodyColour = 7;
    constexpr std::uint8_t kPinColour = 10;
    constexpr std::uint8_t kStencilColour = 8;
    const auto add = [point](GroupListPtr groups, std::uint32_t bank, int layer) {
        TranslatePolyGroupList(groups.get(), point);
        OpenRegion({bank, layer, 0}, kRegionKind, 10000);
        lPOLYGROUP* head = groups.release();
        AddPolygonListElements(head);
        FreePolyGroupList(head);
        // The list can be empty, as the remaining pins are for a package with one pin; the region
        // just opened for it is then dropped.
        DiscardCurrentRegionIfEmpty();
    };
    int last = first + 1;
    EditCommandScope command;
    command.Run([&] {
        if (!package->outlines.empty()) {
            // Just the first outline is drawn, even when the package has several.
            add(GroupListPtr(new lPOLYGROUP(PackagePolygonGroup(*package, *package->outlines[0]))),
                kNewUnselectedBank, first);
        }
        GroupListPtr pins = PinGroups(*package);
        // Cuts the list after the first pin, so that each part has its own owner. The first pin
        // goes to the selected bank and the others to the unselected one: eight pins give one and
        // seven.
        GroupListPtr rest = pins ? GroupListPtr(std::exchange(pins->next, nullptr)) : nullptr;
        add(std::move(pins), kNewSelectedBank, first + 1);
        add(std::move(rest), kNewUnselectedBank, first + 1);
        WritableLayerDesc(first).color = kBodyColour;
        WritableLayerDesc(first + 1).color = kPinColour;
        if (!package->stencilOutlines.empty()) {
            last = first + 2;
            add(StencilGroups(*package), kNewUnselectedBank, last);
            WritableLayerDesc(last).color = kStencilColour;
        }
        CommitNewElementsAsUndoStep(false);
        return true;
    });
    return last;
}

int GenerateComponentStencilLayers(Job& job) {
    const CurrentJobScope current(job);
    // Two layers are asked for before it is known which sides have stencil data, so one may stay
    // unused. FindFreeLayerRun gives 0 when there is no such run.
    const int first = FindFreeLayerRun(2);
    if (first == 0) {
        ErrorBoxText("Cannot find two consecutive empty layers");
        return -1;
    }
    const int result = GenerateDerivedLayers(
        job, {GetPlacedStencilOutlines, kStencilLayerType, true, "Stencil ", "stencil polygon"},
        first);
    if (result < 0) {
        InfoBoxText("There was no stencil data associated with the components");
    }
    return result;
}

int GenerateFootprintLayers(Job& job) {
    const CurrentJobScope current(job);
    // Counts the sides that have a shown component layer, 0 to 2, so that one free layer is enough
    // for a board with components on one side.
    const int sides =
        static_cast<int>(ShownLayersOfType(TypeOfSide(kComponentLayerType, 0)).Count() != 0) +
        static_cast<int>(ShownLayersOfType(TypeOfSide(kComponentLayerType, 1)).Count() != 0);
    if (sides == 0) {
        ErrorBoxText("There are no component layers (CMU or CML)");
        return -1;
    }
    const int first = FindFreeLayerRun(sides);
    if (first == 0) {
        ErrorBoxText("No empty layers available");
        return -1;
    }
    return GenerateDerivedLayers(
        job, {GetPlacedPins, kOtherLayerType, false, "Footprint ", "footprint polygon"}, first);
}

int ComponentLayersToPads(Job& job) {
    const CurrentJobScope current(job);
    const PackageList& packages = JobPackages(job);
    int total = 0;
    EditCommandScope command;
    command.Run([&] {
        for (int side = 0; side < 2; ++side) {
            const SET_OF_SMALL_INTS components =
                ShownLayersOfType(TypeOfSide(kComponentLayerType, side));
            if (components.Count() == 0) {
                continue;
            }
            for (const ComponentLayerType type :
                 {kCopperLayerType, kSoldermaskLayerType, kPasteLayerType}) {
                // Components name pads on their own side: upper ones on types 5, 9 and 11, lower
                // ones on 6, 10 and 12. A pin that lies on a pad in three such layers adds three
                // to the total.
                ShownLayersOfType(TypeOfSide(type, side)).ForEach([&](int target) {
                    total += NamePadsOfLayer(target, components, packages);
                });
            }
        }
        return true;
    });
    InfoBoxText(CountText(total, "component info", "transferred", false));
    return total;
}

int SelectPadsOfPackage(Job& job, int packageIndex) {
    const CurrentJobScope current(job);
    const PackageList& packages = JobPackages(job);
    // The old selection is dropped first, even when no pad turns out to match.
    SetAllSelected(false);
    // The walks just gather the flashes; selecting waits until both sides are done.
    std::vector<DBP> chosen;
    for (int side = 0; side < 2; ++side) {
        const GroupListPtr pins = CollectPlacedGroups(
            ShownLayersOfType(TypeOfSide(kComponentLayerType, side)), GetPlacedPins, packages,
            [packageIndex](const ComponentInfo& component) {
                return component.packageId == static_cast<std::uint32_t>(packageIndex);
            });
        if (!pins) {
            continue;
        }
        VisitRegionsInLayers(
            ShownLayersOfType(TypeOfSide(kCopperLayerType, side)),
            [](REGION* region) { return region->kind == kFlash && IsRegionShown(region); },
            [&] {
                const DBP& flash = Board().currentDbp;
                for (const lPOLYGROUP* pin = pins.get(); pin != nullptr; pin = pin->next) {
                    if (ElementTouchesGroups(*pin, flash)) {
                        chosen.push_back(flash);
                        // One touching pin is enough, and stopping here keeps a flash under two
                        // pins from being listed twice in this walk.
                        break;
                    }
                }
                return true;
            },
            false);
    }
    // A negative result is reported as 0.
    return std::max(0, SelectListedElements(chosen, true));
}

void RotateOneComponent(Job& job, REGION& region, COMPONENT_RECORD& record) {
    const CurrentJobScope current(job);
    // Tested here as well as in ChangeComponent, because the package lookup below already
    // dereferences the component.
    if (!record.component) {
        return;
    }
    // More than two pins turn by a quarter, two or fewer by a half turn.
    const double angle =
        GetComponentPackageRecord(*record.component, JobPackages(job)).pins.size() > 2 ? 90.0
                                                                                       : 180.0;
    ChangeComponent(job, region, record, [angle](ComponentInfo& component) {
        // std::fmod brings a full turn back to the start: 270 + 90 gives 0, and 300 + 90 gives 30.
        // A negative sum keeps its sign.
        component.ccwDegrees = std::fmod(component.ccwDegrees + angle, 360.0);
    });
}

void SetComponentRefDes(Job& job, REGION& region, COMPONENT_RECORD& record,
                        const std::string& text) {
    ChangeComponent(job, region, record, [&text](ComponentInfo& component) {
        // The designator is stored in capitals: "r12" becomes "R12".
        component.refDesignator = ToUpperBytes(text);
    });
}

} // namespace kv::QXT
