#include "geometry/polygon/arc_chords.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/records/poly_record.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace kv {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

TEST(ArcChordsTest, StepAngleOfEachMethod) {
    ARC_CHORD_PARAMS params;
    params.method = kChordByAngle;
    params.chordAngle = 15;
    EXPECT_DOUBLE_EQ(ChordStepAngle(params, 1000), 15 * kDegree);

    const double r = 100000;
    params.method = kChordByLength;
    const double length = params.chordLength.ToDatabase();
    EXPECT_DOUBLE_EQ(ChordStepAngle(params, 100000), 2 * std::asin(length / (2 * r)));

    // The bounded angle takes the desired angle when the minimum chord spans more.
    params.method = kChordByBoundedAngle;
    params.desiredAngle = 1e-6;
    EXPECT_DOUBLE_EQ(ChordStepAngle(params, 100000), 1e-6 * kDegree);
    params.desiredAngle = 90;
    EXPECT_DOUBLE_EQ(ChordStepAngle(params, 100000),
                     2 * std::asin(params.minChordLength.ToDatabase() / (2 * r)));

    params.method = kChordBySagitta;
    const double s = params.sagitta.ToDatabase();
    EXPECT_DOUBLE_EQ(ChordStepAngle(params, 100000), 2 * std::asin(std::sqrt((2 * r - s) * s) / r));
}

TEST(ArcChordsTest, ArcsBecomeChordsOnTheirCircleAndStraightPolygonsStay) {
    lPOLY circle = CirclePolygon({500, -300}, 10000);
    ARC_CHORD_PARAMS params;
    params.method = kChordByAngle;
    params.chordAngle = 10;
    ASSERT_TRUE(PolygonArcsToChords(circle, params));
    EXPECT_FALSE(circle.HasArcEntry());
    int vertices = 0;
    circle.ForEachVertex([&vertices](lPOINT p) {
        ++vertices;
        EXPECT_NEAR(std::hypot(p.x - 500.0, p.y + 300.0), 10000, 1);
    });
    EXPECT_GE(vertices, 36);
    EXPECT_LE(vertices, 37);
    EXPECT_FALSE(PolygonArcsToChords(circle, params));
}

} // namespace

} // namespace kv
