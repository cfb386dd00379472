/*
 * Tests the reading of Gerber X2 component text into packages and placed components. The text is
 * put together from X2ComponentHeader and objects written by hand or by X2ComponentObject, and
 * goes through Read onto layer 1 of the current job. Shapes are then checked in JobPackages and
 * placements through the board walk in Components, with GetPlacedPinPoints joining the two.
 * Apertures have fixed roles in the text: D10 flashes the centre, D11 draws the body, D12 flashes
 * pins and D13 draws the courtyard. A failure comes back as returned text.
 */
#include "../job/job_tables_fixture.hpp"
#include "board/elements/element_properties.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/walks/board_walks.hpp"
#include "camcommon/components/component_geometry.hpp"
#include "camcommon/import/x2_components.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/numbers/units.hpp"
#include "x2_component_text.hpp"

#include <gtest/gtest.h>
#include <map>

namespace kv::QXT {
namespace {

// The walk leaves its position in Board().currentDbp, which the callback reads in place of an
// argument. The cast is valid only after the test of the region's kind, and returning true keeps
// the walk going. The pointers refer to components held by the board's records, so they must not
// be used after the bank is cleared.
std::vector<const ComponentInfo*> Components(int layer) {
    std::vector<const ComponentInfo*> found;
    ForEachElementInLayers(SingleLayerSet(layer), [&found] {
        if (Board().currentDbp.region->kind == kComponent) {
            found.push_back(
                static_cast<const COMPONENT_RECORD*>(Board().currentDbp.element)->component.get());
        }
        return true;
    });
    return found;
}

class X2ComponentsTest : public JobTablesTest {
protected:
    X2ComponentsTest() {
        UseCoarseInchJob();
        InstallComponentGeometry();
    }
    // Takes out the geometry services that the constructor installed, so that they do not stay in
    // place after the test.
    ~X2ComponentsTest() override { SetElementGeometryServices(nullptr); }

    // The name f.gbr turns up in the error texts, and 1 is the layer on which the tests look for
    // the result.
    std::string Read(const std::string& text) {
        return ReadGerberX2Components(text, "f.gbr", 1, JobPackages());
    }
    // Rounding to whole database units can shift each axis by up to half a unit, which is one
    // reason why the pin checks allow a difference of 2.
    static lPOINT Mm(double x, double y) {
        const double f = UnitsToDatabaseFactor(kUnitsMm);
        return {static_cast<std::int32_t>(std::lround(x * f)),
                static_cast<std::int32_t>(std::lround(y * f))};
    }
};

TEST_F(X2ComponentsTest, AnObjectGivesAPackageAndAComponent) {
    // The positions are passed in thousandths of a millimetre: 10000 is 10 mm.
    ASSERT_EQ(Read(X2ComponentHeader() + X2ComponentObject("R1", "R0805", 10000, 20000, "90") +
                   X2ComponentObject("R2", "r0805", 30000, 20000) + "M02*\n"),
              "");
    const PackageList& packages = JobPackages();
    // r0805 matches R0805 regardless of case, so the second object adds no package.
    ASSERT_EQ(packages.Count(), 1);
    const PackageInfo& package = packages[0];
    EXPECT_EQ(package.name, "R0805");
    EXPECT_EQ(package.units, kUnitsMm);
    ASSERT_EQ(package.outlines.size(), 1U);
    // Four corners, and the first again to close the ring.
    EXPECT_EQ(package.outlines[0]->points.size(), 5U);
    ASSERT_EQ(package.pins.size(), 2U);
    EXPECT_EQ(package.pins[0].name, "1");
    EXPECT_EQ(package.pins[1].name, "2");

    const std::vector<const ComponentInfo*> placed = Components(1);
    ASSERT_EQ(placed.size(), 2U);
    // R1 made the package, so its pins land on its flashes; R2, turned
    // otherwise, takes the package as R1 left it.
    const std::map<std::string, std::vector<lPOINT>> expected = {
        {"R1", {Mm(8.5, 20), Mm(11.5, 20)}}, {"R2", {Mm(30, 21.5), Mm(30, 18.5)}}};
    // Pin 1 of R1 lies 1.5 mm left of its centre. Undoing the turn of 90 degrees gives the package
    // offset 0, 1.5. R2 is not turned, so its pin 1 is at 20 + 1.5 = 21.5 in y.
    for (const ComponentInfo* c : placed) {
        const bool first = c->refDesignator == "R1";
        EXPECT_EQ(c->center, first ? Mm(10, 20) : Mm(30, 20));
        EXPECT_EQ(c->ccwDegrees, first ? 90.0 : 0.0);
        EXPECT_FALSE(c->mirrorX);
        EXPECT_EQ(c->packageId, 0U);
        const std::vector<PLACED_PIN> pins = GetPlacedPinPoints(*c, packages);
        ASSERT_EQ(pins.size(), 2U);
        for (std::size_t i = 0; i < 2; ++i) {
            const lPOINT want = expected.at(c->refDesignator)[i];
            EXPECT_LE(std::abs(pins[i].centre.x - want.x) + std::abs(pins[i].centre.y - want.y), 2)
                << c->refDesignator << " pin " << i;
        }
    }
}

TEST_F(X2ComponentsTest, BottomComponentsAreMirroredAndTheirPinsLandOnTheFlashes) {
    // The outline is 4 by 2 mm, the centre flash at 1, 1 is off its middle and the pins are at
    // 0.5, 0.5 and 3, 1.5, so a wrong mirror or turn cannot hide behind symmetry. The flashes are
    // the same for the three rotations, and so are the expected pins.
    for (const char* rotation : {"0", "90", "30"}) {
        // An ASYM left from the previous rotation would be found by name and reused, although its
        // pins were derived with another angle.
        JobPackages().Clear();
        const std::string text = X2ComponentHeader("Bot") + "%TO.C,U1*%\n%TO.CRot," + rotation +
                                 "*%\n%TO.CPgN,ASYM*%\n"
                                 "D11*\nX0Y0D02*\nX4000000Y0D01*\nX4000000Y2000000D01*\n"
                                 "X0Y2000000D01*\nX0Y0D01*\n"
                                 "D12*\n%TO.P,U1,1*%\nX500000Y500000D03*\n"
                                 "%TO.P,U1,2*%\nX3000000Y1500000D03*\n"
                                 "D10*\nX1000000Y1000000D03*\n%TD*%\n";
        ASSERT_EQ(Read(text), "") << rotation;
        const std::vector<const ComponentInfo*> placed = Components(1);
        ASSERT_EQ(placed.size(), 1U);
        EXPECT_TRUE(placed.back()->mirrorX);
        const std::vector<PLACED_PIN> pins = GetPlacedPinPoints(*placed.back(), JobPackages());
        ASSERT_EQ(pins.size(), 2U);
        const lPOINT expected[] = {Mm(0.5, 0.5), Mm(3, 1.5)};
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_LE(std::abs(pins[i].centre.x - expected[i].x), 2) << rotation << " pin " << i;
            EXPECT_LE(std::abs(pins[i].centre.y - expected[i].y), 2) << rotation << " pin " << i;
        }
        // Otherwise the next round would find the old component beside its own, where one is
        // expected.
        ClearBankNoUndo(kUnselectedBank);
    }
}

TEST_F(X2ComponentsTest, OutlinesKeepOneKindAndCoordinatesStayModal) {
    // A courtyard drawn first, then the body in two pieces by a D02, and
    // lines a G code opens or that leave X or Y out.
    const std::string text = X2ComponentHeader() +
                             "%TO.C,U1*%\n%TO.CPgN,TWO*%\n"
                             "D13*\nX-9000000Y-9000000D02*\nX9000000Y-9000000D01*\n"
                             "X9000000Y9000000D01*\nX-9000000Y-9000000D01*\n"
                             "D11*\nG01X-1000000Y-1000000D02*\nX1000000D01*\nY1000000D01*\n"
                             "X-1000000D01*\nY-1000000D01*\n"
                             "X5000000Y5000000D02*\nX6000000D01*\nY6000000D01*\n"
                             "D14*\nX0Y0D02*\nX1D01*\nX7D03*\n"
                             "D10*\nX0Y0D03*\n%TD*%\n";
    ASSERT_EQ(Read(text), "");
    const PackageInfo& package = JobPackages()[0];
    // The two pieces drawn with D11 are kept. The courtyard of D13 is left out although it comes
    // first in the text, and so is what D14 draws.
    ASSERT_EQ(package.outlines.size(), 2U);
    // From -1, -1 the lines X1, Y1, X-1 and Y-1 each name one axis and take the other from the
    // point before, which closes the square in five points.
    EXPECT_EQ(package.outlines[0]->points.size(), 5U);
    EXPECT_DOUBLE_EQ(package.outlines[0]->points[1].x, 1.0);
    EXPECT_DOUBLE_EQ(package.outlines[0]->points[1].y, -1.0);
    EXPECT_DOUBLE_EQ(package.outlines[0]->points[2].y, 1.0);
    // The second piece runs from 5, 5 over 6, 5 to 6, 6 and stays open.
    EXPECT_EQ(package.outlines[1]->points.size(), 3U);
    // The second piece ends at 6; had the courtyard counted, this would be 9.
    EXPECT_DOUBLE_EQ(package.maxX, 6.0);
}

TEST_F(X2ComponentsTest, AnObjectWithoutOutlineIsAFlashNamedByIt) {
    // An asterisk ends a Gerber command, so the name carries its asterisks as escapes, with the
    // backslash doubled for C++. The pin flash is at 0.001 mm and the centre at 2, 3 mm, so the
    // position tells which of them became the flash. The second object has an outline but no D10.
    ASSERT_EQ(Read(X2ComponentHeader() +
                   "%TO.C,REF\\u002A\\u002A*%\nD12*\n%TO.P,REF\\u002A\\u002A,1*%\n"
                   "X1000Y1000D03*\nD10*\nX2000000Y3000000D03*\n%TD*%\n"
                   "%TO.C,U9*%\n%TO.CPgN,NOCENTRE*%\nD11*\nX0Y0D02*\nX1000000Y0D01*\n"
                   "X1000000Y1000000D01*\nX0Y0D01*\n%TD*%\n"),
              "");
    std::vector<std::string> names;
    ForEachElementInLayers(SingleLayerSet(1), [&names] {
        const EL_PROP_LIST* props = GetCurrentElementProps();
        // The property list may be null, so it is tested before the name is taken from it.
        if (Board().currentDbp.region->kind == kFlash && props != nullptr) {
            EXPECT_EQ(static_cast<const FLASH_RECORD*>(Board().currentDbp.element)->point,
                      Mm(2, 3));
            names.push_back(GetComponentNameAndPin(Board().properties, *props).first);
        }
        return true;
    });
    EXPECT_EQ(names, std::vector<std::string>{"REF**"});
    // Without a centre the package is made and no component placed.
    EXPECT_TRUE(Components(1).empty());
    // The one package is NOCENTRE; the object without an outline makes none.
    EXPECT_EQ(JobPackages().Count(), 1);
}

TEST_F(X2ComponentsTest, EachErrorNamesItsLine) {
    const std::string context = "\nf.gbr\nLine ";
    // The outline is drawn but the object is not ended, so that a case can add its own lines
    // before the TD.
    const std::string object = "%TO.C,R1*%\n%TO.CPgN,P*%\nD11*\nX0Y0D02*\nX1000Y0D01*\n";
    // Lines count from 1 and the header takes 14 of them, so the first line after it is 15. A line
    // added to the header shifts the 15 and 16 in these texts.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "Missing FSLA"},
        {"%MOMM*%\n%TA.AperFunction,ComponentMain*%\n", "Missing FSLA"},
        {"%FSLAX20Y20*%\n%MOMM*%\n%TA.AperFunction,ComponentMain*%\n", "Missing FSLA"},
        {"%FSLAX46Y46*%\n%TA.AperFunction,ComponentMain*%\n", "Missing MO"},
        {"%TF.FileFunction,Component,Top*%\n", "Incorrect FileFunction" + context + "1:\n"},
        {X2ComponentHeader() + "%TA.AperFunction,*%\n", "Invalid AperFunction" + context + "15:\n"},
        {X2ComponentHeader() + "%ADD9C,1*%\n", "Invalid ADD" + context + "15:\n%ADD9C,1*%"},
        {X2ComponentHeader() + "%TO.C*%\n", "Incorrect TO statement" + context},
        {X2ComponentHeader() + "%TO.C,R1*%\n%TO.P,R1*%\n", "Missing pin name" + context + "16:"},
        {X2ComponentHeader() + "%TO.P,R1,1*%\n", "Reference designator does not match" + context},
        {X2ComponentHeader() + "%TO.C,R1*%\n%TO.P,R2,1*%\n", "Reference designator does not match"},
        {X2ComponentHeader() + "D02*\n", "Invalid D Code" + context},
        {X2ComponentHeader() + "D10*\nX1Y2Z3D03*\n", "Invalid draw command" + context},
        {X2ComponentHeader() + "D10*\nX1Y2\n", "Invalid draw command" + context},
        {X2ComponentHeader() + "D10*\nX99999999999Y2D03*\n", "Invalid draw command" + context},
        {X2ComponentHeader() + "D15*\nX1Y2D03*\n", "Undefined D Code: 15"},
        {X2ComponentHeader() + "D10*\nX1Y2D01*\n", "Drawing with non-outline D Code" + context},
        {X2ComponentHeader() + "D11*\nX1Y2D03*\n", "Invalid flash: X1Y2D03"},
        {X2ComponentHeader() + "D10*\nX1Y2D04*\n", "Invalid D value: X1Y2D04"},
        {X2ComponentHeader() + object + "D12*\nX1Y1D03*\n%TD*%\n", "Missing pin names" + context},
        {X2ComponentHeader() + "%TO.C,R1*%\nD11*\nX0Y0D02*\nX1000Y0D01*\nX1000Y1000D01*\n%TD*%\n",
         "Can't create package"},
    };
    for (const auto& c : cases) {
        const std::string message = Read(c.text);
        // Just the start of the message is compared, as far as the expected text goes, so a case
        // may stop before the line number or the quoted line.
        EXPECT_EQ(message.substr(0, c.error.size()), c.error) << c.text << "\n=> " << message;
    }
}

TEST_F(X2ComponentsTest, ArcsOfTheOutlineKeepTheirCentres) {
    // A counter-clockwise quarter from (1, 0) to (0, 1) about the origin,
    // multi-quadrant and single-quadrant.
    for (const char* mode : {"G75*\n", "G74*\n"}) {
        // ARC would otherwise be found by name in the second round, and the outline checked would
        // be the one from the first mode.
        JobPackages().Clear();
        const std::string text = X2ComponentHeader() + mode +
                                 "%TO.C,U1*%\n%TO.CPgN,ARC*%\nD11*\nX1000000Y0D02*\n"
                                 "G03X0Y1000000I-1000000J0D01*\nG01X1000000Y0D01*\n%TD*%\n";
        // Single quadrant offsets carry no sign: I is 1 mm there.
        std::string single = text;
        // The nine characters are the I, the sign and seven digits. Without a sign the reader has
        // to choose: the centre could be at 1 - 1 = 0 or 1 + 1 = 2, and only 0 is as far from the
        // end 0, 1 as from the start 1, 0.
        if (std::string(mode) == "G74*\n") {
            single.replace(single.find("I-1000000"), 9, "I1000000");
        }
        ASSERT_EQ(Read(single), "") << mode;
        const PackagePolygon& outline = *JobPackages()[0].outlines[0];
        // A centre takes a place in the list: start 1, 0, the centre, the arc's end 0, 1, and the
        // line back to 1, 0.
        ASSERT_EQ(outline.points.size(), 4U) << mode;
        EXPECT_EQ(outline.points[1].kind, PointKind::CENTERCCW);
        EXPECT_NEAR(outline.points[1].x, 0, 1e-9) << mode;
        EXPECT_NEAR(outline.points[1].y, 0, 1e-9) << mode;
    }
}

} // namespace
} // namespace kv::QXT
