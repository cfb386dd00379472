/*
 * Checks the tombstone rule on seven parts placed in a row, each showing one situation such as
 * unequal pads, silkscreen between the pads or a pin without copper. SetUp imports copper, paste,
 * soldermask and silkscreen and adds the parts on a component layer of their own. Run performs the
 * check and turns the markers into text, position and second layer, sorted from left to right. The
 * package geometry is not installed by SetUp, so a test that expects findings has to do that
 * before it calls Run.
 */
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_services.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/rules/tombstone_rule.hpp"
#include "checks/run/dfm_rules.hpp"
#include "checks/run/dfm_run.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/records/poly_record.hpp"
#include "pin_packages.hpp"
#include "reporting_fixture.hpp"
#include "unit_gerber.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace kv {

namespace {

constexpr std::int32_t kPitch = 100000;
constexpr std::int32_t kY = 100000;
constexpr std::int32_t kPinOffset = kPinPackageOffset;
constexpr std::int32_t kPad = kPinPackagePad;

using PartFinding = std::tuple<std::string, std::int32_t, std::int32_t>;

// One part per place, 1 inch apart; paste openings at every pin, the
// soldermask's one opening far away, so that each verdict shows the paste
// layer was taken.
class TombstoneRuleTest : public ReportingTest {
protected:
    void SetUp() override {
        UseFactorySettingsForImports();
        // Place n is centred at n times the pitch, and its two outer pins lie the pin offset to
        // the left and right.
        const auto at = [](int place) { return place * kPitch; };
        UNIT_GERBER copper;
        const int square = copper.Aperture('R', kPad);
        const int longer = copper.Aperture('R', kPad, 11050);
        // 1: areas 100 and 110.5.
        copper.Flash(square, at(1) - kPinOffset, kY);
        copper.Flash(longer, at(1) + kPinOffset, kY);
        // 2 and 3: equal pads; silkscreen in the margin, then across the middle.
        for (const int place : {2, 3, 5}) {
            // Place 5 starts with the same equal pads as 2 and 3. Its second pad is cut by the
            // clear rectangle further down, which has to come later to remove it.
            copper.Flash(square, at(place) - kPinOffset, kY);
            copper.Flash(square, at(place) + kPinOffset, kY);
        }
        // 4: the second pin without a copper pad.
        copper.Flash(square, at(4) - kPinOffset, kY);
        // 5: the second pad's copper cut away.
        copper.Rectangle(at(5) + kPinOffset - kPad, kY - kPad, at(5) + kPinOffset + kPad, kY + kPad,
                         true);
        copperLayer = copper.Import(5, 1);

        UNIT_GERBER paste;
        const int opening = paste.Aperture('R', 12000);
        for (int place = 1; place <= 7; ++place) {
            // Openings at both outer pins and in the middle cover every pin count used below, so
            // no part lacks paste.
            for (const std::int32_t dx : {-kPinOffset, 0, kPinOffset}) {
                paste.Flash(opening, at(place) + dx, kY);
            }
        }
        pasteLayer = paste.Import(11);
        UNIT_GERBER mask;
        // Place 20 is well past the last part at place 7, so no pin can meet a soldermask opening.
        mask.Flash(mask.Aperture('R', 12000), at(20), kY);
        maskLayer = mask.Import(9);

        UNIT_GERBER silk;
        const int line = silk.Aperture('C', 1000);
        silk.Line(line, at(2) - 28000, kY - 10000, at(2) - 28000, kY + 10000);
        // The line at place 3 crosses the centre between the two pads, while the one at place 2
        // stays 28000 units to the left of it.
        silk.Line(line, at(3), kY - 15000, at(3), kY + 15000);
        silkLayer = silk.Import(7);
        ASSERT_TRUE(copperLayer > 0 && pasteLayer > 0 && maskLayer > 0 && silkLayer > 0);

        // Taken after the four imports, so that the number is above every layer in use.
        componentLayer = HighestUsedLayer() + 1;
        WritableLayerDesc(componentLayer).cfg.type = 148;
        // 6 and 7: one and three pins over paste and no copper.
        const std::uint32_t pins[] = {2, 2, 2, 2, 2, 1, 3};
        // The pin counts are indexed from zero: places 1 to 5 read 2, place 6 reads 1 and place 7
        // reads 3.
        for (int place = 1; place <= 7; ++place) {
            AddPinComponent(componentLayer, {at(place), kY}, pins[place - 1]);
        }
        for (const int layer : {copperLayer, pasteLayer, maskLayer, silkLayer, componentLayer}) {
            WritableLayerDesc(layer).cfg.state |= kLayerVisible;
        }
        // Only the copper layer is put into the set. The other layers are just made visible, and
        // the rule has to find them by itself, as the paste and silkscreen numbers in the expected
        // findings show.
        layers.Set(copperLayer, true);
        rules.tombstoneExcess = 10.0;
        rules.tombstoneSilkscreen = true;
    }
    // The services pointer outlives the test while the packages are a member of the fixture, so it
    // is cleared before they are destroyed.
    void TearDown() override { SetElementGeometryServices(nullptr); }

    std::vector<PartFinding> Run() {
        DFM_RUN run(job, rules, layers);
        RunTombstoneViolations(run);
        std::vector<PartFinding> found;
        for (const GX_MARKER& marker : job.markers.items) {
            found.emplace_back(marker.text, MarkerBox(marker).first.x, marker.second);
        }
        // Sorting by x alone is enough, since the expected findings lie at different places.
        std::sort(found.begin(), found.end(), [](const PartFinding& a, const PartFinding& b) {
            return std::get<1>(a) < std::get<1>(b);
        });
        return found;
    }

    Job job;
    CurrentJobScope scope{job};
    PIN_PACKAGES packages;
    int copperLayer = 0;
    int pasteLayer = 0;
    int maskLayer = 0;
    int silkLayer = 0;
    int componentLayer = 0;
    SET_OF_SMALL_INTS layers;
    DFM_RULES rules;
};

// Places 2, 6 and 7 give nothing: silkscreen outside the middle is allowed, and parts with one or
// three pins are not judged. Most verdicts are marked at the first pin, but the missing pad is
// marked at the pin that lacks it, with the paste layer as second layer.
TEST_F(TombstoneRuleTest, EachTwoPinPartGetsItsVerdict) {
    SetElementGeometryServices(&packages);
    const std::vector<PartFinding> expected = {
        {"Tombstone violation: 10.50%", 1 * kPitch - kPinOffset, 0},
        {"Tombstone violation: silkscreen overlap", 3 * kPitch - kPinOffset, silkLayer},
        {"Missing copper pad", 4 * kPitch + kPinOffset, pasteLayer},
        {"Tombstone violation: no copper at pin", 5 * kPitch - kPinOffset, 0},
    };
    EXPECT_EQ(Run(), expected);
}

TEST_F(TombstoneRuleTest, TheAllowedExcessAndTheSilkscreenSwitchDecide) {
    SetElementGeometryServices(&packages);
    // The excess at place 1 is exactly 10.5 percent, so a limit of the same value must let it
    // pass. Other findings may remain, and only the two texts ruled out here are tested.
    rules.tombstoneExcess = 10.5;
    rules.tombstoneSilkscreen = false;
    for (const auto& [text, x, second] : Run()) {
        EXPECT_FALSE(text.starts_with("Tombstone violation: 10.50") ||
                     text.ends_with("silkscreen overlap"))
            << text;
    }
}

TEST_F(TombstoneRuleTest, WithoutPackagesOrLayersNothingIsFound) {
    // This run has layers but no package geometry. The next has the geometry but an empty layer
    // set, and only that one is expected to leave the status text.
    EXPECT_TRUE(Run().empty());
    SetElementGeometryServices(&packages);
    layers = {};
    EXPECT_TRUE(Run().empty());
    EXPECT_EQ(platform.StatusText(), "No layers to check");
}

} // namespace

} // namespace kv
