/*
 * Exports small jobs whose D-codes hold known shapes and checks the aperture and macro text that
 * the GERBER writer produces. The fixture imports one D10 flash; a test then replaces shapes or
 * imports more blocks, and exports layer 1. Where the exact text matters, it is compared directly.
 * Elsewhere the text is read back into a new job, and what both layers paint is compared on a
 * pixel grid. The first footprint must be taken before the new job is opened, because footprints
 * are read from the current board. Further tests cover refused shapes, warning boxes and the unit
 * of a single macro body.
 */
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "element_raster.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "gerber_fixture.hpp"
#include "gerber_text_checks.hpp"
#include "io/export/export_file.hpp"
#include "io/gerber/write/gerber_aperture_writer.hpp"
#include "io/gerber/write/gerber_writer.hpp"
#include "raster_oracle.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

namespace kv {
namespace {

using kv::platform::BoxAnswer;

// Inch lengths in the fine inch job.
constexpr std::int32_t Inch(double inches) {
    // The cast cuts off the fraction, so half a unit is added away from zero first: 0.0005 inch
    // gives 5000 and -0.1 inch gives -1000000. The result must fit 32 bits, which limits lengths
    // to about 214 inches either way.
    return static_cast<std::int32_t>(inches * 10000000 + (inches < 0 ? -0.5 : 0.5));
}

// The shape is taken by value, so the caller's copy keeps its own rotation. The angle is in
// degrees, and the call can be wrapped around WithData to set both values.
DC_SHAPE Turned(DC_SHAPE shape, double degrees) {
    shape.rotation = degrees;
    return shape;
}

// For rounded rectangles the tests pass the corner radius as data: Inch(0.01) comes out as the
// third modifier, 0.01, of the ROUNDEDREC aperture.
DC_SHAPE WithData(DC_SHAPE shape, std::uint32_t data) {
    shape.data = data;
    return shape;
}

// The first four values are written in this order by primitive 7: 0.06, 0.04, 0.01 and 45 degrees.
// ThermalsMayBePrimitiveSeven compares that text exactly, so changing a value here changes its
// expected string.
DC_SHAPE Thermal() {
    DC_SHAPE shape;
    MakeThermalShape(shape, {Inch(0.06), Inch(0.04), Inch(0.01), 45, 4});
    return shape;
}

// What a layer paints: its elements' areas on a grid of 0.5 mil pixels, and
// the box of those areas.
struct FOOTPRINT {
    // The odd offsets are smaller than the 5000 units of a pixel. They keep the grid off the round
    // coordinates where shape edges lie, so an edge does not fall exactly on a grid line and flip
    // pixels by rounding.
    RASTER_ORACLE raster{-Inch(0.1) + 1237, -Inch(0.1) + 3571, Inch(0.1), Inch(0.1), Inch(0.0005)};
    lRECT box = kEmptyRect;
};

// Walks the sublayers, regions and elements of a layer in list order, turns each element into
// polygon groups and paints them. Regions whose elements cannot be polygons are skipped. The layer
// is read from the current board, so the same call measures the source job or the job read back,
// depending on when it is made.
FOOTPRINT LayerFootprint(int layer) {
    FOOTPRINT footprint;
    const LAYER_ENTRY& entry =
        Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
    for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        for (REGION* r = s->chain; r != nullptr; r = r->next) {
            if (!CanElementBePolygon(*r)) {
                continue;
            }
            for (ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                const GroupListPtr groups = ElementToPolyGroups({r, e});
                for (const lPOLYGROUP* g = groups.get(); g != nullptr; g = g->next) {
                    std::vector<std::vector<RPOINT>> rings;
                    for (const lPOLY* p = g->polys; p != nullptr; p = p->next) {
                        rings.push_back(RasterRingOf(*p));
                    }
                    // The rings of one group are painted together, so that a ring inside another
                    // one makes a hole instead of being filled. The flag follows the lowest bit of
                    // the sublayer number: false for 0, true for 1.
                    footprint.raster.EvenOdd(rings, (s->number & 1) != 0);
                }
                // The box grows by the groups of odd and even sublayers alike, so it may reach
                // beyond the pixels that stay painted.
                footprint.box.Include(PolyGroupListBBox(groups.get()));
            }
        }
    }
    // By now each group list has gone out of scope. Callers go on to change shapes and jobs, so
    // the shape polygons are not kept from one footprint to the next.
    FreeShapePolyCache();
    return footprint;
}

// Within 2 % of the painted pixels and 0.2 mil of the box.
void ExpectSameFootprint(const FOOTPRINT& before, const FOOTPRINT& after, const std::string& what) {
    const std::int64_t painted = before.raster.PaintedCount();
    // More than 1000 pixels are required so that the 2 % limit means something: an empty layer
    // would otherwise be compared with an empty layer. This also makes the limit at least 20
    // pixels after the integer division.
    ASSERT_GT(painted, 1000) << what;
    // Pixels painted in just one of the two layers: both counts less twice the common part. With
    // 10000 before, 10050 after and 9950 in common this gives 150, which is below the limit of
    // 200.
    const std::int64_t differing =
        painted + after.raster.PaintedCount() - 2 * before.raster.CommonCount(after.raster);
    EXPECT_LT(differing, painted / 50) << what;
    for (const auto& [a, b] :
         {std::pair{before.box.minx, after.box.minx}, std::pair{before.box.miny, after.box.miny},
          std::pair{before.box.maxx, after.box.maxx}, std::pair{before.box.maxy, after.box.maxy}}) {
        // The box catches what the pixel count lets through, such as a thin sliver reaching too
        // far. The tolerance is 2000 units on each side.
        EXPECT_NEAR(a, b, Inch(0.0002)) << what;
    }
}

// One flash of D10 at the origin in a fine inch job; each test gives D10 the
// shape it needs and writes layer 1.
class GerberApertureWriterTest : public GerberReaderTest {
protected:
    GerberApertureWriterTest() {
        // The unit is set before the import, so the job is in inches and the values of Inch() fit
        // its coordinates. The import is checked with EXPECT_TRUE because the ASSERT macros return
        // from the function, which a constructor does not allow.
        SetMetricDatabase(false);
        EXPECT_TRUE(Import("%FSLAX25Y25*%\n%MOIN*%\n%ADD10C,0.01*%\nD10*\nX0Y0D03*\nM02*\n"));
    }

    // A failed ASSERT leaves this helper alone; the test that called it carries on with the old
    // shape.
    static void SetShape(std::int32_t number, const DC_SHAPE& shape) {
        ASSERT_TRUE(BoardDCodes().SetDCodeShape(number, shape));
    }
    static GERBER_FORMAT Format(GerberDialect dialect) {
        GERBER_FORMAT format;
        // Layer names are switched off so that the texts compared below need not contain one.
        format.layerName = false;
        format.dialect = dialect;
        return format;
    }
    // The format is passed by reference because the writer records in it which warnings were
    // asked. A test that reuses one format therefore carries these over; the overload taking a
    // dialect starts with a new format on each call.
    std::string Export(GERBER_FORMAT& format) { return ExportLayers(format); }
    std::string Export(GerberDialect dialect) {
        GERBER_FORMAT format = Format(dialect);
        return Export(format);
    }
    // The aperture section: what lies between %MO and the first layer.
    static std::string Apertures(const std::string& text) {
        // The 9 is the length of "%MOIN*%" and its line end, so this works for inch files only. A
        // blank line precedes %LP, and the cut is made before the line end of that blank line; the
        // last definition thus keeps its own "\r\n", as the expected texts have it.
        const std::size_t from = text.find("%MOIN*%\r\n") + 9;
        return text.substr(from, text.find("\r\n%LP") - from);
    }
};

TEST_F(GerberApertureWriterTest, StandardAperturesHaveTheirGoldenTexts) {
    struct Case {
        const char* name;
        DC_SHAPE shape;
        GerberDialect dialect;
        const char* expected;
    };
    // Derived numbers: the diamond of 0.02 is a square of 0.02 / sqrt(2) = 0.014142 turned by 45
    // degrees. The octagon of 0.05 across its flats is 0.05 / cos(22.5) = 0.05412 across its
    // corners, which is what P takes. In V2 the longer side comes first, so 0.03 by 0.06 at 30
    // degrees becomes 0.06 by 0.03 at 120. The bullet's line runs from -0.03 to 0.02, and its
    // circle of 0.02 at 0.02 ends at 0.03. A rectangle with one zero side becomes a zero circle.
    const Case cases[] = {
        {"circle", MakeShape(kShapeRound, Inch(0.01), 0), kGerberExtended, "%ADD10C,0.01*%\r\n"},
        {"circle with hole", MakeShape(kShapeRound, Inch(0.01), Inch(0.004)), kGerberExtended,
         "%ADD10C,0.01X0.004*%\r\n"},
        {"square without hole", MakeShape(kShapeSquare, Inch(0.05), 0), kGerberExtended,
         "%ADD10R,0.05X0.05*%\r\n"},
        {"square with hole", MakeShape(kShapeSquare, Inch(0.05), Inch(0.02)), kGerberExtended,
         "%ADD10R,0.05X0.05X0.02*%\r\n"},
        {"turned rectangle in V2", Turned(MakeShape(kShapeRect, Inch(0.06), Inch(0.03)), 30),
         kGerberExtendedV2, "%AMREC*\r\n21,1,$1,$2,0,0,$3*%\r\n%ADD10REC,0.06X0.03X30.00*%\r\n"},
        {"upright turned rectangle in V2",
         Turned(MakeShape(kShapeRect, Inch(0.03), Inch(0.06)), 30), kGerberExtendedV2,
         "%AMREC*\r\n21,1,$1,$2,0,0,$3*%\r\n%ADD10REC,0.06X0.03X120.00*%\r\n"},
        {"turned obround in V2", Turned(MakeShape(kShapeObround, Inch(0.06), Inch(0.03)), 15),
         kGerberExtendedV2,
         "%AMOBROUND*\r\n21,1,$1-$2,$2,0,0,$3*1,1,$2,($1-$2)/2,0,$3*1,1,$2,($2-$1)/2,0,$3*%\r\n"
         "%ADD10OBROUND,0.06X0.03X15.00*%\r\n"},
        {"diamond", MakeShape(kShapeDiamond, Inch(0.02), 0), kGerberExtended,
         "%AMREC*\r\n21,1,$1,$2,0,0,$3*%\r\n%ADD10REC,0.014142X0.014142X45.0*%\r\n"},
        {"octagon", MakeShape(kShapeOctagon, Inch(0.05), 0), kGerberExtended,
         "%ADD10P,0.05412X8X22.5*%\r\n"},
        {"zero circle", MakeShape(kShapeRound, 0, 0), kGerberExtended, "%ADD10C,0.0*%\r\n"},
        {"zero rectangle", MakeShape(kShapeRect, 0, Inch(0.02)), kGerberExtended,
         "%ADD10C,0.0*%\r\n"},
        {"rounded rectangle in V2",
         WithData(MakeShape(kShapeRoundRect, Inch(0.06), Inch(0.04)), Inch(0.01)),
         kGerberExtendedV2,
         "%AMROUNDEDREC*\r\n$5=$3x2*\r\n$6=($1/2)-$3*\r\n$7=($2/2)-$3*\r\n1,1,$5,$6,$7,$4*\r\n"
         "1,1,$5,-$6,-$7,$4*\r\n1,1,$5,-$6,$7,$4*\r\n1,1,$5,$6,-$7,$4*\r\n"
         "21,1,$1-$5,$2,0,0,$4*\r\n21,1,$1,$2-$5,0,0,$4*%\r\n"
         "%ADD10ROUNDEDREC,0.06X0.04X0.01X0.00*%\r\n"},
        {"bullet in V2", MakeShape(kShapeBullet, Inch(0.06), Inch(0.02)), kGerberExtendedV2,
         "%AMBULLET*\r\n$4=$1-$2/2*\r\n1,1,$2,($1-$2)/2,0,$3*\r\n21,1,$4,$2,($4-$1)/2,0,$3*%\r\n"
         "%ADD10BULLET,0.06X0.02X0.00*%\r\n"},
        {"turned rectangle as a list macro",
         Turned(MakeShape(kShapeRect, Inch(0.06), Inch(0.03)), 90), kGerberExtended,
         "%AMD10*\r\n20,1,0.03,0.0,-0.03,0.0,0.03,0.0*%\r\n%ADD10D10*%\r\n"},
        {"bullet as a list macro", MakeShape(kShapeBullet, Inch(0.06), Inch(0.02)), kGerberExtended,
         "%AMD10*\r\n20,1,0.02,-0.03,0.0,0.02,0.0,0.0*\r\n1,1,0.02,0.02,0.0*%\r\n"
         "%ADD10D10*%\r\n"},
    };
    for (const Case& c : cases) {
        // The job stays the same for all cases; only the shape of D10 is replaced, so the number
        // in each expected text is 10.
        SetShape(10, c.shape);
        EXPECT_EQ(Apertures(Export(c.dialect)), c.expected) << c.name;
    }
}

TEST_F(GerberApertureWriterTest, MillimetreFilesScaleApertureSizes) {
    SetShape(10, MakeShape(kShapeRound, Inch(0.01), Inch(0.004)));
    GERBER_FORMAT format = Format(kGerberExtended);
    // The job remains in inches and only the file is metric: 0.01 inch becomes 0.254 and 0.004
    // inch becomes 0.1016. Apertures() is not used, as it looks for %MOIN.
    format.coordinateFlags |= kCoordMetric;
    const std::string text = Export(format);
    EXPECT_NE(text.find("%MOMM*%\r\n%ADD10C,0.254X0.1016*%\r\n"), std::string::npos) << text;
}

TEST_F(GerberApertureWriterTest, RegularCustomPolygonsAreStandardPolygons) {
    struct Case {
        const char* name;
        const char* macro;
        const char* expected;
    };
    // The size of a standard polygon is the diameter through its corners. The square's corners at
    // 0.01, 0.01 lie 0.014142 from the centre, which gives 0.028284 and a first corner at 45
    // degrees. The rectangle's corners are equally far from the centre too, but its sides differ,
    // so it must stay an outline.
    const Case cases[] = {
        {"hexagon", "5,1,6,0,0,0.05,0", "%ADD11P,0.05X6X0.0*%\r\n"},
        {"square turned by 45 degrees",
         "4,1,4,0.01,0.01,-0.01,0.01,-0.01,-0.01,0.01,-0.01,0.01,0.01,0",
         "%ADD11P,0.028284X4X45.0*%\r\n"},
        {"a rectangle is not regular",
         "4,1,4,0.02,0.01,-0.02,0.01,-0.02,-0.01,0.02,-0.01,0.02,0.01,0", "%AMD11*\r\n4,1,4,"},
    };
    for (const Case& c : cases) {
        JobScope fresh;
        ASSERT_TRUE(Import(std::string("%FSLAX25Y25*%\n%MOIN*%\n%AMSHAPE*") + c.macro +
                           "*%\n%ADD11SHAPE*%\nD11*\nX0Y0D03*\nM02*\n"))
            << c.name;
        // Makes sure that the reader kept the macro as a custom shape. Had it recognised a
        // standard shape already, the export would prove nothing about the writer.
        ASSERT_EQ(BoardDCodes().GetDCodeShape(11)->kind, kShapeCustom) << c.name;
        const std::string text = Apertures(Export(kGerberExtended));
        EXPECT_NE(text.find(c.expected), std::string::npos) << c.name << "\n" << text;
    }
}

TEST_F(GerberApertureWriterTest, FixedMacrosComeFirstInTheirOwnOrder) {
    // This import adds to the job of the fixture, whose own flash accounts for the %ADD10C
    // expected below. The new D-codes are flashed from 14 down to 11, while their definitions must
    // come out in ascending order.
    ASSERT_TRUE(Import("%FSLAX25Y25*%\n%MOIN*%\n%ADD11C,0.01*%\n%ADD12C,0.01*%\n%ADD13C,0.01*%\n"
                       "%ADD14C,0.01*%\nD14*\nX0Y0D03*\nD13*\nX0Y0D03*\nD12*\nX0Y0D03*\nD11*\n"
                       "X0Y0D03*\nM02*\n"));
    SetShape(11, Turned(MakeShape(kShapeRect, Inch(0.06), Inch(0.03)), 30));
    SetShape(12, Turned(MakeShape(kShapeObround, Inch(0.06), Inch(0.03)), 30));
    SetShape(13, MakeShape(kShapeBullet, Inch(0.06), Inch(0.03)));
    SetShape(14, WithData(MakeShape(kShapeRoundRect, Inch(0.06), Inch(0.03)), Inch(0.005)));
    const std::string text = Apertures(Export(kGerberExtendedV2));
    // Each search starts where the former text was found, so a text that exists but stands too
    // early fails the test as well.
    std::size_t at = 0;
    for (const char* next : {"%AMROUNDEDREC*", "%AMBULLET*", "%AMOBROUND*", "%AMREC*", "%ADD10C",
                             "%ADD11REC", "%ADD12OBROUND", "%ADD13BULLET", "%ADD14ROUNDEDREC"}) {
        const std::size_t found = text.find(next, at);
        ASSERT_NE(found, std::string::npos) << next << " after " << at << ":\n" << text;
        at = found;
    }
    // The same apertures in GERBER Extended need no fixed macro.
    EXPECT_EQ(Apertures(Export(kGerberExtended)).find("%AMR"), std::string::npos);
    // Written through their primitives, none is needed either.
    GERBER_FORMAT outline = Format(kGerberExtendedV2);
    outline.shapesAsOutline = true;
    const std::string primitives = Apertures(Export(outline));
    // "%AMR" covers both REC and ROUNDEDREC, and "%AMB" covers BULLET. D14 must get a macro of its
    // own instead, named after its number.
    EXPECT_EQ(primitives.find("%AMR"), std::string::npos) << primitives;
    EXPECT_EQ(primitives.find("%AMB"), std::string::npos) << primitives;
    EXPECT_NE(primitives.find("%ADD14D14*%"), std::string::npos) << primitives;
}

TEST_F(GerberApertureWriterTest, ThermalsMayBePrimitiveSeven) {
    SetShape(10, Thermal());
    GERBER_FORMAT format = Format(kGerberExtended);
    format.thermalPrimitive = true;
    EXPECT_EQ(Apertures(Export(format)),
              "%AMD10*\r\n7,0,0,0.06,0.04,0.01,45.0*%\r\n%ADD10D10*%\r\n");
    // The same thermal must be written without primitive 7 once the option is off, so the first
    // check cannot pass merely because the primitive is the writer's fixed choice.
    format.thermalPrimitive = false;
    EXPECT_EQ(Apertures(Export(format)).find("7,0,0"), std::string::npos);
}

// Every kind written, read back into a fresh job without a message and
// compared by what it paints.
TEST_F(GerberApertureWriterTest, EveryShapeReadsBackWithTheSameFootprint) {
    // D20 is the stroke aperture of the drawn cross, which refers to it by number: the 20 given to
    // MakeShape below is a D-code and not a length. It is set once, before the loops.
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(20, MakeShape(kShapeRound, Inch(0.008), 0)));
    DC_SHAPE cross = MakeShape(kShapeCross, Inch(0.05), 20);
    DC_SHAPE target = MakeShape(kShapeTarget, Inch(0.06), 1);
    struct Case {
        const char* name;
        DC_SHAPE shape;
    };
    const Case cases[] = {
        {"circle with hole", MakeShape(kShapeRound, Inch(0.05), Inch(0.02))},
        {"square with hole", MakeShape(kShapeSquare, Inch(0.05), Inch(0.02))},
        {"rectangle", MakeShape(kShapeRect, Inch(0.06), Inch(0.03))},
        {"obround", MakeShape(kShapeObround, Inch(0.03), Inch(0.06))},
        {"turned rectangle", Turned(MakeShape(kShapeRect, Inch(0.03), Inch(0.06)), 30)},
        {"turned obround", Turned(MakeShape(kShapeObround, Inch(0.06), Inch(0.03)), 60)},
        {"turned octagon", Turned(MakeShape(kShapeOctagon, Inch(0.05), 0), 10)},
        {"drawn obround", MakeShape(kShapeObroundX, Inch(0.03), Inch(0.06))},
        {"thermal", Thermal()},
        {"target", target},
        {"diamond", MakeShape(kShapeDiamond, Inch(0.05), 0)},
        {"diamond with hole", MakeShape(kShapeDiamond, Inch(0.05), Inch(0.01))},
        {"octagon with hole", MakeShape(kShapeOctagon, Inch(0.05), Inch(0.02))},
        {"rounded rectangle",
         WithData(MakeShape(kShapeRoundRect, Inch(0.06), Inch(0.04)), Inch(0.01))},
        {"turned rounded rectangle",
         Turned(WithData(MakeShape(kShapeRoundRect, Inch(0.06), Inch(0.04)), Inch(0.01)), 20)},
        {"bullet", MakeShape(kShapeBullet, Inch(0.06), Inch(0.02))},
        {"turned bullet", Turned(MakeShape(kShapeBullet, Inch(0.06), Inch(0.02)), 135)},
        {"drawn cross", cross},
    };
    // The 18 shapes go through both dialects, with and without outlines, which makes 72 round
    // trips. The name built from the three loop values tells which of them failed.
    for (const GerberDialect dialect : {kGerberExtended, kGerberExtendedV2}) {
        for (const bool outline : {false, true}) {
            for (const Case& c : cases) {
                const std::string name = std::string(c.name) +
                                         (dialect == kGerberExtendedV2 ? " in V2" : "") +
                                         (outline ? " as outline" : "");
                SetShape(10, c.shape);
                // Measured while the source job is still current. After the import below,
                // LayerFootprint(1) sees the job read back.
                const FOOTPRINT before = LayerFootprint(1);
                GERBER_FORMAT format = Format(dialect);
                format.shapesAsOutline = outline;
                // Tied to the outline option so that the thermal is read back in both of its forms
                // without a further loop.
                format.thermalPrimitive = outline;
                const std::string text = Export(format);
                JobScope fresh;
                // Reset just before the import, so that a warning found afterwards was raised by
                // reading the exported text.
                SetLastWarningNumber(0);
                ASSERT_TRUE(Import(text, "again.gbr")) << name << "\n" << text;
                EXPECT_EQ(LastWarningNumber(), 0) << name << "\n" << text;
                EXPECT_EQ(LastErrorNumber(), kErrNone) << name << "\n" << text;
                ExpectSameFootprint(before, LayerFootprint(1), name + "\n" + text);
                EXPECT_LE(LongestMacroOutline(text), kReadableOutline) << name << "\n" << text;
            }
        }
    }
}

// A macro read in is written back as the primitives it holds, with their
// exposures (a moire as its rings, each a moire of one ring, and its cross
// hair, a thermal as its four quarters; a clear line along an axis as a
// centre line), and reads back painting the same.
TEST_F(GerberApertureWriterTest, MacrosAreWrittenBackAsTheirPrimitives) {
    struct Case {
        const char* name;
        const char* body;
        std::vector<std::string> kinds;
    };
    const std::vector<std::string> fourQuarters(4, "4,1");
    // Kinds are the primitive code and its exposure; 6 has no exposure and stands alone. The
    // moire's second ring is 0.08 - 2 * (0.01 + 0.01) = 0.04 wide, still large enough to be drawn,
    // so two rings and two hair lines come out. Of the three clear lines the first is horizontal
    // and the second vertical, so both become 21,0; the third is diagonal and stays 20,0. The dark
    // centre rectangle becomes a line, 20,1.
    const Case cases[] = {
        {"ring", "1,1,0.05,0,0*1,0,0.02,0,0*", {"1,1", "1,0"}},
        {"rounded rectangle",
         "4,1,4,-0.02,-0.01,0.02,-0.01,0.02,0.01,-0.02,0.01,-0.02,-0.01,0*"
         "1,1,0.01,-0.02,-0.01*1,1,0.01,0.02,-0.01*1,1,0.01,0.02,0.01*1,1,0.01,-0.02,0.01*"
         "20,1,0.01,-0.02,-0.01,0.02,-0.01,0*20,1,0.01,0.02,-0.01,0.02,0.01,0*"
         "20,1,0.01,0.02,0.01,-0.02,0.01,0*20,1,0.01,-0.02,0.01,-0.02,-0.01,0*",
         {"4,1", "1,1", "1,1", "1,1", "1,1", "20,1", "20,1", "20,1", "20,1"}},
        {"moire", "6,0,0,0.08,0.01,0.01,2,0.004,0.1,0*", {"6", "6", "20,1", "20,1"}},
        {"clear lines along the axes",
         "21,1,0.06,0.04,0,0,0*20,0,0.01,-0.02,0.001,0.02,0.001,0*"
         "20,0,0.005,0.011,-0.015,0.011,0.015,0*20,0,0.005,-0.02,-0.02,0.02,0.02,0*",
         {"20,1", "21,0", "21,0", "20,0"}},
        {"thermal", "7,0,0,0.08,0.05,0.01,0*", fourQuarters},
    };
    for (const GerberDialect dialect : {kGerberExtended, kGerberExtendedV2}) {
        for (const Case& c : cases) {
            const std::string name =
                std::string(c.name) + (dialect == kGerberExtendedV2 ? " in V2" : "");
            // Each case imports into a job of its own, so the D11 and the flash of the former case
            // are not part of the footprint. The second scope below does the same for the text
            // read back.
            const JobScope job;
            ASSERT_TRUE(Import(std::string("%FSLAX25Y25*%\n%MOIN*%\n%AMSHAPE*") + c.body +
                               "%\n%ADD11SHAPE*%\nD11*\nX0Y0D03*\nM02*\n"))
                << name;
            const FOOTPRINT before = LayerFootprint(1);
            const std::string text = Export(dialect);
            EXPECT_EQ(MacroPrimitiveKinds(text, "D11"), c.kinds) << name << "\n" << text;
            EXPECT_LE(LongestMacroOutline(text), kReadableOutline) << name << "\n" << text;
            const JobScope fresh;
            ASSERT_TRUE(Import(text, "again.gbr")) << name << "\n" << text;
            ExpectSameFootprint(before, LayerFootprint(1), name + "\n" + text);
        }
    }
}

// A custom shape whose outline has more vertices than readers take (a circle
// of many chords less a square) is written as pieces within the limit that
// paint the same.
TEST_F(GerberApertureWriterTest, LongOutlinesAreCutIntoReadablePieces) {
    const JobScope job;
    std::string body = "4,1,120";
    for (int i = 0; i <= 120; ++i) {
        // The modulo makes the last point, number 120, use the angle of point 0, so both are
        // printed with the same digits and the outline closes exactly. Computing the full turn
        // instead could leave a rounding difference.
        const double a = 2 * std::numbers::pi * (i % 120) / 120;
        body += FormatString(",%.5f,%.5f", 0.04 * std::cos(a), 0.04 * std::sin(a));
    }
    // The clear square of 0.02 lies inside the circle of radius 0.04, so the shape has a hole and
    // the pieces must leave it open.
    body += ",0*21,0,0.02,0.02,0,0,0*";
    ASSERT_TRUE(Import("%FSLAX25Y25*%\n%MOIN*%\n%AMSHAPE*" + body +
                       "%\n%ADD11SHAPE*%\nD11*\nX0Y0D03*\nM02*\n"));
    const FOOTPRINT before = LayerFootprint(1);
    const std::string text = Export(kGerberExtended);
    EXPECT_LE(LongestMacroOutline(text), kReadableOutline) << text;
    // Guards against an export that meets the limit by dropping vertices: a shape this long has to
    // come out as more than three primitives.
    EXPECT_GT(MacroPrimitiveKinds(text, "D11").size(), 3u) << text;
    const JobScope fresh;
    ASSERT_TRUE(Import(text, "again.gbr")) << text;
    ExpectSameFootprint(before, LayerFootprint(1), text);
}

// Readers draw nothing for a draw with an aperture that cannot draw (an
// obround, or a rectangle with a hole given to a drawing D-code), even after
// the warning is answered to write it anyway: its swept area is written as a
// region instead, and reads back painting the same.
TEST_F(GerberApertureWriterTest, DrawsWithAperturesThatCannotDrawAreWrittenAsTheirAreas) {
    struct Case {
        const char* name;
        bool holed;
    };
    for (const Case& c : {Case{"obround", false}, Case{"rectangle with a hole", true}}) {
        const JobScope job;
        ASSERT_TRUE(Import("%FSLAX25Y25*%\n%MOIN*%\n%ADD11O,0.03X0.01*%\n%ADD12R,0.03X0.02X0.01*%\n"
                           "D11*\nX0Y0D02*\nX50000Y20000D01*\nD12*\nX0Y-50000D03*\nM02*\n"))
            << c.name;
        if (c.holed) {
            // D11 is the code that draws, so it takes over the holed rectangle which the import
            // gave to D12. The draw itself stays as it was imported.
            SetShape(11, *BoardDCodes().GetDCodeShape(12));
        }
        const FOOTPRINT before = LayerFootprint(1);
        const std::string text = Export(kGerberExtended);
        // The line end in front limits the search to blocks that select D11. Without it, a macro
        // named D11 or a definition using that macro would match too.
        EXPECT_EQ(text.find("\r\nD11*"), std::string::npos) << c.name << "\n" << text;
        EXPECT_NE(text.find("G36*"), std::string::npos) << c.name << "\n" << text;
        const JobScope fresh;
        ASSERT_TRUE(Import(text, "again.gbr")) << c.name;
        ExpectSameFootprint(before, LayerFootprint(1), std::string(c.name) + "\n" + text);
    }
}

TEST_F(GerberApertureWriterTest, DrawnCrossesAreTwoStrokesOfTheirStrokeAperture) {
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(20, MakeShape(kShapeRound, Inch(0.01), 0)));
    // The cross is 0.05 across and its round stroke is 0.01 wide, so the centre lines are 0.05 -
    // 0.01 = 0.04 long and run 0.02 to each side. With five decimals that is 2000 in the file. The
    // round ends bring the total back to 0.05.
    SetShape(10, MakeShape(kShapeCross, Inch(0.05), 20));
    const std::string text = Export(kGerberExtended);
    // L = 0.04, h = 0.02 about the flash at the origin.
    EXPECT_NE(text.find("%ADD20C,0.01*%\r\n\r\n%LPD*%\r\nX0Y0D02*\r\nD20*\r\nX-2000Y0D02*\r\n"
                        "G01*\r\nX2000Y0D01*\r\nX0Y-2000D02*\r\nY2000D01*\r\n"),
              std::string::npos)
        << text;
    // The cross is drawn with D20, so D10 itself must not be defined in the file.
    EXPECT_EQ(text.find("%ADD10"), std::string::npos) << text;
    struct Case {
        const char* name;
        DC_SHAPE stroke;
    };
    // A cross needs a round stroke aperture narrower than itself. A stroke of 0.05 would leave
    // centre lines of 0.05 - 0.05 = 0 length.
    const Case bad[] = {
        {"no stroke aperture", DC_SHAPE{}},
        {"square stroke", MakeShape(kShapeSquare, Inch(0.01), 0)},
        {"stroke as wide as the cross", MakeShape(kShapeRound, Inch(0.05), 0)},
    };
    for (const Case& c : bad) {
        SetShape(20, c.stroke);
        GERBER_FORMAT format = Format(kGerberExtended);
        EXPORT_RUN run;
        // The cases all write to the same cross.gbr, so overwriting is confirmed in advance and no
        // question about it is added to the boxes counted below.
        run.SetOverwriteConfirmed(true);
        EXPORT_FILE file;
        ASSERT_TRUE(file.OpenExportFile(run, root + "/cross.gbr", kCodingAscii));
        GERBER_WRITER writer(CurrentJob(), format, file.Channel());
        // The error number and the collected boxes are cleared so that the checks below see what
        // this header alone caused. The refusal has to come from the header, before any layer is
        // written.
        SetLastErrorNumber(kErrNone);
        TakeBoxes();
        EXPECT_THROW(writer.WriteGerberHeader({1}), QXT_EXCEPTION) << c.name;
        EXPECT_EQ(LastErrorNumber(), 116) << c.name;
        const std::vector<std::string> boxes = TakeBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_NE(boxes[0].find("Incorrectly specified Y shape"), std::string::npos) << c.name;
    }
}

TEST_F(GerberApertureWriterTest, ApertureWarningsAreAskedOncePerRunAndNoAborts) {
    ASSERT_TRUE(Import("%FSLAX25Y25*%\n%MOIN*%\n%ADD11O,0.03X0.01*%\n%ADD12O,0.03X0.01*%\n"
                       "%ADD13C,0.01*%\nD11*\nX0Y0D02*\nX100000D01*\nD12*\nX0Y0D02*\nY100000D01*\n"
                       "D13*\nX0Y0D02*\nG75*\nG03X0Y0I50000J0D01*\nM02*\n"));
    struct Case {
        const char* name;
        GerberDialect dialect;
        bool warnSmaller;
        bool warnLarger;
        std::vector<std::string> boxes;
    };
    const std::string notForDraws =
        "D%d is mapped to an aperture that is not supported for drawing traces.\nSupported "
        "shapes are:\n  for linear traces: C, S or R\n  for arc traces: C";
    const auto forDCode = [&](int number) { return FormatString(notForDraws.c_str(), number); };
    // D11 and D12 are both obrounds that draw, yet just D11 is named: the question is not repeated
    // for the second one. The sides of D11, 0.03 and 0.01, lie on either side of the limit of
    // 0.02, so the same aperture serves for the cases of too small and too large.
    const Case cases[] = {
        {"Basic GERBER asks nothing", kBasicGerber, true, true, {}},
        {"obround draws once", kGerberExtended, false, false, {forDCode(11)}},
        {"MDA asks 31 only", kMdaAutoplot, true, true, {forDCode(11)}},
        {"too small",
         kGerberExtended,
         true,
         false,
         {forDCode(11), "D11 is too small.\nNote: you can disable this warning in the export "
                        "'Options'"}},
        {"too large",
         kGerberExtendedV2,
         false,
         true,
         {forDCode(11), "D11 is larger than 0.02 inch.\nIf this will create problems at the "
                        "destination, transform to\npolygons before export.\nNote: you can "
                        "disable this warning in the export 'Options'"}},
    };
    for (const Case& c : cases) {
        GERBER_FORMAT format = Format(c.dialect);
        format.warnSmaller = c.warnSmaller;
        format.smallestAperture = Inch(0.02);
        format.warnLarger = c.warnLarger;
        format.largestAperture = Inch(0.02);
        // The text about the size limit names the display unit, so the unit is fixed before the
        // comparison.
        SetDisplayUnits(kUnitsInch);
        TakeBoxes();
        // One Yes is prepared for each expected box. The count is checked before the texts, so
        // that an additional or a missing question fails by itself.
        platform.boxes.answers.assign(c.boxes.size(), BoxAnswer::Yes);
        EXPECT_NE(Export(format).find("M02*"), std::string::npos) << c.name;
        const std::vector<std::string> boxes = TakeBoxes();
        ASSERT_EQ(boxes.size(), c.boxes.size()) << c.name;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_NE(boxes[i].find(c.boxes[i]), std::string::npos) << c.name << ": " << boxes[i];
        }
    }
    GERBER_FORMAT format = Format(kGerberExtended);
    EXPORT_RUN run;
    run.SetOverwriteConfirmed(true);
    EXPORT_FILE file;
    ASSERT_TRUE(file.OpenExportFile(run, root + "/refused.gbr", kCodingAscii));
    GERBER_WRITER writer(CurrentJob(), format, file.Channel());
    // The header is written before the No is prepared, because the question about draws is asked
    // while the layers are written.
    writer.WriteGerberHeader({1});
    WorkingStatusText("Writing");
    Answer({BoxAnswer::No});
    EXPECT_THROW(writer.WriteGerberLayers({1}), USER_CANCEL_EXCEPTION);
    EXPECT_EQ(platform.StatusText(), "Aborted");
    // The warning counts as asked even though the answer was No. The set is read from the format
    // that was given to the writer, which shows that the writer keeps its record there.
    EXPECT_EQ(format.askedWarnings, std::set<int>{31});
}

TEST_F(GerberApertureWriterTest, TheOneApertureMacroBodyIsInTheDatabaseUnit) {
    // Writes the body to a file and reads it back. The file is finished before it is read, and
    // overwriting is confirmed because both calls use the same path.
    const auto body = [this](const DC_SHAPE& shape) {
        EXPORT_RUN run;
        run.SetOverwriteConfirmed(true);
        EXPORT_FILE file;
        const std::string path = root + "/one.mac";
        EXPECT_TRUE(file.OpenExportFile(run, path, kCodingAscii));
        EXPECT_TRUE(WriteShapeMacroBodyStandalone(file.Channel(), shape));
        EXPECT_TRUE(file.FinishExportFile());
        return Read(path);
    };
    const DC_SHAPE rectangle = MakeShape(kShapeRect, Inch(0.02), Inch(0.01));
    EXPECT_EQ(body(rectangle), "*\r\n20,1,0.01,-0.01,0.0,0.01,0.0,0.0*%\r\n");
    SetMetricDatabase(true);
    EXPECT_EQ(body(MakeShape(kShapeRect, Mm(0.5), Mm(0.25))),
              "*\r\n20,1,0.25,-0.25,0.0,0.25,0.0,0.0*%\r\n");
}

} // namespace
} // namespace kv
