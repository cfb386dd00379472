// Packages made from the pads of real boards, with the components placed on
// them.
#include "../job/job_tables_fixture.hpp"
#include "board/edit/component_transforms.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/elements/element_properties.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/walks/board_walks.hpp"
#include "camcommon/components/component_geometry.hpp"
#include "camcommon/packages/package_geometry.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/polygon/group_comparisons.hpp"
#include "geometry/records/poly_record.hpp"
#include "io/import/import_readers.hpp"
#include "io/odb/odb_component_readers.hpp"
#include "polygon_checks.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace kv::QXT {
namespace {

// The pad outlines of one component of the layer, the last pad first.
struct PADS {
    GroupListPtr groups;
    // Filled in walk order, while the outlines above are prepended, so index i here is not the
    // i-th outline of groups.
    std::vector<lPOINT> centres;
    // Grows by both corners of each pad's box and so ends up as the box around all pads of the
    // component.
    lRECT box = kEmptyRect;
};

// Rounded down, so that it moves with the box by any even offset.
lPOINT MidPointOf(const lRECT& box) {
    // The sum is taken in 64 bits because two 32-bit edges can overflow. The shift rounds towards
    // minus infinity: a box from -3 to 0 gives -2, and moved by 10 it gives 17 >> 1 = 8, again 10
    // more. A division would give -1 and 8, which are only 9 apart.
    return {static_cast<std::int32_t>((static_cast<std::int64_t>(box.minx) + box.maxx) >> 1),
            static_cast<std::int32_t>((static_cast<std::int64_t>(box.miny) + box.maxy) >> 1)};
}

// The pads of every named component of the layer; KiCad's unnamed
// footprints ("REF**", its asterisks escaped in the file) are left out.
std::map<std::string, PADS> PadsByComponent(int layer) {
    std::map<std::string, PADS> found;
    // The callback gets no arguments: the walk leaves the element it stands on in the board's
    // shared state, which is read here. Skipped elements return true like the collected ones, so
    // one unsuitable pad does not cut the walk short.
    ForEachElementInLayers(SingleLayerSet(layer), [&found] {
        const DBP current = Board().currentDbp;
        const EL_PROP_LIST* props = GetCurrentElementProps();
        // Only flashes count as pads, and the component's name comes from the element's
        // properties, so a flash without them cannot be assigned.
        if (current.region->kind != kFlash || props == nullptr) {
            return true;
        }
        const std::string name = GetComponentNameAndPin(Board().properties, *props).first;
        if (name.empty() || name == "REF**" || name == "REF\\u002A\\u002A") {
            return true;
        }
        GroupListPtr pad = ElementToPolyGroups(current);
        // Creates the entry at a component's first pad. The name checks have to come before it, or
        // the map would gain an entry for the unnamed footprints.
        PADS& pads = found[name];
        const lRECT box = PolyGroupListBBox(pad.get());
        pads.centres.push_back(MidPointOf(box));
        pads.box.IncludePoint(box.minx, box.miny);
        pads.box.IncludePoint(box.maxx, box.maxy);
        // The list gets a copy because the local owner frees the pad's own outline when the
        // callback returns.
        PrependPolyGroupListCopy(pads.groups, pad.get());
        return true;
    });
    return found;
}

// Works on a deep copy, so the given pads stay as they are, and moves outlines, centres and box by
// the same offset to keep the three consistent.
PADS Moved(const PADS& pads, lPOINT offset) {
    PADS moved;
    moved.groups = CopyPolyGroupList(pads.groups.get());
    TranslatePolyGroupList(moved.groups.get(), offset);
    for (const lPOINT centre : pads.centres) {
        moved.centres.push_back(centre + offset);
    }
    moved.box = {pads.box.minx + offset.x, pads.box.miny + offset.y, pads.box.maxx + offset.x,
                 pads.box.maxy + offset.y};
    return moved;
}

// A package of the pads around their box centre, outlined by the box.
std::int32_t AddPackageOfPads(PackageList& packages, const std::string& name, const PADS& pads) {
    // The pins are moved so that the box centre becomes the origin, which removes the component's
    // place on the board from the package. For a box from (100, 50) to (300, 150) the centre is
    // (200, 100), the pins move by (-200, -100) and the outline is 200 by 100.
    const lPOINT centre = MidPointOf(pads.box);
    GroupListPtr pins = CopyPolyGroupList(pads.groups.get());
    TranslatePolyGroupList(pins.get(), {-centre.x, -centre.y});
    GroupListPtr outline;
    // The rectangle belongs to a temporary that is freed at the end of this statement, so it is
    // passed on within it.
    AssignPolyGroupListFromPoly(
        outline, *PolyChainPtr(NewRotatedRectangle(pads.box.maxx - pads.box.minx,
                                                   pads.box.maxy - pads.box.miny, 0)));
    return packages.AddPackageIfNew(
        CreatePackageFromPolygons(name, nullptr, *outline, pins.get(), nullptr, kUnitsInch));
}

// Takes its argument by value and sorts that copy. Ordering by x and then y lets two lists of the
// same points, collected in different orders, be compared index by index.
std::vector<lPOINT> Sorted(std::vector<lPOINT> points) {
    std::sort(points.begin(), points.end(),
              [](lPOINT a, lPOINT b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return points;
}

// The imports install the real readers, which later tests must not find.
class ComponentSamplesTest : public JobTablesTest {
protected:
    ComponentSamplesTest() { InstallComponentGeometry(); }
    // Done in the destructor so that it also happens when a failed assertion leaves the test body
    // early. It runs before the two reader scopes below are destroyed.
    ~ComponentSamplesTest() override {
        SetElementGeometryServices(nullptr);
        OdbComponentReaders() = {};
    }

    // Both scopes start with an empty reader and, being members, last as long as the fixture, so
    // they cover every import a test makes.
    ImportReaderScope gerber{ImportKind::kGerber, {}};
    ImportReaderScope drills{ImportKind::kDrillRout, {}};
};

TEST_F(ComponentSamplesTest, PackagesFromTheFlashedPadsOfEachComponent) {
    KV_SKIP_WITHOUT_SAMPLES();
    const int layer = ImportSampleGerber("kicad-x2-tests/x2ap/Flashpads-F_Cu.gbr");
    ASSERT_NE(layer, 0);
    const std::map<std::string, PADS> pads = PadsByComponent(layer);
    std::vector<std::string> names;
    for (const auto& entry : pads) {
        names.push_back(entry.first);
    }
    // The map iterates in key order, so the expected names have to be listed alphabetically.
    ASSERT_EQ(names, (std::vector<std::string>{"C1", "C2", "C3", "IC1", "IC2", "IC3", "U1", "U2"}));

    PackageList& packages = JobPackages();
    std::map<std::string, ComponentInfo> placed;
    for (const auto& [name, p] : pads) {
        // The component is placed at the same midpoint that was subtracted from its pins, so its
        // pin centres must fall back onto the pads it was made from.
        const std::int32_t id = AddPackageOfPads(packages, name, p);
        placed.emplace(name,
                       ComponentInfo(static_cast<std::uint32_t>(id), name, MidPointOf(p.box), 0));
    }
    for (const auto& [name, component] : placed) {
        const std::vector<lPOINT> centres = GetComponentPinCenters(component, packages);
        const std::vector<lPOINT> expected = Sorted(pads.at(name).centres);
        const std::vector<lPOINT> got = Sorted(centres);
        ASSERT_EQ(got.size(), expected.size()) << name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            // One unit of tolerance leaves room for the centre of a box with an odd sum of edges
            // to be rounded the other way.
            EXPECT_LE(std::abs(got[i].x - expected[i].x), 1) << name << " pin " << i;
            EXPECT_LE(std::abs(got[i].y - expected[i].y), 1) << name << " pin " << i;
        }
    }

    // C1's pads elsewhere are C1's package; C2's, turned a quarter, are not.
    const std::int32_t count = packages.Count();
    // The differing name "moved" must not matter: the pads alone have to find C1's package again,
    // and the unchanged count shows that nothing was added.
    EXPECT_EQ(AddPackageOfPads(packages, "moved", Moved(pads.at("C1"), {123400, -56700})),
              static_cast<std::int32_t>(placed.at("C1").packageId));
    EXPECT_EQ(packages.Count(), count);
    EXPECT_NE(placed.at("C2").packageId, placed.at("C1").packageId);

    // The drawn shape of a mirrored, turned U1 has the pins the component
    // code places.
    ComponentInfo& u1 = placed.at("U1");
    // The component is a reference into the map, so the mirroring and then the turn change the
    // entry itself. This comes last because the checks above need the components as they were
    // placed.
    MirrorComponent(u1);
    RotateComponent(u1, 90);
    ASSERT_TRUE(u1.mirrorX);
    const GroupListPtr pins = GetPlacedPins(u1, packages);
    EXPECT_TRUE(PolyGroupListsEqual(GetComponentPackage(u1, packages).placedPins,
                                    FirstPinFirst(pins.get()).get()));
}

TEST_F(ComponentSamplesTest, APanelGivesOneComponentPerDesignator) {
    KV_SKIP_WITHOUT_SAMPLES();
    const int layer = ImportSampleGerber("zero-length-lines/charliewatch-v2.panel-F_Cu.gbr");
    ASSERT_NE(layer, 0);
    // A designator that occurs in several boards of the panel is one map key, so all its pads
    // gather in one entry whose box spans every copy.
    const std::map<std::string, PADS> pads = PadsByComponent(layer);
    PackageList& packages = JobPackages();
    int components = 0;
    for (const auto& [name, p] : pads) {
        // The returned number is not needed here, since only the number of packages left after the
        // sharing is compared.
        AddPackageOfPads(packages, name, p);
        ++components;
    }
    EXPECT_EQ(components, 81);
    EXPECT_LT(packages.Count(), components) << "alike footprints share a package";
}

} // namespace
} // namespace kv::QXT
