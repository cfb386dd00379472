/*
 * Checks the components of each board side against the board outline, the side's copper and one
 * another, and adds error markers to the job. ValidateComponents reads the outline and drill hits
 * once and runs a VALIDATION_SIDE for each side that has both a component and a copper layer.
 * There a component goes through the package, outline and pin checks in that order, and a report
 * from either of the first two ends its turn. Those that reach the pin check are kept in checked_,
 * and the overlap check compares them at the end. Adding a marker sets errors_, which decides the
 * side's result line.
 */
#include "camcommon/validate/component_validation.hpp"

#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/outlines/board_outline.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "camcommon/components/component_geometry.hpp"
#include "camcommon/layers/component_layer_types.hpp"
#include "camcommon/layers/component_layers.hpp"
#include "camcommon/packages/package_geometry.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/search/edge_distance.hpp"
#include "geometry/search/quadtree.hpp"

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace kv::QXT {

namespace {

constexpr int kDrillLayerType = 2;

// What every side reads of the board: the outline and the drill hits.
struct VALIDATION_BOARD {
    int outlineLayer = 0;
    std::unique_ptr<GROUP_EDGE_TREES> outline;
    QT1P<lPOINT> drillPoints;
    bool hasDrillPoints = false;

    VALIDATION_BOARD() {
        // Both ends of the range are the same, so just this one type is looked for.
        outlineLayer = FindLayerOfTypeRange(kBoardOutlineLayerType, kBoardOutlineLayerType);
        if (outlineLayer > 0) {
            if (std::unique_ptr<lPOLY> poly = BoardOutlinePolygon(SingleLayerSet(outlineLayer))) {
                auto trees = std::make_unique<GROUP_EDGE_TREES>();
                trees->Reset(NewPolyGroup(poly.release()));
                // The outline stays null unless its trees could be built. The checks take null as
                // a board without an outline and leave out what depends on it.
                if (trees->IsBuilt()) {
                    outline = std::move(trees);
                }
            }
        }
        if (const int drill = FindLayerOfTypeRange(kDrillLayerType, kDrillLayerType); drill > 0) {
            drillPoints = BuildFlashPointTree(SingleLayerSet(drill));
            hasDrillPoints = !drillPoints.IsEmpty();
        }
    }
};

// The component is only pointed at, and checked_ holds on to it until the overlap check, so the
// records must stay in place during the whole pass. The offset comes on top of the component's own
// placement and has to be added to any geometry taken from it.
struct PLACED_COMPONENT {
    const ComponentInfo* component;
    lPOINT offset;
};

lPOINT BoxMiddle(const lRECT& box) {
    return box.Centre();
}

// Only the first polygon's box is read. A group without polygons gives the empty rectangle.
lRECT OutlineBox(const lPOLYGROUP& group) {
    return group.polys != nullptr ? group.polys->box : kEmptyRect;
}

// The groups' common box as one rectangle group.
GroupListPtr BoxGroup(const lPOLYGROUP* list) {
    return GroupListPtr(NewPolyGroup(new lPOLY(PolyGroupListBBox(list))));
}

double IntersectionArea(GROUP_EDGE_TREES& a, GROUP_EDGE_TREES& b) {
    const GroupListPtr common = BooleanIntersectGroups(a, b);
    return PolyGroupListArea(common.get());
}

// One side: its component layer checked against its copper layer.
class VALIDATION_SIDE {
public:
    // Only the two layers are looked up here. The caller must see that both are above 0 before it
    // calls Validate, and the objects passed by reference must outlive this one.
    VALIDATION_SIDE(int side, const VALIDATION_BOARD& board, const PackageList& packages,
                    const COMPONENT_VALIDATION_OPTIONS& options, MARKER_LIST& markers)
        : componentLayer_(FindLayerOfTypeRange(TypeOfSide(kComponentLayerType, side),
                                               TypeOfSide(kComponentLayerType, side))),
          copperLayer_(FindLayerOfTypeRange(TypeOfSide(kCopperLayerType, side),
                                            TypeOfSide(kCopperLayerType, side))),
          board_(board), packages_(packages), options_(options), markers_(markers) {}

    int ComponentLayer() const { return componentLayer_; }
    int CopperLayer() const { return copperLayer_; }

    // True when the side gave no marker.
    bool Validate() {
        GroupListPtr copper = CollectLayerOutlines(SingleLayerSet(copperLayer_), {});
        // The tree receives the released outlines and has to be built before the components are
        // walked, because TouchCopper searches it for each pin.
        copper_ = std::make_unique<GRP_QT>(copper.release(), true);
        copper_->BuildTree();
        WorkingStatus("Validating");
        ForEachPlacedComponent(SingleLayerSet(componentLayer_),
                               [this](const ComponentInfo& component, lPOINT offset) {
                                   ValidateComponent({&component, offset});
                               });
        // Has to follow the walk, as checked_ is complete only then.
        CheckOverlaps();
        return !errors_;
    }

private:
    void ValidateComponent(const PLACED_COMPONENT& placed) {
        const ComponentInfo& component = *placed.component;
        // A connector skipped here takes no part in the overlap check either, since it never
        // reaches checked_.
        if (!options_.connectorsAlso && IsConnector(component)) {
            return;
        }
        if (CheckPackage(placed)) {
            return;
        }
        if (board_.outline && CheckBoardOutline(placed)) {
            return;
        }
        CheckPins(placed);
    }

    // Each package is judged once, at its first component.
    bool CheckPackage(const PLACED_COMPONENT& placed) {
        const ComponentInfo& component = *placed.component;
        // A package already reported still answers true. Ten components of one bad package thus
        // give one marker, and the other nine are passed over in silence.
        if (const auto known = verdicts_.find(component.packageId); known != verdicts_.end()) {
            return known->second;
        }
        const PackageInfo& package = GetComponentPackageRecord(component, packages_);
        const char* format = nullptr;
        if (HasOverlappingPins(package)) {
            format = "Package %s has overlapping pins";
        } else if (PinsTouchingBody(component, packages_) == nullptr) {
            format = "Package %s has all pins outside outline";
        }
        const bool reported = format != nullptr;
        // Good verdicts are stored too, so the geometry of a package is tested only once per side.
        verdicts_[component.packageId] = reported;
        if (reported) {
            const lRECT extent = GetComponentExtent(component, packages_);
            // The extent does not include the offset, so it is added to the middle here.
            AddPointMarker(BoxMiddle(extent) + placed.offset, 0,
                           FormatString(format, package.name));
        }
        return reported;
    }

    // Answers true when it has placed a marker, which ends the checks of this component.
    bool CheckBoardOutline(const PLACED_COMPONENT& placed) {
        const ComponentInfo& component = *placed.component;
        // A component whose body is not checked still goes on to the pin check.
        if (!IsBodyChecked(component)) {
            return false;
        }
        GroupListPtr shape = GetPlacedFootprint(component, packages_);
        TranslatePolyGroupList(shape.get(), placed.offset);
        // The tests below take a single group. A footprint still in several pieces after the union
        // is therefore replaced by its common box, which can reach nearer to the outline than the
        // pieces do.
        if (UnionPolygonList(shape, false) > 1) {
            shape = BoxGroup(shape.get());
        }
        if (!shape) {
            return false;
        }
        GROUP_EDGE_TREES tested(*shape);
        // The outline comes first in the pair. As in TouchCopper, 0 means no contact, 1 that the
        // first lies within the second and 2 that the second lies within the first. Only case 2, a
        // component inside the outline, has a distance to measure.
        switch (ClassifyPolyGroupPair(board_.outline.get(), &tested)) {
        case 0:
        case 1:
            AddPointMarker(BoxMiddle(OutlineBox(*shape)), board_.outlineLayer,
                           "Component outside board outline");
            return true;
        case 2: {
            const std::uint32_t distance = GroupToGroupDistance(tested, *board_.outline);
            // The margin is raised to at least 0 before the cast, because -5 would become
            // 4294967291 and every smaller distance would be reported. No distance is below 0, so
            // a margin of 0 or less turns this test off.
            if (distance >= static_cast<std::uint32_t>(std::max(options_.outlineMargin, 0))) {
                return false;
            }
            // Reads the nearest pair that the distance search above left behind, so no other
            // search may come between the two calls.
            const END_PTS nearest = SearchBestPair();
            GX_MARKER& marker =
                AddDistanceMarker(markers_, componentLayer_, nearest.start, nearest.end);
            marker.second = board_.outlineLayer;
            marker.text = FormatString("Component closer than %s to board outline",
                                       FormatLengthDouble(options_.outlineMargin));
            // This marker does not go through AddPointMarker, so the flag is set by hand. Without
            // it the side would be called OK.
            errors_ = true;
            return true;
        }
        default:
            return false;
        }
    }

    // How a pin meets the side's copper.
    struct PIN_CONTACT {
        bool connected = false;
        // The largest share of the pin's area taken by a single copper group. It stays 0 when
        // nothing was measured, so 0 does not mean that the pin is bare.
        double coverage = 0;
    };

    PIN_CONTACT TouchCopper(GROUP_EDGE_TREES& pin, std::set<const lPOLYGROUP*>& touched) {
        PIN_CONTACT contact;
        // The absolute value keeps the direction of the contour out of the ratio.
        const double pinArea = std::fabs(PolyGroupArea(pin.group));
        const lRECT box = pin.OutlinePoly()->box;
        AnyInGroupTree(
            copper_->Root(),
            [&](GRP_QT_ENTRY& entry) {
                // The trees of an entry are prepared only when a pin's box first meets it, and
                // they must be ready before the pair is classified.
                entry.trees.Ensure(1);
                const INTERACTION_RESULT relation = ClassifyPolyGroupPair(&pin, &entry.trees);
                if (relation == 0) {
                    return false;
                }
                contact.connected = true;
                touched.insert(entry.Group());
                // The pin lies wholly within this copper, so there is no share to measure and true
                // ends the search.
                if (relation == 1) {
                    return true;
                }
                // Copper wholly inside the pin counts with its full area, and otherwise the common
                // area is computed. For a pin of area 400, copper of 300 within it gives 0.75.
                // Groups are not added up: shares of 0.5 and 0.3 leave 0.5.
                const double area = relation == 2 ? std::fabs(PolyGroupArea(entry.Group()))
                                                  : IntersectionArea(pin, entry.trees);
                if (pinArea > 0) {
                    contact.coverage = std::max(contact.coverage, area / pinArea);
                }
                return false;
            },
            &box);
        return contact;
    }

    // A pin on no copper may be a through-hole pin beside the board or over a
    // drill hit.
    bool ExcusedFromCopper(GROUP_EDGE_TREES& pin) const {
        const lRECT box = pin.OutlinePoly()->box;
        const lPOINT middle = BoxMiddle(box);
        if (board_.outline && !board_.outline->ContainsPoint(middle.x, middle.y)) {
            return true;
        }
        // The box only narrows the search, and the pin's real shape decides. A hit in the corner
        // of a round pin's box does not excuse the pin.
        return board_.hasDrillPoints &&
               VisitItemsInBox(board_.drillPoints.root.get(), box,
                               [&pin](const BBNODE<lPOINT>& hit) {
                                   return pin.ContainsPoint(hit.item.x, hit.item.y);
                               });
    }

    void CheckPins(const PLACED_COMPONENT& placed) {
        const ComponentInfo& component = *placed.component;
        const PackageInfo& package = GetComponentPackageRecord(component, packages_);
        // Pins that do not touch the body are left out here and get no marker of their own.
        GroupListPtr pins = PinsTouchingBody(component, packages_);
        TranslatePolyGroupList(pins.get(), placed.offset);
        struct FINDING {
            lPOINT at;
            const char* text;
        };
        std::vector<FINDING> findings;
        // Collects the copper groups met by all the pins together. As a set it counts a group
        // shared by several pins once.
        std::set<const lPOLYGROUP*> touched;
        for (const lPOLYGROUP* group = pins.get(); group != nullptr; group = group->next) {
            GROUP_EDGE_TREES pin(*group);
            // A pin whose trees could not be built is passed over without a finding.
            if (!pin.IsBuilt()) {
                continue;
            }
            const lPOINT middle = BoxMiddle(pin.OutlinePoly()->box);
            const PIN_CONTACT contact = TouchCopper(pin, touched);
            // With a factor of 0.8 a coverage of 0.75 is reported and 0.8 is not. A coverage of 0
            // was never measured and is not judged.
            if (contact.coverage != 0 && contact.coverage < package.padWidthLowFactor) {
                findings.push_back({middle, "Pad too small"});
            }
            if (!contact.connected && !ExcusedFromCopper(pin)) {
                findings.push_back({middle, "Disconnected pin"});
            }
        }
        for (const FINDING& finding : findings) {
            AddPointMarker(finding.at, copperLayer_, finding.text);
        }
        // The component as a whole is judged only if no single pin was reported and the package
        // has at least two pins. No copper at all can still come up here, when the pins were
        // excused or passed over. A single shared group is accepted for a resistor alone.
        if (findings.empty() && package.pins.size() > 1 && touched.size() < 2) {
            const lPOINT middle = BoxMiddle(PolyGroupListBBox(pins.get()));
            if (touched.empty()) {
                AddPointMarker(middle, copperLayer_, "No connection to copper");
            } else if (!IsResistor(component)) {
                AddPointMarker(middle, copperLayer_, "All pins connect to same copper");
            }
        }
        // Pin findings do not keep a component out of the overlap check.
        checked_.push_back(placed);
    }

    // Bodies that cross or hold one another; identical bodies are left alone.
    void CheckOverlaps() {
        GRP_QT bodies(0U, true);
        for (const PLACED_COMPONENT& placed : checked_) {
            if (!IsBodyChecked(*placed.component)) {
                continue;
            }
            GroupListPtr body = GetPlacedBodyOutline(*placed.component, packages_);
            // With the holes gone the bodies count as solid, so a component standing in the
            // opening of another overlaps it.
            for (lPOLYGROUP* group = body.get(); group != nullptr; group = group->next) {
                group->FreeHoles();
            }
            TranslatePolyGroupList(body.get(), placed.offset);
            bodies.AddGroupList(body.release());
        }
        bodies.BuildTree();
        // The entries are listed first, so the searches below do not run inside a walk of the same
        // tree.
        std::vector<GRP_QT_ENTRY*> entries;
        ForEachTreeEntry(bodies.Root(),
                         [&entries](GRP_QT_ENTRY& entry) { entries.push_back(&entry); });
        // Each body is tested against the others and gets at most one marker, since the search
        // stops at the first overlap. Two crossing bodies give two markers, one on each.
        for (GRP_QT_ENTRY* body : entries) {
            body->trees.Ensure(1);
            const lRECT box = body->box;
            const bool overlaps = AnyInGroupTree(
                bodies.Root(),
                [body](GRP_QT_ENTRY& other) {
                    // The search box is the body's own, so the body always finds itself and must
                    // be left out.
                    if (&other == body) {
                        return false;
                    }
                    other.trees.Ensure(1);
                    lPOINT where;
                    return ClassifyPolyGroupPair(&body->trees, &other.trees) != 0 &&
                           !PolyGroupsCoincide(&body->trees, 0, &other.trees, where);
                },
                &box);
            if (overlaps) {
                AddPointMarker(BoxMiddle(box), 0, "Component overlaps other component");
            }
        }
    }

    // The point is in board coordinates, with the offset already added. A second layer of 0 is
    // passed where the finding concerns no other layer.
    void AddPointMarker(lPOINT at, int secondLayer, const std::string& text) {
        GX_MARKER marker = MakeErrorMarker(componentLayer_, at);
        marker.second = secondLayer;
        marker.text = text;
        markers_.items.push_back(std::move(marker));
        errors_ = true;
    }

    int componentLayer_;
    int copperLayer_;
    const VALIDATION_BOARD& board_;
    const PackageList& packages_;
    const COMPONENT_VALIDATION_OPTIONS& options_;
    MARKER_LIST& markers_;
    std::unique_ptr<GRP_QT> copper_;
    // By package id, true when the package was reported.
    std::map<std::uint32_t, bool> verdicts_;
    std::vector<PLACED_COMPONENT> checked_;
    bool errors_ = false;
};

} // namespace

// Moves the pins one by one out of the full list and keeps those that touch the body. Without a
// body all pins are returned. The answer is null when none touches, which CheckPackage takes as
// its sign that the pins lie outside.
GroupListPtr PinsTouchingBody(const ComponentInfo& component, const PackageList& packages) {
    GroupListPtr pins = GetPlacedPins(component, packages);
    const GroupListPtr body = GetPlacedBodyOutline(component, packages);
    if (!body) {
        return pins;
    }
    GroupListPtr kept;
    while (lPOLYGROUP* pin = pins.release()) {
        // The rest goes back to pins before the link is cut, so each group has one owner
        // throughout. Were the link left in place, the single group would drag the whole tail
        // along. A pin that is not kept is freed at the end of the round.
        pins.reset(pin->next);
        pin->next = nullptr;
        GroupListPtr one(pin);
        if (!PolyGroupsDisjoint(*one, *body)) {
            AppendPolyGroupList(kept, std::move(one));
        }
    }
    return kept;
}

// Only adds to the job's markers, so a caller that wants a fresh set clears them first. The
// outline and drill data are read once and shared by both sides.
std::string ValidateComponents(Job& job, const COMPONENT_VALIDATION_OPTIONS& options) {
    const CurrentJobScope current(job);
    const VALIDATION_BOARD board;
    std::string result;
    for (int side = 0; side < 2; ++side) {
        VALIDATION_SIDE checks(side, board, JobPackages(job), options, job.markers);
        // A side that lacks a layer adds no line. If that holds for both, the result stays empty
        // and the caller can tell that nothing was checked.
        if (checks.ComponentLayer() <= 0 || checks.CopperLayer() <= 0) {
            continue;
        }
        const bool ok = checks.Validate();
        if (!result.empty()) {
            result += '\n';
        }
        // With component layer 12 and copper layer 1 the line reads "Layers 12 <-> 1: validated
        // OK".
        result += FormatString("Layers %d <-> %d: %s", checks.ComponentLayer(),
                               checks.CopperLayer(), ok ? "validated OK" : "errors found");
    }
    return result;
}

} // namespace kv::QXT
