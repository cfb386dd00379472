/*
 * Drives RunAllViolations over a small imported board, with recording hooks in place of real
 * rules, to see which rules run, on which layers, and with which outlines and hole sets. A typical
 * test registers hooks, sets the switches in a DFM_RULES, builds a DFM_RUN over the job and a set
 * of layers, and reads the outcome from the recorded calls, the job's markers, the message boxes
 * and the run itself. The registry is shared by the tests, so it is emptied after each one. The
 * script rules test needs no board and compares two rule sets made from the same parameters.
 */
#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_walks.hpp"
#include "checks/params/dfm_parameters.hpp"
#include "checks/run/all_violations.hpp"
#include "checks/run/dfm_outlines.hpp"
#include "checks/run/dfm_rule_registry.hpp"
#include "checks/run/dfm_rules.hpp"
#include "checks/run/dfm_run.hpp"
#include "checks/run/dfm_runner.hpp"
#include "job/settings/cam_settings.hpp"
#include "reporting_fixture.hpp"
#include "sample_boards.hpp"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace kv {

namespace {

using kv::platform::BoxAnswer;

// One finding at the origin of each layer a rule is called on, its calls
// written down as "<rule> <layer>".
DFM_RULE_HOOKS Recorder(const char* name, std::vector<std::string>& calls) {
    // The three hooks are the preparation, the check of a layer and the check of a drill layer;
    // only the second is filled here. It holds a reference to calls, which must therefore outlive
    // the registration.
    return {{},
            [name, &calls](DFM_RUN& run) {
                calls.push_back(std::string(name) + " " + std::to_string(run.currentLayer));
                run.AddPointViolation(kDfmSpacing, {0, 0});
            },
            {}};
}

// The copper, soldermask and drill layers of a small real board, with no
// rule registered.
class AllViolationsTest : public ReportingTest {
protected:
    void SetUp() override {
        if (!HaveSamples()) {
            GTEST_SKIP() << MissingSamplesText();
        }
        // The board edge stands in for copper: few elements, quick outlines.
        top = ImportSampleFile("kicad-older/chibi_2024-Edge.Cuts.gbr");
        mask = ImportSampleFile("kicad-older/chibi_2024-F.Mask.gbr");
        drill = ImportSampleFile("kicad-older/chibi_2024.drl");
        // A layer number of 0 is taken as a failed import.
        ASSERT_TRUE(top != 0 && mask != 0 && drill != 0);
        WritableLayerDesc(top).cfg.type = 5;  // top copper
        WritableLayerDesc(mask).cfg.type = 9; // top soldermask
        // The mask goes by the type written above, while the drill layer keeps the type its import
        // gave it.
        ASSERT_TRUE(IsSoldermaskLayer(mask) && IsDrillLayer(drill));
        SetMessageLevel(1);
        all.Set(top, true);
        all.Set(mask, true);
        all.Set(drill, true);
    }
    void TearDown() override {
        // Empty hooks overwrite every slot, whichever rules a test used. The loop relies on the
        // rules being numbered from 0 without gaps.
        for (int rule = 0; rule < kDfmRuleCount; ++rule) {
            RegisterDfmRule(static_cast<DfmRule>(rule), {});
        }
    }

    Job job;
    CurrentJobScope scope{job};
    int top = 0;
    int mask = 0;
    int drill = 0;
    SET_OF_SMALL_INTS all;
    std::vector<std::string> calls;
};

TEST_F(AllViolationsTest, RulesRunOnTheirLayersOnlyWhenOnAndRegistered) {
    RegisterDfmRule(DfmRule::kWidth, Recorder("width", calls));
    RegisterDfmRule(DfmRule::kSoldermask, Recorder("mask", calls));
    // Registered but left off in the rules, so it must add no call; thermalOn below is the
    // opposite case.
    RegisterDfmRule(DfmRule::kTombstone, Recorder("tombstone", calls));
    DFM_RULES rules;
    rules.widthOn = true;
    rules.soldermaskOn = true;
    rules.thermalOn = true; // on, but nothing registered for it
    DFM_RUN run(CurrentJob(), rules, all);
    EXPECT_TRUE(RunAllViolations(run, false));
    EXPECT_EQ(calls, (std::vector<std::string>{"width " + std::to_string(top),
                                               "mask " + std::to_string(mask)}));
    // The run itself switches off a rule that has no hooks.
    EXPECT_FALSE(run.rules.thermalOn);
    // One marker for each recorded call, as the recorder adds both together.
    EXPECT_EQ(CurrentJob().markers.items.size(), 2u);
}

// The drill rules compare holes with copper only, so a run whose only
// outline user is a drill rule builds no outlines of other layers.
TEST_F(AllViolationsTest, OutlinesAreBuiltForTheLayersTheRulesCompare) {
    DFM_RULES drillOnly;
    drillOnly.drillOn = true;
    drillOnly.annularRing = true;
    DFM_RULES drillSizes = drillOnly;
    drillSizes.annularRing = false;
    drillSizes.minimumDrill = true;
    DFM_RULES drillAndWidth = drillOnly;
    drillAndWidth.widthOn = true;
    struct CASE {
        const char* name;
        // The cases only refer to the rule sets above, which have to outlive the loop.
        const DFM_RULES& rules;
        bool top, mask, drill;
    };
    // The ring needs the copper alone and the drill sizes need no outlines. Once width joins in,
    // the mask and drill layers get outlines too, although the width rule is not called on them.
    for (const CASE& c : {CASE{"ring", drillOnly, true, false, false},
                          CASE{"sizes only", drillSizes, false, false, false},
                          CASE{"ring and width", drillAndWidth, true, true, true}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LayerNeedsOutlines(c.rules, top), c.top);
        EXPECT_EQ(LayerNeedsOutlines(c.rules, mask), c.mask);
        EXPECT_EQ(LayerNeedsOutlines(c.rules, drill), c.drill);
    }
}

TEST_F(AllViolationsTest, NoActiveRuleRunsNothing) {
    struct CASE {
        const char* what;
        DFM_RULES rules;
        bool registered;
        bool prepared;
    };
    DFM_RULES widthOn;
    widthOn.widthOn = true;
    DFM_RULES spacingWithoutParts;
    spacingWithoutParts.spacingOn = true;
    spacingWithoutParts.withinArea = true; // neither any gap nor traps
    for (const CASE& c :
         {CASE{"all off", {}, true, true}, CASE{"not registered", widthOn, false, true},
          CASE{"prepared away", widthOn, true, false},
          CASE{"spacing without its parts", spacingWithoutParts, true, true}}) {
        SCOPED_TRACE(c.what);
        // The box list grows over the cases, and each one expects exactly one box.
        platform.boxes.shown.clear();
        // An earlier result is planted so that a run that wrongly clears the markers shows up in
        // the count below.
        CurrentJob().markers.items.push_back(MakeErrorMarker(top, {5, 5}));
        if (c.registered) {
            DFM_RULE_HOOKS hooks = Recorder("rule", calls);
            // A preparation that returns false withdraws its rule from the run. The flag is copied
            // into the hook, so the stored hook does not depend on the case.
            hooks.prepare = [prepared = c.prepared](DFM_RUN&) { return prepared; };
            // Both rules share the recorder, so a call is noticed whichever of the two switches a
            // case turns on.
            RegisterDfmRule(DfmRule::kWidth, hooks);
            RegisterDfmRule(DfmRule::kSpacing, hooks);
        }
        DFM_RUN run(CurrentJob(), c.rules, all);
        EXPECT_FALSE(RunAllViolations(run, false));
        EXPECT_EQ(Boxes(), (std::vector<std::string>{"There are no active DFM rules"}));
        EXPECT_TRUE(calls.empty());
        // No run: the last results stay.
        EXPECT_EQ(CurrentJob().markers.items.size(), 1u);
        CurrentJob().markers.items.clear();
        // Called by hand between cases: the first case registers hooks, and the "not registered"
        // case after it needs an empty registry.
        TearDown();
    }
}

TEST_F(AllViolationsTest, DrillPassBuildsHoleSetsAndMarksNonPlatedHoles) {
    // The first tool's holes become non-plated.
    std::set<std::pair<std::int32_t, std::int32_t>> nonPlated;
    SET_OF_SMALL_INTS drillOnly;
    drillOnly.Set(drill, true);
    bool marked = false;
    ForEachRegionInBankLayers(kUnselectedBank, drillOnly, [&](REGION* region) {
        // Only the first flash region is used; marked makes the walk pass over the rest.
        if (marked || region->kind != kFlash) {
            return;
        }
        marked = true;
        // The tool type belongs to the shape of the dcode and not to the region, so the count of
        // marks at the end also relies on no other region using that shape.
        SetShapeToolType(Board().dcodes->Record(region->dcode).shape, kToolNonPlated);
        // The region is of kind kFlash, which is what makes the cast of its records valid. The set
        // keeps each position once, even if it is drilled twice.
        for (ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
            const lPOINT p = static_cast<FLASH_RECORD*>(r)->point;
            nonPlated.insert({p.x, p.y});
        }
    });
    // With no holes collected, the final comparison could pass as 0 against 0.
    ASSERT_FALSE(nonPlated.empty());

    std::vector<int> drillChecks;
    std::vector<std::uint32_t> outlineTags;
    RegisterDfmRule(DfmRule::kDrill, {{},
                                      [&](DFM_RUN& run) {
                                          outlineTags.push_back(run.layerOutlines->UserTag());
                                          EXPECT_FALSE(run.layerOutlines->IsEmpty());
                                      },
                                      [&](DFM_RUN&, int layer) { drillChecks.push_back(layer); }});
    DFM_RULES rules;
    rules.drillOn = true;
    rules.annularRing = true;
    rules.doubleHits = true;
    DFM_RUN run(CurrentJob(), rules, all);
    RunAllViolations(run, false);

    // All three layers are in the run, yet the drill hook is called for the drill layer alone and
    // the layer hook for the copper alone, with the outlines tagged by the copper's layer number.
    EXPECT_EQ(drillChecks, (std::vector<int>{drill}));
    EXPECT_EQ(outlineTags, (std::vector<std::uint32_t>{static_cast<std::uint32_t>(top)}));
    ASSERT_EQ(run.drillHoleSets.size(), 1u);
    GRP_QT& holes = *run.drillHoleSets[0];
    EXPECT_EQ(holes.UserTag(), static_cast<std::uint32_t>(drill));
    std::size_t marks = 0;
    std::size_t count = 0;
    for (lPOLYGROUP* group = holes.Groups(); group != nullptr; group = group->next) {
        ++count;
        // The mark is read from the first polygon of each group.
        if ((group->polys->flags & kNonPlatedHoleMark) != 0) {
            ++marks;
        }
    }
    // More holes than non-plated ones means that the plated holes are in the set too, without the
    // mark.
    EXPECT_GT(count, nonPlated.size());
    EXPECT_EQ(marks, nonPlated.size());
}

TEST_F(AllViolationsTest, LayerOutlinesOnlyWhileARuleNeedsThem) {
    // Starts true, so the test also fails if the hook is never called.
    bool sawOutlines = true;
    RegisterDfmRule(DfmRule::kSoldermask,
                    {{}, [&](DFM_RUN& run) { sawOutlines = run.layerOutlines != nullptr; }, {}});
    DFM_RULES rules;
    rules.soldermaskOn = true;
    DFM_RUN run(CurrentJob(), rules, all);
    RunAllViolations(run, false);
    EXPECT_FALSE(sawOutlines);
    // The drill layer is part of the run, but no drill rule is on, so no hole set is built.
    EXPECT_TRUE(run.drillHoleSets.empty());
}

TEST_F(AllViolationsTest, NoDrillLayerAsksAndNoCancels) {
    RegisterDfmRule(DfmRule::kWidth, Recorder("width", calls));
    RegisterDfmRule(DfmRule::kDrill, {{}, {}, [&](DFM_RUN&, int) { calls.push_back("drill"); }});
    DFM_RULES rules;
    rules.widthOn = true;
    rules.drillOn = true;
    rules.minimumDrill = true;
    SET_OF_SMALL_INTS copper;
    copper.Set(top, true);
    // A drill layer without data is no drill layer to check.
    constexpr int kEmptyDrill = 200;
    // The type alone satisfies IsDrillLayer, so the question asked below shows that the run also
    // looks for data.
    WritableLayerDesc(kEmptyDrill).cfg.type = 2;
    ASSERT_TRUE(IsDrillLayer(kEmptyDrill));
    copper.Set(kEmptyDrill, true);
    for (const BoxAnswer answer : {BoxAnswer::Yes, BoxAnswer::No}) {
        SCOPED_TRACE(answer == BoxAnswer::Yes ? "yes" : "no");
        calls.clear();
        platform.boxes.shown.clear();
        // The answer has to be queued before the run, which asks while it is under way.
        Answer({answer});
        DFM_RUN run(CurrentJob(), rules, copper);
        RunAllViolations(run, false);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_NE(Boxes()[0].find("Drill violation check is active, but there are no drill layers"),
                  std::string::npos);
        // After Yes only the width rule runs, giving one call and not two, as the drill hook has
        // no layer to check; after No nothing runs.
        EXPECT_EQ(calls.size(), answer == BoxAnswer::Yes ? 1u : 0u);
        // The Yes pass leaves a marker that this loop does not clear, so the 0 after No shows that
        // a cancelled run has already dropped the earlier results, unlike a run without active
        // rules.
        EXPECT_EQ(CurrentJob().markers.items.size(), answer == BoxAnswer::Yes ? 1u : 0u);
    }
}

TEST(DfmScriptRules, ArgumentsAndDrillValuesOnly) {
    DFM_PARAMETERS p = LoadDFMParameters(CAM_SETTINGS());
    // 0x3F sets the six lowest bits and 0x1F the five lowest, so a switch found off in the script
    // rules was not simply off in the parameters.
    p.activeRules = 0x3F;
    p.drillRules = 0x3F;
    p.options = 0x1F;
    DFM_SCRIPT_OPTIONS options;
    options.errorBudget = 7;
    options.connectedAreas = true;
    const DFM_RULES script = DfmRulesForScript(options, p);
    // The reference for the sizes: the script rules must carry the same values, although most of
    // their switches stay off.
    const DFM_RULES dialog = DfmRulesFromParameters(p);
    EXPECT_TRUE(script.scriptMode);
    EXPECT_EQ(script.errorBudget, 7);
    EXPECT_TRUE(script.connectedAreas);
    EXPECT_FALSE(script.insideFrame || script.markerLayers || script.bolCheck);
    EXPECT_FALSE(script.spacingOn || script.widthOn || script.drillOn || script.thermalOn ||
                 script.soldermaskOn || script.tombstoneOn || script.withinAny);
    EXPECT_FALSE(script.annularRing || script.clearance || script.minimumDrill);
    EXPECT_TRUE(script.doubleHits && script.holeSpacingOn);
    EXPECT_EQ(script.holeSpacing, dialog.holeSpacing);
    EXPECT_EQ(script.holeSpacingLarge, dialog.holeSpacingLarge);
    EXPECT_EQ(script.largeHoleDiameter, dialog.largeHoleDiameter);
    EXPECT_EQ(script.minimumDrillSize, dialog.minimumDrillSize);
    EXPECT_EQ(script.nonplatedClearanceSize, dialog.nonplatedClearanceSize);
    // Expected as 0 and not compared with the dialog's value, unlike the sizes above.
    EXPECT_EQ(script.annularRingOuter, 0);
    // Outlines are built for every layer of a script run.
    EXPECT_TRUE(LayerNeedsOutlines(script, 1));
}

} // namespace

} // namespace kv
