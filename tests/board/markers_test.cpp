/*
 * Checks the markers that point out errors, distances and notes on a board, and the list that
 * holds them. Single markers are tested for their centre, shown length, description and ownership
 * of polygons. The list is tested for stepping with wrap-around, sorting, reporting as text and
 * giving one point per marker. Most tests build markers by hand through Marker(), while those that
 * step through the board's own list need the board fixture.
 */
#include "board/job.hpp"
#include "board/store/markers.hpp"
#include "board/store/markers_text_source.hpp"
#include "board_fixture.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// The box holds x and y of the first corner, then of the second. Corners are divided by the scale,
// so 25 at scale 10 is 2.5 board units.
GX_MARKER Marker(std::int32_t kind, std::int32_t layer, std::int32_t second,
                 std::array<double, 4> box, double scale = 1.0, std::string text = {}) {
    GX_MARKER marker;
    marker.kind = kind;
    marker.layer = layer;
    marker.second = second;
    marker.box = box;
    marker.scale = scale;
    marker.text = std::move(text);
    return marker;
}

TEST(MarkersTest, LengthsCentresAndDescriptions) {
    struct Case {
        GX_MARKER marker;
        lPOINT centre;
        std::int32_t shownLength;
        std::string tail;
    };
    // The centre of an arrow is the middle of its box, that of a line its first corner. The arrow
    // of 105 shows 110 and has its centre at 52, while the line of 95 shows its exact length.
    const Case cases[] = {
        // Arrows longer than 100 units show whole tens, halves away from zero.
        {Marker(kMarkerArrow, 3, 0, {0, 0, 1234, 0}), {617, 0}, 1230, ""},
        {Marker(kMarkerArrow, 3, 5, {0, 0, 0, 105}), {0, 52}, 110, ""},
        {Marker(kMarkerLine, 3, 0, {-7, 0, -7, -95}), {-7, 0}, 95, ""},
        {Marker(kMarkerLine, 2, 0, {0, 0, 60, 80}, 1.0, "gap"), {0, 0}, 100, ". gap"},
        // Points and notes: the first corner, or the middle halved toward zero.
        {Marker(kMarkerError, 1, 4, {25, -15, 25, -15}, 10.0), {3, -2}, 0, ""},
        {Marker(kMarkerNote, 1, 0, {0, 0, -3, -5}), {-1, -2}, 0, ". note"},
    };
    for (const Case& c : cases) {
        GX_MARKER marker = c.marker;
        if (marker.kind == kMarkerNote) {
            marker.text = "note";
        }
        EXPECT_EQ(MarkerCentre(marker), c.centre) << marker.box[2];
        const bool measures = marker.kind == kMarkerArrow || marker.kind == kMarkerLine;
        const std::string layers = marker.second != 0 ? "Layers " + std::to_string(marker.layer) +
                                                            " & " + std::to_string(marker.second)
                                                      : "Layer " + std::to_string(marker.layer);
        const MARKER_CORNERS box = MarkerBox(marker);
        // Arrows and lines are described by the middle of their box, which for a line differs from
        // MarkerCentre: the line to (60, 80) is placed at (30, 40) in the text although its centre
        // is (0, 0).
        const lPOINT middle{(box.first.x + box.second.x) / 2, (box.first.y + box.second.y) / 2};
        const std::string where = measures ? FormatLengthDouble(c.shownLength) + " at " +
                                                 FormatPointInUnits(middle.x, middle.y, " ", false)
                                           : FormatPointInUnits(c.centre.x, c.centre.y, " ", false);
        EXPECT_EQ(MarkerDistanceText(marker),
                  measures ? FormatLengthDouble(c.shownLength) : std::string("0.0"));
        EXPECT_EQ(MarkerDescription(marker), layers + ": " + where + c.tail);
    }
}

// A marker owns its polygon group, so copying has to duplicate the group and the polygons in it.
// Sharing the pointer would let two markers free the same group.
TEST(MarkersTest, ACopyOwnsItsPolygons) {
    GX_MARKER marker = MakeErrorMarker(2, {5, 5});
    const lPOINT square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    marker.polygons.reset(NewPolyGroup(new lPOLY(square, 5)));
    marker.text = "area";
    GX_MARKER copy = marker;
    ASSERT_NE(copy.polygons, nullptr);
    EXPECT_NE(copy.polygons.get(), marker.polygons.get());
    EXPECT_NE(copy.polygons->polys, marker.polygons->polys);
    EXPECT_EQ(copy.polygons->polys->used, marker.polygons->polys->used);
    EXPECT_EQ(copy.polygons->polys->box, marker.polygons->polys->box);
    // The copy outlives the original's polygons (ASan checks the rest).
    marker.polygons.reset();
    EXPECT_EQ(copy.text, "area");
    // Assigning an empty marker must also drop the polygons the target held before.
    copy = GX_MARKER{};
    EXPECT_EQ(copy.polygons, nullptr);
}

class MarkerStepsTest : public BoardTest {};

TEST_F(MarkerStepsTest, NextAndPreviousWrapWithABeep) {
    MARKER_LIST& list = Markers();
    // Stepping through an empty list leaves it without a current marker.
    NextMarker(list);
    PreviousMarker(list);
    EXPECT_EQ(CurrentMarker(list), nullptr);
    for (int i = 0; i < 3; ++i) {
        list.items.push_back(MakeErrorMarker(i + 1, {i, i}));
    }
    // With no current marker yet, stepping back starts at the last one, index 2. That is a start
    // and not a wrap, so there is no beep.
    PreviousMarker(list);
    EXPECT_EQ(list.current, 2);
    EXPECT_TRUE(platform.boxes.beeps.empty());
    // Stepping on from index 2 wraps to 0 and beeps once; stepping back from there wraps to 2, the
    // marker on layer 3, and beeps again.
    NextMarker(list);
    EXPECT_EQ(list.current, 0);
    EXPECT_EQ(platform.boxes.beeps.size(), 1u);
    PreviousMarker(list);
    EXPECT_EQ(CurrentMarker(list)->layer, 3);
    EXPECT_EQ(platform.boxes.beeps.size(), 2u);
    ClearMarkerList(list);
    EXPECT_EQ(CurrentMarker(list), nullptr);
    // After clearing, the index is -1 and stepping must keep it there, as there is no item to
    // point to.
    NextMarker(list);
    EXPECT_EQ(list.current, -1);
}

TEST(MarkersTest, TheReportGivesEachDescriptionInOrder) {
    MARKER_LIST list;
    list.items = {MakeErrorMarker(1, {0, 0}), Marker(kMarkerArrow, 3, 5, {0, 0, 40, 0})};
    MarkersTextSource source(list);
    std::vector<std::string> lines;
    std::string line;
    while (source.Next(line)) {
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{MarkerDescription(list.items[0]),
                                               MarkerDescription(list.items[1])}));
    // An empty list ends at once. The temporary list lives until the end of the whole expression,
    // so it still exists while Next runs.
    EXPECT_FALSE(MarkersTextSource(MARKER_LIST{}).Next(line));
}

TEST(MarkersTest, SortingKeepsLayersThenLengthsThenPlaceAndIsStable) {
    MARKER_LIST list;
    // The second layer ranks before the place: "second layer" at x 9 would come ahead of "near" at
    // x 10 by place, but its second layer 7 puts it after those with 0. "near" and "near too" are
    // equal and keep their order.
    list.items = {
        Marker(kMarkerArrow, 2, 0, {0, 0, 500, 0}, 1.0, "long"),
        Marker(kMarkerError, 1, 7, {9, 9, 9, 9}, 1.0, "second layer"),
        Marker(kMarkerArrow, 2, 0, {0, 0, 0, 300}, 1.0, "short"),
        Marker(kMarkerError, 1, 0, {900, 0, 900, 0}, 1.0, "far"),
        Marker(kMarkerError, 1, 0, {10, 0, 10, 0}, 1.0, "near"),
        Marker(kMarkerError, 1, 0, {10, 0, 10, 0}, 1.0, "near too"),
        // Points and notes sort by place only, whatever their box measures.
        Marker(kMarkerError, 2, 0, {0, 400, 0, 400}, 1.0, "point"),
    };
    list.current = 3;
    SortMarkers(list);
    std::vector<std::string> order;
    for (const GX_MARKER& marker : list.items) {
        order.push_back(marker.text);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"near", "near too", "far", "second layer", "short",
                                               "long", "point"}));
    // The index is dropped because the items have moved: 3 meant "far" before sorting and would
    // mean "second layer" now.
    EXPECT_EQ(list.current, -1);
}

TEST(MarkersTest, DistanceMarkersAndTheirPoints) {
    MARKER_LIST list;
    // The result refers to the marker in the list, so it is checked before more items are added.
    GX_MARKER& arrow = AddDistanceMarker(list, 4, {10, 20}, {30, -40});
    EXPECT_EQ(arrow.kind, kMarkerArrow);
    EXPECT_EQ(arrow.layer, 4);
    EXPECT_EQ(arrow.second, 0);
    EXPECT_EQ(arrow.box, (std::array<double, 4>{10, 20, 30, -40}));
    EXPECT_EQ(arrow.polygons, nullptr);
    EXPECT_FALSE(arrow.correctByScratch);
    list.items.push_back(Marker(kMarkerError, 1, 0, {25, -15, 99, 99}, 10.0));
    list.items.push_back(Marker(kMarkerLine, 1, 0, {7, 8, 100, 100}));
    // The arrow gives its middle, (10 + 30) / 2 and (20 - 40) / 2. The error and the line give
    // their first corner, whatever the second one holds.
    EXPECT_EQ(MarkerPoints(list), (std::vector<lPOINT>{{20, -10}, {3, -2}, {7, 8}}));
}

TEST(MarkersTest, MarkerPolygonsAreAGrownCopyWithTheCorrectionFlag) {
    const lPOINT square[] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}};
    GroupListPtr area(NewPolyGroup(new lPOLY(square, 5)));
    GX_MARKER marker = MakeErrorMarker(2, {500, 500});
    SetMarkerPolygons(marker, area.get(), true, 200);
    ASSERT_NE(marker.polygons, nullptr);
    EXPECT_NE(marker.polygons.get(), area.get());
    // The amount is a total for both sides: 200 moves each edge out by 100, while the source area
    // keeps its box.
    EXPECT_EQ(marker.polygons->polys->box, (lRECT{-100, -100, 1100, 1100}));
    EXPECT_EQ(area->polys->box, (lRECT{0, 0, 1000, 1000}));
    EXPECT_TRUE(GX_MARKER(marker).correctByScratch);

    // The second call starts again from the area and replaces the grown copy. An amount of 1
    // leaves the box as it was.
    SetMarkerPolygons(marker, area.get(), false, 1);
    EXPECT_FALSE(marker.correctByScratch);
    EXPECT_EQ(marker.polygons->polys->box, (lRECT{0, 0, 1000, 1000}));
}

} // namespace

} // namespace kv
