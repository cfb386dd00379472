/*
 * Checks the texts made from points, boxes, segments, arcs and whole element records. The first
 * test formats bare geometry; the fixture then builds one record per kind of element, and two
 * table-driven tests pass those records to the short, long and status descriptions. The expected
 * strings are exact apart from the status table, which compares only how each text begins.
 */
#include "board/elements/element_descriptor.hpp"
#include "geometry/records/poly_group.hpp"
#include "selection_fixture.hpp"
#include "view/texts/element_texts.hpp"
#include "view/texts/point_texts.hpp"

#include <memory>
#include <string>
#include <vector>

namespace kv::view {

namespace {

using ElementTextsTest = SelectionTest;

// Coordinates are whole numbers, a million to the millimetre, while the texts print millimetres:
// 1500000 reads 1.5.
constexpr std::int32_t kOneMm = 1000000;

TEST_F(ElementTextsTest, PointAndGeometryTexts) {
    EXPECT_EQ(FormatPoint({1500000, -2000000}, ", "), "1.5, -2");
    EXPECT_EQ(FormatPointWithUnits({1500000, 0}, " "), "1.5 0 mm");
    EXPECT_EQ(FormatBox({{0, 0}, {kOneMm, 2 * kOneMm}}), "(0, 0) (1, 2)");
    EXPECT_EQ(FormatSegmentAfterColon({{0, 0}, {kOneMm, 2 * kOneMm}}), ": 0 0;  1 2");
    EXPECT_EQ(FormatThreePoints({DPOINT{0, 0}, DPOINT{1.5e6, 2e6}, DPOINT{-kOneMm, 0}}),
              "0 0, 1.5 2, -1 0");
    // The second argument is the radius, not the diameter: 500000 prints as R=0.5.
    EXPECT_EQ(DescribeArcOrCircle(lARC::SetCircle({0, 0}, kOneMm / 2)), "Circle: C=(0 0) R=0.5");
}

class ElementDescriptionTest : public ElementTextsTest {
protected:
    ELEMENT_REC Pad() {
        ELEMENT_REC rec;
        rec.kind = kFlash;
        rec.dcode = DCode(10);
        // The one record here that sets its layer; the others keep the default, which the short
        // form prints as layer 1.
        rec.layer = 2;
        rec.point = {1500000, 2 * kOneMm};
        return rec;
    }
    ELEMENT_REC Trace() {
        ELEMENT_REC rec;
        rec.kind = kStraight;
        rec.dcode = DCode(11);
        // The net number sits above the low six bits, so 5 is stored as 320 and the text shows
        // Net=5. The pad and the arc set no net, and their texts have no Net part.
        rec.net = 5 << 6;
        // A 3-4-5 triangle, so the expected length is exactly 5.
        rec.segment = {{0, 0}, {3 * kOneMm, 4 * kOneMm}};
        return rec;
    }
    // A clockwise quarter from (1, 0) to (0, -1) about the origin.
    ELEMENT_REC Arc() {
        ELEMENT_REC rec;
        rec.kind = kArc;
        rec.dcode = DCode(12);
        rec.arc = lARC{{kOneMm, 0}, {0, -kOneMm}, {0, 0}, kOneMm, 0};
        // The mask is worked out from the arc just stored, so this follows the assignment.
        rec.arc.ComputeQuadrantMask();
        return rec;
    }
    // A 10 mm square with a 2 mm square hole.
    ELEMENT_REC PolygonWithHole() {
        ELEMENT_REC rec;
        rec.kind = kRegionKind;
        auto* outline = new lPOLY;
        // Vertices are a flat run of x, y pairs. The outline runs counter-clockwise and the hole
        // below clockwise.
        outline->SetVertexWords(std::vector<std::int32_t>{0, 0, 10 * kOneMm, 0, 10 * kOneMm,
                                                          10 * kOneMm, 0, 10 * kOneMm},
                                0);
        // The box is derived from the vertices, so it is recomputed once they are in place.
        outline->RecomputeBBox();
        auto* hole = new lPOLY;
        hole->SetVertexWords(std::vector<std::int32_t>{4 * kOneMm, 4 * kOneMm, 4 * kOneMm,
                                                       6 * kOneMm, 6 * kOneMm, 6 * kOneMm,
                                                       6 * kOneMm, 4 * kOneMm},
                             0);
        hole->RecomputeBBox();
        auto group = std::make_unique<lPOLYGROUP>();
        group->polys = outline;
        group->AddHole(hole);
        rec.group = std::move(group);
        return rec;
    }
};

TEST_F(ElementDescriptionTest, ShortAndLongForms) {
    const struct {
        const char* name;
        ELEMENT_REC rec;
        const char* shortForm;
        const char* longForm;
    } cases[] = {
        {"pad", Pad(), "Layer 2: Pad: 1.5 2  D10", "**Pad**\nCenter: 1.5 2"},
        {"trace", Trace(), "Layer 1: Trace(0, 0) (3, 4)  D11  Net=5",
         "**Trace**\nLength: 5\nEndpoints: 0 0;    3 4"},
        {"arc", Arc(), "Layer 1: Arc(1, 0) (0, -1)  D12",
         "**Arc**\nCenter: 0 0\nRadius: 1   Chord angle: 90.0 degrees\nLength: 1.570796"
         "\nEndpoints: 1 0;    0 -1"},
        {"polygon", PolygonWithHole(), "Layer 1: Polygon: 0 0",
         "**Polygon**\nOuter: 4 vertices. Arcs: No\nHoles: 1"},
        {"none", ELEMENT_REC{}, "Undefined", "Undefined"},
    };
    // True asks for the one-line form, false for the long one. The default record in the last row
    // has no kind to describe and gives Undefined for both.
    for (const auto& c : cases) {
        EXPECT_EQ(DescribeElement(c.rec, true), c.shortForm) << c.name;
        EXPECT_EQ(DescribeElement(c.rec, false), c.longForm) << c.name;
    }
}

TEST_F(ElementDescriptionTest, StatusTextOfCurrentElements) {
    const struct {
        const char* name;
        ELEMENT_REC rec;
        const char* start;
    } cases[] = {
        {"pad", Pad(), "Pad: 1.5 2 "},
        {"trace", Trace(), "Trace: (0, 0) (3, 4) len=5 "},
        {"arc", Arc(), "Arc: (1, 0) (0, -1) len=1.570796 C=(0 0) R=1 "},
        {"polygon", PolygonWithHole(), "Polygon: 4 vertices. Holes=1 (0, 0) (10, 10)"},
    };
    for (const auto& c : cases) {
        const std::string text = DescribeCurrentElement(job(), c.rec);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(text.rfind(c.start, 0), 0U) << c.name << ": " << text;
    }
    ELEMENT_REC hole = PolygonWithHole();
    // Outline 1 selects the first hole, so the text gives the hole's own vertices and corners
    // instead of the polygon's.
    hole.currentOutline = 1;
    EXPECT_EQ(DescribeCurrentElement(job(), hole), "Polygon hole: 4 vertices. (4, 4) (6, 6)");
}

} // namespace

} // namespace kv::view
