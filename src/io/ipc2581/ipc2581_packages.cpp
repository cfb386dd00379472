/*
 * Imports the parts side of an IPC-2581 file: part numbers, pad stacks, packages and placed
 * components. The steps build on each other through shared state. ReadBom fills partNumbers_,
 * which ImportPackage consults by package name, and ImportPackage appends to the job's package
 * list, where ImportComponent looks up its package. Run out of order, packages lack their part
 * numbers and components get default packages. ImportPadStack draws through the same AddPadOnce
 * cache as the layer features, so a pad given in both places becomes one flash that also receives
 * the component and pin.
 */
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_properties.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "camcommon/packages/package_geometry.hpp"
#include "camcommon/packages/package_library_text.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/tokens.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/records/poly_record.hpp"
#include "io/import/import_rollback.hpp"
#include "io/ipc2581/ipc2581_reader.hpp"

#include <cmath>
#include <limits>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace kv {

namespace {

// The first group of the list alone; the others are freed.
GroupListPtr FirstGroup(GroupListPtr list) {
    // The tail gets its own owner and is freed at the end of this block. The link must be cleared
    // as well, or the returned group would point to freed memory.
    if (list != nullptr) {
        GroupListPtr rest(list->next);
        list->next = nullptr;
    }
    return list;
}

// The integer part of a pin number that reads as a decimal number.
std::int32_t PinNumber(std::string_view text) {
    // Drops the fraction, so 12.7 gives 12, and clamps what doesn't fit, because casting an
    // out-of-range double to an integer is undefined. The negated comparison also catches NaN,
    // which ends up as the maximum.
    const double value = std::trunc(ReadLeadingDouble(text).value);
    if (!(std::abs(value) < std::numeric_limits<std::int32_t>::max())) {
        return value < 0 ? std::numeric_limits<std::int32_t>::min()
                         : std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

// Maps a package name, or the internal part number when there is no packageRef, to a part number.
// The last colon-separated token of the OEM reference is used, so A:B:C gives C; the description
// serves just when that reference is empty. A later item with the same key overwrites the earlier
// one.
void IPC2581_IMPORT::ReadBom(const pugi::xml_node& bom) {
    for (const pugi::xml_node item : bom.children("BomItem")) {
        std::string key = item.attribute("packageRef").value();
        if (key.empty()) {
            key = item.attribute("internalPartNumber").value();
        }
        if (key.empty()) {
            continue;
        }
        const std::string_view oem = item.attribute("OEMDesignNumberRef").value();
        if (!oem.empty()) {
            const std::vector<std::string> tokens = SplitQuotedTokens(oem, ':');
            if (!tokens.empty()) {
                partNumbers_[key] = tokens.back();
            }
        } else if (const std::string_view description = item.attribute("description").value();
                   !description.empty()) {
            partNumbers_[key] = description;
        }
    }
}

// Draws the holes and pads of one stack, giving them the stack's net. An element other than
// LayerHole or LayerPad ends in a failure.
void IPC2581_IMPORT::ImportPadStack(const pugi::xml_node& padStack) {
    const std::string net = padStack.attribute("net").value();
    for (const pugi::xml_node child : padStack.children()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        const IPC_XFORM xform = ReadXform(child);
        ResolveShape(child, xform.rotation, xform.mirror);
        const std::string_view name = child.name();
        if (name == "LayerHole") {
            const lPOINT at = ReadPoint(child, "x", "y");
            const pugi::xml_node span = child.child("Span");
            const std::string from = span.attribute("fromLayer").value();
            const std::string to = span.attribute("toLayer").value();
            const std::uint8_t fromType = LayerDesc(LayerOfName(from)).cfg.type;
            const std::uint8_t toType = LayerDesc(LayerOfName(to)).cfg.type;
            // The types of the two end layers choose the drill layer. A span from upper to lower
            // copper goes to the common through layer, other spans to a via layer named after
            // their ends: TOP to L2 gives Via (TOP-L2).
            const int drillLayer =
                fromType == kIpcCopperUpperType && toType == kIpcCopperLowerType
                    ? AddLayer("Drill Through", kIpcDrillType, false)
                    : AddLayer(FormatString("Via (%s-%s)", from, to), kIpcViaType, false);
            SetTarget(drillLayer, true);
            CloseRegion();
            SetElementNet(AddPadOnce(drillLayer, at, child), net);
        } else if (name == "LayerPad") {
            const lPOINT at = ReadLocation(child.child("Location"));
            const int layer = LayerOfRef(child);
            SetTarget(layer, true);
            CloseRegion();
            // This may be a pad that a layer feature drew earlier; net and pin properties are then
            // added to that element.
            const DBP pad = AddPadOnce(layer, at, child);
            SetElementNet(pad, net);
            // The attributes on the pad itself take precedence over a PinRef child. Component and
            // pin come from the same source, so they are not mixed.
            std::string component = child.attribute("componentRef").value();
            std::string pin;
            if (!component.empty()) {
                pin = child.attribute("pin").value();
            } else if (const pugi::xml_node ref = child.child("PinRef")) {
                component = ref.attribute("componentRef").value();
                pin = ref.attribute("pin").value();
            }
            if (!component.empty()) {
                if (EL_PROP_LIST* props = GetRecordPropertyList(pad.region->kind, pad.element)) {
                    SetComponentPinProps(Board().properties, *props, component, {}, pin);
                }
            }
        } else {
            Fail("Unknown PadStack item: %s", name);
        }
    }
}

// Builds a package from its outline and pins and appends it to the job. A package without a name
// or a usable outline is skipped silently. Pins are identified later by their position in a linked
// list of groups, so the code below keeps exactly one group per pin.
void IPC2581_IMPORT::ImportPackage(const pugi::xml_node& package) {
    const std::string name = package.attribute("name").value();
    const GroupListPtr outline = FirstGroup(ParseContour(package.child("Outline")));
    if (name.empty() || outline == nullptr) {
        return;
    }
    // The map sorts pins by number, and a repeated number replaces the earlier pin. The vector
    // keeps named pins in file order, duplicates included.
    std::map<std::int32_t, GroupListPtr> numbered;
    std::vector<std::pair<std::string, GroupListPtr>> named;
    const std::int32_t mil = RoundToInt(UnitsToDatabaseFactor(kUnitsMil));
    for (const pugi::xml_node pin : package.children("Pin")) {
        const lPOINT at = ReadLocation(pin.child("Location"));
        const IPC_XFORM xform = ReadXform(pin);
        const std::uint32_t dcode = ResolveShape(pin, xform.rotation, xform.mirror);
        GroupListPtr groups;
        if (dcode < kIpcNoAperture) {
            ShapeToPolyGroups(groups, BoardDCodes().Record(dcode).shape, true);
            TranslatePolyGroupList(groups.get(), at);
        } else {
            // A pin without a usable aperture gets a small circle at its location, so that it
            // still takes its place in the pin order.
            groups.reset(new lPOLYGROUP(CirclePolygon(at, mil)));
        }
        // A shape may yield several groups. Keeping more than one would shift the positions of the
        // pins that follow.
        groups = FirstGroup(std::move(groups));
        const std::string_view number = pin.attribute("number").value();
        if (IsDecimalNumber(number)) {
            numbered[PinNumber(number)] = std::move(groups);
        } else if (!number.empty()) {
            named.emplace_back(number, std::move(groups));
        } else if (const std::string_view pinName = pin.attribute("name").value();
                   !pinName.empty()) {
            named.emplace_back(pinName, std::move(groups));
        } else {
            Fail("Package %s: no pin number or name", name);
        }
    }
    // Numbered pins in ascending number, then the named ones in file order.
    std::vector<lPOLYGROUP*> order;
    for (auto& [number, groups] : numbered) {
        if (groups != nullptr) {
            order.push_back(groups.get());
        }
    }
    // The count of numbered pins, after which the named ones start.
    const auto k = static_cast<std::int32_t>(order.size());
    std::vector<const std::string*> names;
    for (auto& [pinName, groups] : named) {
        if (groups != nullptr) {
            order.push_back(groups.get());
            names.push_back(&pinName);
        }
    }
    // Links groups that have separate owners into one list for the call below. The links are
    // temporary: they must be cleared before the containers go away, or freeing one pin would also
    // free the pins after it.
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        order[i]->next = order[i + 1];
    }
    const auto partNumber = partNumbers_.find(name);
    QXT::PackageInfoPtr made = QXT::CreatePackageFromPolygons(
        name, partNumber != partNumbers_.end() ? partNumber->second.c_str() : nullptr, *outline,
        order.empty() ? nullptr : order.front(), nullptr, DisplayUnits());
    // The groups stay owned by their maps.
    for (lPOLYGROUP* group : order) {
        group->next = nullptr;
    }
    // Pin positions count from 1. With three numbered pins followed by A and B, k is 3, so A names
    // pin 4 and B pin 5.
    for (std::size_t i = 0; i < names.size(); ++i) {
        QXT::SetPinName(*made, k + static_cast<std::int32_t>(i) + 1, *names[i]);
    }
    QXT::JobPackages().Append(std::move(made));
}

// Places one component on the component layer of its side. The side follows from the layer the
// component refers to: upper copper means top, other types mean bottom.
void IPC2581_IMPORT::ImportComponent(const pugi::xml_node& component) {
    const std::string packageName = component.attribute("packageRef").value();
    QXT::PackageList& packages = QXT::JobPackages();
    std::int32_t id = packages.FindPackageByName(packageName);
    // A negative id means the package wasn't found. A default one takes its place, which also
    // keeps a negative value out of the unsigned cast below.
    if (id < 0) {
        id = QXT::AddDefaultPackage(packages, packageName);
    }
    const int layer = LayerOfRef(component);
    const int componentLayer = LayerDesc(layer).cfg.type == kIpcCopperUpperType
                                   ? AddLayer("Top Components", kIpcComponentUpperType, false)
                                   : AddLayer("Bot Components", kIpcComponentLowerType, false);
    SetTarget(componentLayer, true);
    CloseRegion();
    // The centre goes through the current placement here, as the record stores it in final
    // coordinates.
    const lPOINT centre = TransformPoint(ReadLocation(component.child("Location")));
    const IPC_XFORM xform = ReadXform(component);
    OpenTargetRegion(kComponent, kIpcNoAperture);
    auto* record = new COMPONENT_RECORD;
    record->component = std::make_shared<QXT::ComponentInfo>(static_cast<std::uint32_t>(id),
                                                             component.attribute("refDes").value(),
                                                             centre, xform.rotation);
    record->component->mirrorX = xform.mirror;
    AddRecordToCurrentRegion(record);
}

} // namespace kv
