/*
 * Checks the conversion between package polygons, which hold floating-point coordinates in package
 * units, and board polygons in integer database units. It also covers what is built on that: pin
 * queries, packages made from board polygons or landings, and the list that keeps one package per
 * pin geometry. Expected positions are mostly written in millimetres and scaled by the database
 * factor, so the units chosen in SetUp must be in force before a test computes them.
 */
#include "board/dcodes/aperture_shapes.hpp"
#include "board/landings/landing_pattern.hpp"
#include "camcommon/packages/package_from_landings.hpp"
#include "camcommon/packages/package_geometry.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/records/poly_record.hpp"
#include "units_fixture.hpp"

#include <gtest/gtest.h>

namespace kv::QXT {
namespace {

constexpr PointKind V = PointKind::VERTEX;

// A metric database of 1 nm, where package millimetres are whole units.
class PackageGeometryTest : public UnitsTest {
protected:
    void SetUp() override { Use(kUnitsMm, 1000); }
};

// Runs counter-clockwise when x0 < x1 and y0 < y1, and repeats the first corner to close the
// outline.
PackagePolygonPtr Rectangle(double x0, double y0, double x1, double y1) {
    return std::make_unique<PackagePolygon>(
        PackagePolygon{{{V, x0, y0}, {V, x1, y0}, {V, x1, y1}, {V, x0, y1}, {V, x0, y0}}});
}

TEST_F(PackageGeometryTest, PolygonsConvertOnlyWhenTheyAreWhole) {
    // An arc centre needs a vertex on both sides, so it can be neither first nor last, and a
    // single vertex encloses nothing. Each of these converts to a null pointer.
    const PackagePolygon centreFirst{{{PointKind::CENTERCCW, 0, 0}, {V, 1, 0}, {V, 1, 1}}};
    const PackagePolygon centreLast{{{V, 1, 0}, {V, 1, 1}, {PointKind::CENTERCCW, 0, 0}}};
    const PackagePolygon oneVertex{{{V, 1, 0}}};
    EXPECT_EQ(LPolyFromPackagePolygon(centreFirst, 1000), nullptr);
    EXPECT_EQ(LPolyFromPackagePolygon(centreLast, 1000), nullptr);
    EXPECT_EQ(LPolyFromPackagePolygon(oneVertex, 1000), nullptr);

    // Clockwise in, counter-clockwise out.
    const PackagePolygon clockwise{{{V, 0, 0}, {V, 0, 2}, {V, 3, 2}, {V, 3, 0}, {V, 0, 0}}};
    const std::unique_ptr<lPOLY> rect = LPolyFromPackagePolygon(clockwise, 1000);
    ASSERT_NE(rect, nullptr);
    // 0 stands for counter-clockwise here, although the input runs up, right and then down.
    EXPECT_EQ(rect->ComputeOrientation(), 0);
    EXPECT_TRUE(rect->IsAxisRectangle());
    EXPECT_EQ(rect->box, (lRECT{0, 0, 3000, 2000}));

    // Equal start and end vertices make a full turn: the centre is (2, 2) and the radius 1, the
    // distance from (1, 2).
    const PackagePolygon circle{{{V, 1, 2}, {PointKind::CENTERCCW, 2, 2}, {V, 1, 2}}};
    const std::unique_ptr<lPOLY> round = LPolyFromPackagePolygon(circle, 1000);
    ASSERT_NE(round, nullptr);
    std::int32_t words[5] = {};
    ASSERT_TRUE(round->IsCircle(words));
    // IsCircle puts the centre in words 1 and 2 and the radius in word 3, in database units.
    EXPECT_EQ(words[1], 2000);
    EXPECT_EQ(words[2], 2000);
    EXPECT_EQ(words[3], 1000);

    // Back to package points: the same box, arcs kept as arcs.
    const PackagePolygonPtr back = PolygonFromLPoly(*round, 0.001);
    const std::unique_ptr<lPOLY> again = LPolyFromPackagePolygon(*back, 1000);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsCircle(words));
    EXPECT_EQ(again->box, round->box);
    EXPECT_EQ(back->points.front(), back->points.back());
}

TEST_F(PackageGeometryTest, CirclePolygonIsFourCounterClockwiseQuarters) {
    const PackagePolygon circle = MakeCirclePackagePolygon(2);
    // Five vertices, the last equal to the first, with four arc centres between them. The argument
    // is the diameter: 2 gives a box from -1000 to 1000 at a scale of 1000.
    ASSERT_EQ(circle.points.size(), 9U);
    EXPECT_EQ(circle.points[1].kind, PointKind::CENTERCCW);
    const std::unique_ptr<lPOLY> poly = LPolyFromPackagePolygon(circle, 1000);
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->box, (lRECT{-1000, -1000, 1000, 1000}));
}

TEST_F(PackageGeometryTest, PackageQueriesKeepTheirOrders) {
    PackageInfo package;
    package.name = "DIP8";
    package.units = kUnitsMm;
    package.pitch = 2.54;
    package.outlines.push_back(Rectangle(-5, -5, 5, 5));
    // Pins are 0.5 wide and start at x = 0, 1 and 2, which leaves gaps of 0.5 between them.
    for (int i = 0; i < 3; ++i) {
        package.pins.push_back({std::to_string(i + 1), Rectangle(i, 0, i + 0.5, 0.5)});
    }
    const double f = UnitsToDatabaseFactor(kUnitsMm);
    const GroupListPtr pins = PinGroups(package);
    ASSERT_EQ(CountPolyGroups(pins.get()), 3);
    EXPECT_EQ(pins->polys->box.minx, RoundToInt(2 * f)); // the last pin first
    // One outline and three pins.
    EXPECT_EQ(CountPolyGroups(OutlineAndPinGroups(package).get()), 4);
    // Unlike PinGroups, this keeps the order of the pins: index 1 is the second pin, from 1 to
    // 1.5, with its centre at 1.25.
    EXPECT_EQ(PinCentres(package)[1].centre, (lPOINT{RoundToInt(1.25 * f), RoundToInt(0.25 * f)}));
    EXPECT_FALSE(HasOverlappingPins(package));
    package.pins[2].outline = Rectangle(1.25, 0, 1.75, 0.5);
    // The third pin now starts at 1.25, inside the second one, which ends at 1.5.
    EXPECT_TRUE(HasOverlappingPins(package));

    EXPECT_EQ(PackageDescription(package), "Package Name: DIP8. Pitch: 2.54 mm");
    package.pitch = 0;
    // A pitch of 0 means none is known, and the text leaves it out.
    EXPECT_EQ(PackageDescription(package), "Package Name: DIP8");

    const struct {
        std::int32_t units;
        double expected;
    } mils[] = {{kUnitsInch, 0.1},
                {kUnitsMil, 100},
                {kUnitsCm, 0.254},
                {kUnitsMm, 2.54},
                {kUnitsMicron, 0}};
    for (const auto& c : mils) {
        package.units = c.units;
        // 100 mils are 0.1 inch, 0.254 cm or 2.54 mm.
        EXPECT_DOUBLE_EQ(MilsToUnits(package, 100), c.expected);
    }
}

TEST_F(PackageGeometryTest, PackagesFromBoardPolygonsAreAddedOncePerPinGeometry) {
    const double f = UnitsToDatabaseFactor(kUnitsMm);
    const auto pad = [f](double x, double y) {
        return lPOLY(lRECT{RoundToInt((x - 0.3) * f), RoundToInt((y - 0.2) * f),
                           RoundToInt((x + 0.3) * f), RoundToInt((y + 0.2) * f)});
    };
    // Builds two pads 2 mm apart, side by side or, when turned, one above the other with width and
    // height swapped. Each new group goes to the front, so the pad at 1.0 heads the list.
    const auto padsAt = [&](double dx, bool turned) {
        GroupListPtr list;
        for (double x : {-1.0, 1.0}) {
            lPOLY p = turned ? pad(0, x) : pad(x + dx, 0);
            if (turned) {
                p = lPOLY(lRECT{RoundToInt(-0.2 * f), RoundToInt((x - 0.3) * f),
                                RoundToInt(0.2 * f), RoundToInt((x + 0.3) * f)});
            }
            auto* group = new lPOLYGROUP(std::move(p));
            // release() has to come before reset(): if the list still owned the old head, reset()
            // would delete the groups just linked behind the new one.
            group->next = list.release();
            list.reset(group);
        }
        return list;
    };
    const lPOLYGROUP outline(
        lPOLY(lRECT{RoundToInt(-2 * f), RoundToInt(-1 * f), RoundToInt(2 * f), RoundToInt(1 * f)}));
    PackageList list;
    const GroupListPtr first = padsAt(0, false);
    // Returns the package's index, whether it was added or already there. A null part number
    // becomes "Unknown".
    const std::int32_t c1 = list.AddPackageIfNew(
        CreatePackageFromPolygons("C1", nullptr, outline, first.get(), nullptr, kUnitsMm));
    EXPECT_EQ(list[c1].manufacturerPartNumber, "Unknown");
    EXPECT_EQ(list[c1].pins.size(), 2U);
    EXPECT_DOUBLE_EQ(list[c1].minX, -2);
    EXPECT_DOUBLE_EQ(list[c1].maxY, 1);
    const GroupListPtr same = padsAt(0, false);
    // Another name and part number do not make a new package: the pins match, so the first index
    // comes back.
    EXPECT_EQ(list.AddPackageIfNew(
                  CreatePackageFromPolygons("other", "PN", outline, same.get(), nullptr, kUnitsMm)),
              c1);
    const GroupListPtr turned = padsAt(0, true);
    // Turned pads count as a different geometry, so this one gets index 1.
    EXPECT_EQ(list.AddPackageIfNew(CreatePackageFromPolygons("C2", nullptr, outline, turned.get(),
                                                             nullptr, kUnitsMm)),
              1);
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(PackageGeometryTest, LandingsMakeAPackageAboutTheMiddleOfTheirCentres) {
    const double f = UnitsToDatabaseFactor(kUnitsMm);
    const auto mm = [f](double v) { return RoundToInt(v * f); };
    // Two 1 x 0.5 mm pads 2 mm apart, the first at an arbitrary board place.
    LANDING_PATTERN pattern(kPatternPair);
    const DC_SHAPE pad = MakeShape(kShapeRect, mm(1), mm(0.5));
    pattern.landings.emplace_back(lPOINT{mm(7), mm(3)}, pad, nullptr);
    pattern.landings.emplace_back(lPOINT{mm(9), mm(3)}, pad, nullptr);
    const PackageInfoPtr package = CreatePackageFromLandings(kUnitsMm, pattern);
    EXPECT_EQ(package->name, "AutoGenerated");
    EXPECT_EQ(package->manufacturerPartNumber, "Unknown");
    EXPECT_EQ(package->units, kUnitsMm);
    const std::vector<PIN_CENTRE> pins = PinCentres(*package);
    ASSERT_EQ(pins.size(), 2U);
    EXPECT_EQ(pins[0].name, "1");
    // The centres (7, 3) and (9, 3) have their middle at (8, 3), which becomes the origin. The
    // pins therefore lie at -1 and 1, wherever the pads were on the board.
    EXPECT_EQ(pins[0].centre, (lPOINT{mm(-1), 0}));
    EXPECT_EQ(pins[1].name, "2");
    EXPECT_EQ(pins[1].centre, (lPOINT{mm(1), 0}));
    // The pad box is 3 x 0.5; the body grows by 5 % of each on every side.
    ASSERT_EQ(package->outlines.size(), 1U);
    const std::unique_ptr<lPOLY> body = LPolyFromPackagePolygon(*package->outlines[0], f);
    ASSERT_NE(body, nullptr);
    // 5 % of 3 is 0.15, so 1.5 becomes 1.65; 5 % of 0.5 is 0.025, so 0.25 becomes 0.275.
    EXPECT_EQ(body->box, (lRECT{mm(-1.65), mm(-0.275), mm(1.65), mm(0.275)}));
    EXPECT_NEAR(package->minX, -1.65, 1e-9);
    EXPECT_NEAR(package->maxY, 0.275, 1e-9);
    EXPECT_EQ(PinLayoutKind(*package), 1);

    // Two repeats of one pad group make one package.
    PackageList list;
    // The 0 is the package's index and not a count of additions, so both calls return it.
    EXPECT_EQ(AddPackageFromLandings(list, kUnitsMm, pattern.landings), 0);
    EXPECT_EQ(AddPackageFromLandings(list, kUnitsMm, pattern.landings), 0);
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(PackageGeometryTest, PinLayoutKindFollowsThePinCentres) {
    const auto packageWithPinsAt = [](const std::vector<std::pair<double, double>>& centres) {
        PackageInfo package;
        package.units = kUnitsMm;
        for (const auto& [x, y] : centres) {
            package.pins.push_back({"p", Rectangle(x - 0.1, y - 0.1, x + 0.1, y + 0.1)});
        }
        return package;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> centres;
        // 1 stands for a single row and also for no pins, 2 for two opposite sides, 4 for all
        // four. In the last case (1.5, 1.5) lies inside the box of the centres, which runs from 0
        // to 3, and on none of its sides, which gives 5.
        std::int32_t kind;
    };
    const std::vector<Case> cases{
        {"none", {}, 1},
        {"one row", {{0, 0}, {1, 0}, {2, 0}}, 1},
        {"two columns", {{0, 0}, {0, 1}, {3, 0}, {3, 1}}, 2},
        {"four sides", {{0, 1}, {3, 1}, {1, 0}, {1, 3}}, 4},
        {"an inner pin", {{0, 0}, {3, 3}, {1.5, 1.5}}, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PinLayoutKind(packageWithPinsAt(c.centres)), c.kind) << c.name;
    }
}

} // namespace
} // namespace kv::QXT
