/*
 * Runs the closest-pin search over small artificial boards and reads back the markers and message
 * boxes it leaves. The fixture places components on layers 1 and 2 and makes both layers visible
 * before each test. One test expects an arrow for each layer; the other hides both layers and
 * expects a message instead.
 */
#include "board/job.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/rules/min_pitch.hpp"
#include "pin_packages.hpp"
#include "reporting_fixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Upper components on layer 1: two pins 40000 apart, three pins 20000
// apart; a lower two-pin part on layer 2.
class MinPitchTest : public ReportingTest {
protected:
    void SetUp() override {
        SetElementGeometryServices(&packages);
        AddPinComponent(1, {0, 0}, 2);
        AddPinComponent(1, {100000, 0}, 3);
        AddPinComponent(1, {200000, 0}, 1);
        AddPinComponent(2, {0, 0}, 2);
        for (const auto& [layer, type] : {std::pair{1, 148}, std::pair{2, 149}}) {
            WritableLayerDesc(layer).cfg.type = static_cast<std::uint8_t>(type);
            WritableLayerDesc(layer).cfg.state |= kLayerVisible;
        }
    }
    // packages is a member of the fixture, so the global services must stop pointing at it before
    // it is destroyed.
    void TearDown() override { SetElementGeometryServices(nullptr); }

    Job job;
    CurrentJobScope scope{job};
    PIN_PACKAGES packages;
};

TEST_F(MinPitchTest, EachVisibleComponentLayerGetsItsClosestPinsUpperFirst) {
    EXPECT_EQ(FindMinPitch(job.markers), 2);
    ASSERT_EQ(job.markers.items.size(), 2u);
    const GX_MARKER& upper = job.markers.items[0];
    const GX_MARKER& lower = job.markers.items[1];
    EXPECT_EQ(upper.layer, 1);
    EXPECT_EQ(upper.kind, kMarkerArrow);
    // The three-pin part decides: its pins are one offset apart, against two offsets for the
    // two-pin part. The one-pin part has no pair of its own.
    EXPECT_EQ(MarkerLength(upper), kPinPackageOffset);
    EXPECT_EQ(lower.layer, 2);
    EXPECT_EQ(MarkerLength(lower), 2 * kPinPackageOffset);
    EXPECT_EQ(job.markers.title, "Min Pitch");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MinPitchTest, WithoutVisibleComponentLayersItSaysSo) {
    // The layer types stay set, so visibility alone decides here.
    for (const int layer : {1, 2}) {
        WritableLayerDesc(layer).cfg.state &= static_cast<std::uint8_t>(~kLayerVisible);
    }
    EXPECT_EQ(FindMinPitch(job.markers), 0);
    EXPECT_TRUE(job.markers.items.empty());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"There were no visible component layers"});
}

} // namespace

} // namespace kv
