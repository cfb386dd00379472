/*
 * Exercises placed component geometry, component descriptions, the job file round trip and import,
 * and the package form against a real job and board. The fixture installs the record and geometry
 * services before a test body runs and clears the geometry services afterwards. Tests append
 * packages to the job's list, whose positions serve as the package ids that components store, and
 * then put component records into board regions. For the file tests, a recursive walk turns the
 * region tree back into a map by designator, so expectations do not depend on the order of records
 * in a chain.
 */
#include "../job/job_tables_fixture.hpp"
#include "board/edit/component_transforms.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/machine_text.hpp"
#include "board/store/board_services.hpp"
#include "camcommon/components/component_geometry.hpp"
#include "camcommon/components/component_job_records.hpp"
#include "camcommon/components/package_usage.hpp"
#include "camcommon/packages/package_geometry.hpp"
#include "camcommon/packages/package_library_text.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/polygon/group_comparisons.hpp"
#include "job/file/job_commands.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace kv::QXT {
namespace {

// Pin 1 a wide rectangle left of the origin, pin 2 a small square above
// right: no half-turn or mirror symmetry.
std::int32_t AddAsymmetricPackage(PackageList& list) {
    // The text is parsed into a scratch list and its one package moved out, so that Append yields
    // the id at which the package landed in the destination list. Callers store that id in their
    // components.
    PackageList read;
    ReadLibraryText(read, "UNITS=MM\nPKG ASYM 0 -2 -1 2 1\nRC -2 -1 4 2\n"
                          "PIN 1\nRC -1.5 -0.5 1 0.4\nPIN 2\nSQ 1 0.5 0.2\n");
    return list.Append(std::make_unique<PackageInfo>(std::move(read[0])));
}

// Opens the region first, because the record goes to whichever region is current. The board keeps
// the record after this call; the returned pointer is for inspecting or comparing it later and
// must not be deleted by the caller.
COMPONENT_RECORD* AddComponent(POSITION position, ComponentInfo info) {
    OpenRegion(position, kComponent, 10000);
    auto* record = new COMPONENT_RECORD;
    record->component = std::make_shared<ComponentInfo>(std::move(info));
    AddRecordToCurrentRegion(record);
    return record;
}

class ComponentModelTest : public JobTablesTest {
protected:
    ComponentModelTest() {
        UseCoarseInchJob();
        InstallComponentJobRecords();
        InstallComponentGeometry();
    }
    // The services are reached through a global setting, so it is cleared here to keep them from
    // carrying over into the next test.
    ~ComponentModelTest() override { SetElementGeometryServices(nullptr); }
};

TEST_F(ComponentModelTest, TheDrawnShapeAndThePinsFollowOnePlacementRule) {
    PackageList& packages = JobPackages();
    const std::int32_t id = AddAsymmetricPackage(packages);
    for (const bool mirror : {false, true}) {
        // Quarter and half turns are joined by 30 degrees, where pin corners no longer fall on the
        // axes and rounding matters. With both mirror states this makes ten placements.
        for (const double degrees : {0.0, 90.0, -90.0, 180.0, 30.0}) {
            ComponentInfo component(static_cast<std::uint32_t>(id), "U1", {5000, -3000}, degrees);
            component.mirrorX = mirror;
            const GroupListPtr pins = GetPlacedPins(component, packages);
            const COMPONENT_PACKAGE& drawn = GetComponentPackage(component, packages);
            // Compares contents, not pointers: the shape used for drawing has to match the pins
            // computed separately from the same component, both in mirroring and in rotation.
            EXPECT_TRUE(PolyGroupListsEqual(drawn.placedPins, pins.get())) << mirror << degrees;
            const GroupListPtr footprint = GetPlacedFootprint(component, packages);
            EXPECT_TRUE(PolyGroupListsEqual(drawn.placedOutline, footprint.get()))
                << mirror << degrees;
            const std::vector<PLACED_PIN> points = GetPlacedPinPoints(component, packages);
            const std::vector<lPOINT> centres = GetComponentPinCenters(component, packages);
            // This must stop the test on failure, since the loop below indexes both lists for
            // exactly two pins.
            ASSERT_EQ(points.size(), 2U);
            // The centres list the last pin first.
            for (std::size_t i = 0; i < 2; ++i) {
                // With two pins, points[0] pairs with centres[1] and points[1] with centres[0]. A
                // difference of one unit per axis is accepted, because the two routes may round
                // differently.
                const lPOINT a = points[i].centre;
                const lPOINT b = centres[1 - i];
                EXPECT_LE(std::abs(a.x - b.x), 1) << mirror << degrees;
                EXPECT_LE(std::abs(a.y - b.y), 1) << mirror << degrees;
            }
        }
    }
}

TEST_F(ComponentModelTest, RotationKeepsTheSignOfTheSumAndChangesDropTheCache) {
    PackageList& packages = JobPackages();
    const std::int32_t id = AddAsymmetricPackage(packages);
    ComponentInfo component(static_cast<std::uint32_t>(id), "U1", {0, 0}, 0);
    // Held by value, so the later comparison still has the extent from before the turn. This call
    // also gives the component the chance to cache geometry that the rotation has to discard.
    const lRECT before = GetComponentExtent(component, packages);
    // The sum 0 + (-90) stays -90 and is not normalised to 270.
    RotateComponent(component, -90);
    EXPECT_EQ(component.ccwDegrees, -90);
    // The package box is 4 by 2 mm, so a quarter turn makes it 2 by 4. An unchanged extent here
    // would mean that stale cached geometry was returned.
    EXPECT_NE(GetComponentExtent(component, packages), before);
    component.ccwDegrees = 270;
    // 270 + 180 gives 450, which is brought back by one full turn to 90.
    RotateComponent(component, 180);
    EXPECT_EQ(component.ccwDegrees, 90);
    // A copy compares equal to its source yet holds no cached geometry, so the cache is no part of
    // a component's value.
    const ComponentInfo copy = component;
    EXPECT_EQ(copy, component);
    EXPECT_FALSE(copy.cache.Holds());

    // Id 99 has no entry in the job's list, so an extent that needs the package outline cannot be
    // computed and is refused by an exception.
    ComponentInfo unknown(99, "X1", {0, 0}, 0);
    EXPECT_THROW(GetComponentExtent(unknown, packages), std::runtime_error);
    // The board's own questions do not throw: a box of its centre.
    EXPECT_EQ(unknown.Extent(), (lRECT{0, 0, 0, 0}));
}

TEST_F(ComponentModelTest, DescriptionsAndDesignatorClasses) {
    PackageList& packages = JobPackages();
    const std::int32_t id = AddAsymmetricPackage(packages);
    ComponentInfo component(static_cast<std::uint32_t>(id), "U7", {0, 0}, 90);
    component.mirrorX = true;
    // The one-line form. B0 is the degree sign as a single byte, and the trailing M appears for
    // the mirrored component. Passing false instead gives a form with line breaks, checked next.
    EXPECT_EQ(DescribeComponent(component, packages, true), "U7, ASYM 90.00\xB0(CCW) M");
    EXPECT_NE(DescribeComponent(component, packages, false).find("\nPackage Name: ASYM"),
              std::string::npos);
    // The prefixes are case-sensitive, and the longer one matters: CON1 begins with C like C5 but
    // counts as a connector and not as a body-checked part. An empty designator belongs to none of
    // the three classes.
    const struct {
        const char* ref;
        bool body;
        bool connector;
        bool resistor;
    } cases[] = {{"C5", true, false, false},    {"CON1", false, true, false},
                 {"con1", false, false, false}, {"J3", false, true, false},
                 {"R1", true, false, true},     {"r1", false, false, false},
                 {"", false, false, false}};
    for (const auto& c : cases) {
        const ComponentInfo part(0, c.ref, {0, 0}, 0);
        EXPECT_EQ(IsBodyChecked(part), c.body) << c.ref;
        EXPECT_EQ(IsConnector(part), c.connector) << c.ref;
        EXPECT_EQ(IsResistor(part), c.resistor) << c.ref;
    }
}

// Each component of the entry by its designator, with the grids of the
// step-and-repeat blocks around it, outermost first.
struct FOUND {
    // Borrowed from the job that was walked, so an entry is valid only while that job still holds
    // the component.
    const ComponentInfo* component;
    std::vector<SR_PTR> grids;
};
using FoundMap = std::map<std::string, FOUND>;

// Walks one chain and recurses into composite regions. Because results are keyed by designator, a
// later component with the same designator replaces an earlier one, so tests that count entries
// need distinct names.
void CollectComponents(const REGION* chain, std::vector<SR_PTR> grids, FoundMap& found) {
    for (const REGION* region = chain; region != nullptr; region = region->next) {
        if (region->kind == kComponent) {
            for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                const ComponentInfo* c = static_cast<const COMPONENT_RECORD*>(r)->component.get();
                found[c->refDesignator] = {c, grids};
            }
        } else if (const NODE* children = GetCompositeChildren(region)) {
            // Each composite gets its own copy of the list, so a block's grid reaches what is
            // nested in it but not its sibling regions.
            std::vector<SR_PTR> inner = grids;
            // Other composites, such as a text block, are entered too but add no grid. The kind
            // check is also what makes the cast to SR_NODE valid.
            if (region->kind == kStepRepeat) {
                const auto* grid = static_cast<const SR_NODE*>(children);
                inner.push_back({grid->xCount, grid->yCount, grid->xStep, grid->yStep, {}});
            }
            CollectComponents(children->chain, inner, found);
        }
    }
}

// Merges the sublayers of one layer into a single map. The map may be a temporary, since the
// component pointers refer to the job and not to the map.
FoundMap ComponentsOn(Job& job, std::uint32_t bank, int layer) {
    FoundMap found;
    const LAYER_ENTRY& entry = job.board.banks[bank].entries[static_cast<std::size_t>(layer)];
    for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        CollectComponents(s->chain, {}, found);
    }
    return found;
}

TEST_F(ComponentModelTest, ComponentsAtAnyDepthRoundTripThroughTheJobFile) {
    PackageList& packages = JobPackages();
    AddAsymmetricPackage(packages);
    AddDefaultPackage(packages, "R0603");
    // The designator literal is split in two because a hex escape takes in as many hex digits as
    // follow; unsplit, the 1 would become part of the E9 escape. Package 1 is R0603, appended
    // after ASYM at 0.
    ComponentInfo top(1,
                      "R\xE9"
                      "1",
                      {1000, 2000}, -90);
    top.properties = "Value=10k";
    AddComponent({kUnselectedBank, 1, 0}, top);
    // Two nested levels: what is added until the pops lands in the 3 by 2 block inside the 2 by 1
    // block. Both must be popped before the text block is made, or it would end up in there as
    // well.
    PushBlockLevel(SR_PTR{2, 1, 50000, 0, {}}, 7);
    PushBlockLevel(SR_PTR{3, 2, 10000, 20000, {}}, 8);
    ComponentInfo stepped(0, "U2", {0, 0}, 30);
    stepped.mirrorX = true;
    AddComponent({kUnselectedBank, 1, 0}, stepped);
    PopBlockLevel();
    PopBlockLevel();
    REGION* text = NewTextBlock(*GetTargetSublayer(kUnselectedBank, 1, 0), kNoDCode);
    // Redirects additions into the text block's children, so C3 is stored one level down. It has
    // to be reset before U9 is added, which belongs directly on the board.
    Board().overrideSublayer = GetCompositeChildren(text);
    AddComponent({kUnselectedBank, 1, 0}, ComponentInfo(1, "C3", {-500, 0}, 0));
    Board().overrideSublayer = nullptr;
    AddComponent({kSelectedBank, 2, 0}, ComponentInfo(0, "U9", {7, 8}, 180));
    // A package id the job's list lacks.
    AddComponent({kUnselectedBank, 3, 0}, ComponentInfo(5, "Q1", {0, 0}, 0));

    const std::string path = root + "/components.bin";
    ASSERT_TRUE(SaveJobFileAll(CurrentJob(), path));
    Job loaded;
    ASSERT_TRUE(LoadJobFile(loaded, path, false));
    FoundMap layer1 = ComponentsOn(loaded, kUnselectedBank, 1);
    ASSERT_EQ(layer1.size(), 3U);
    // The single byte E9 comes back from the file as the two UTF-8 bytes C3 A9, so the expected
    // value is adjusted before the whole component is compared.
    top.refDesignator = "R\xC3\xA9"
                        "1";
    ASSERT_TRUE(layer1.contains(top.refDesignator));
    EXPECT_EQ(*layer1[top.refDesignator].component, top);
    EXPECT_TRUE(layer1[top.refDesignator].grids.empty());
    EXPECT_EQ(*layer1["U2"].component, stepped);
    // The order proves the nesting survived: the 2 by 1 grid was pushed first and is therefore the
    // outer one.
    EXPECT_EQ(layer1["U2"].grids,
              (std::vector<SR_PTR>{{2, 1, 50000, 0, {}}, {3, 2, 10000, 20000, {}}}));
    ASSERT_TRUE(layer1.contains("C3"));
    EXPECT_EQ(layer1["C3"].component->center, (lPOINT{-500, 0}));
    FoundMap selected = ComponentsOn(loaded, kSelectedBank, 2);
    ASSERT_EQ(selected.size(), 1U);
    EXPECT_EQ(selected["U9"].component->ccwDegrees, 180);
    // A plain load keeps package ids as stored: Q1 still has 5, and no placeholder joins the two
    // saved packages.
    EXPECT_EQ(JobPackages(loaded).Count(), 2);
    EXPECT_EQ(ComponentsOn(loaded, kUnselectedBank, 3)["Q1"].component->packageId, 5U);

    // Into a job that already has R0603 as its first package: the file's
    // package 1 becomes 0, its package 0 a new one, its unknown 5 a
    // placeholder, which is reported.
    Job target;
    AddDefaultPackage(JobPackages(target), "R0603");
    ASSERT_TRUE(ImportJobFile(target, path, 1, 100, 0, false, false, false));
    FoundMap imported = ComponentsOn(target, kUnselectedBank, 1);
    ASSERT_EQ(imported.size(), 3U);
    EXPECT_EQ(imported[top.refDesignator].component->packageId, 0U);
    // The 100 passed to the import moves x from 1000 to 1100, while y, with an offset of 0, stays
    // at 2000.
    EXPECT_EQ(imported[top.refDesignator].component->center, (lPOINT{1100, 2000}));
    EXPECT_EQ(imported["U2"].component->packageId, 1U);
    FoundMap orphans = ComponentsOn(target, kUnselectedBank, 3);
    ASSERT_EQ(orphans.size(), 1U);
    EXPECT_EQ(
        JobPackages(target)[static_cast<std::int32_t>(orphans["Q1"].component->packageId)].name,
        "Package 5");
    const std::vector<std::string> boxes = platform.BoxTexts();
    EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](const std::string& box) {
        return box.find("(5)") != std::string::npos;
    }));
}

TEST_F(ComponentModelTest, ThePackageFormSeesTheUsedIdsAndItsDeleteUnusedRenumbers) {
    PackageList& packages = JobPackages();
    for (const char* name : {"R0603", "C0805", "SOT23", "SOIC8"}) {
        AddDefaultPackage(packages, name);
    }
    // Package 3 is used only inside a block, package 2 only by the selected
    // component; 0 and 1 by nothing.
    PushBlockLevel(SR_PTR{3, 2, 10000, 20000, {}}, 7);
    COMPONENT_RECORD* inBlock =
        AddComponent({kUnselectedBank, 1, 0}, ComponentInfo(3, "U1", {0, 0}, 0));
    PopBlockLevel();
    COMPONENT_RECORD* selected =
        AddComponent({kSelectedBank, 1, 0}, ComponentInfo(2, "Q1", {0, 0}, 0));
    // Taken before the form is shown, to check that the form receives the list in this same
    // serialised form.
    const std::string bytes = packages.WritePackages();

    struct SEEN {
        std::string packages;
        int index = 0;
        std::string used;
    } seen;
    const auto form = [&seen](std::string answer) {
        return [&seen, answer](const std::string& bytesIn, int index, const std::string& used) {
            seen = {bytesIn, index, used};
            return answer;
        };
    };

    // Blanks and a line break around the number are tolerated, and an answer without a command
    // removes nothing.
    PACKAGE_CHOICE choice = ShowPackages(CurrentJob(), 1, form(" 1 \n"));
    EXPECT_EQ(choice.index, 1);
    EXPECT_FALSE(choice.removed);
    EXPECT_EQ(seen.packages, bytes);
    EXPECT_EQ(seen.index, 1);
    EXPECT_EQ(seen.used, "2 3");

    // Without an index the one selected component's package is offered.
    choice = ShowPackages(CurrentJob(), -1, form("-1\tSomethingElse"));
    EXPECT_EQ(seen.index, 2);
    // The unknown word after the tab is ignored: the index is still taken from the answer, and the
    // package list stays at four.
    EXPECT_EQ(choice.index, -1);
    EXPECT_FALSE(choice.removed);
    EXPECT_EQ(packages.Count(), 4);

    choice = ShowPackages(CurrentJob(), 0, form("3\tDeleteUnused"));
    // The index is the one the form answered, not renumbered after the removal, although just two
    // packages remain.
    EXPECT_EQ(choice.index, 3);
    EXPECT_EQ(choice.removed, 2);
    ASSERT_EQ(packages.Count(), 2);
    EXPECT_EQ(packages[0].name, "SOT23");
    EXPECT_EQ(packages[1].name, "SOIC8");
    // Dropping packages 0 and 1 shifts 3 to 1 and 2 to 0. The ids stored in components must
    // follow, inside the block and in the selected bank alike, or they would point at the wrong
    // package.
    EXPECT_EQ(inBlock->component->packageId, 1U);
    EXPECT_EQ(selected->component->packageId, 0U);
    EXPECT_EQ(CollectUsedPackageIds(CurrentJob()), (std::set<int>{0, 1}));
    // All in use: nothing more goes.
    EXPECT_EQ(RemoveUnusedPackages(CurrentJob()), 0);
    EXPECT_EQ(packages.Count(), 2);
}

} // namespace
} // namespace kv::QXT
