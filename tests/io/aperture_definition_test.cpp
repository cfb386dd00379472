/*
 * Checks how aperture templates and macros become D-code shapes in the board database, and how
 * drill tools and rout numbers are given out. The fixture fixes units and placement. A test then
 * sets reader.dcode, stores macros if it needs them, calls DefineAperture and reads the shape back
 * from BoardDCodes() through Shape or DefinedShape. A macro has to be stored before the aperture
 * that names it, or a placeholder is defined. Units and image rotation lie outside the reader, so
 * the fixture sets them again when a test ends.
 */
#include "board/dcodes/custom_shapes.hpp"
#include "board/store/board_database.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "import_fixture.hpp"
#include "io/gerber/read/aperture_reader.hpp"
#include "io/gerber/read/tool_dcodes.hpp"
#include "io/import/import_format.hpp"
#include "io/placement/reader_placement.hpp"
#include "sample_skip.hpp"

#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv {
namespace {

// A fresh metric job of 1 nm units reading millimetres, autotranscode off,
// every question answered by its default.
class ApertureDefinitionTest : public ImportTest {
protected:
    // The initialiser runs before the body, so the old factor is caught before 1000 replaces it. A
    // millimetre is then 1000000 units, and 0.01 in a template is expected as 10000.
    ApertureDefinitionTest() : savedResolution_(ResolutionFactor()) {
        SetMessageLevel(0);
        SetMetricDatabase(true);
        SetResolutionFactor(1000);
        ImportReaderPlacement().Reset({kCoordMetric | kCoordAbsolute, 3, 6}, {0, 0});
        reader.dcode = 10;
    }
    // The resolution returns to its saved value, the metric flag and the rotation to fixed ones. A
    // rotation left at 90 would exchange the sides of apertures in later tests.
    ~ApertureDefinitionTest() override {
        SetResolutionFactor(savedResolution_);
        SetMetricDatabase(false);
        ImportReaderPlacement().SetRotation(0);
    }

    // Null means either that no record has the number or that its record still has an empty shape.
    const DC_SHAPE* Shape(std::int32_t number) {
        const DIX_DESC* record = BoardDCodes().FindDCode(number);
        return record != nullptr && record->shape.kind != kShapeEmpty ? &record->shape : nullptr;
    }
    // The shape of a D-code the test expects to be defined; a missing one
    // fails the test by its exception.
    const DC_SHAPE& DefinedShape(std::int32_t number) {
        const DC_SHAPE* shape = Shape(number);
        // ASSERT macros can leave void functions only, and this one has to return a reference, so
        // it throws.
        if (shape == nullptr) {
            throw std::logic_error("D" + std::to_string(number) + " is not defined");
        }
        return *shape;
    }

    // The AD and AM parameters of a sample file, each handed over as a
    // reader would: AM name and statements, AD text after its number.
    void ReadApertureBlocks(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        ASSERT_TRUE(file) << path;
        std::ostringstream bytes;
        bytes << file.rdbuf();
        const std::string text = bytes.str();
        // Percent signs are taken in pairs. In '%ADD10C,0.5*%' at is 0 and end is 12, and the next
        // opening sign is sought from 13, so text between two blocks is not taken for a block. A
        // sign without a partner ends the loop.
        for (std::size_t at = text.find('%'); at != std::string::npos;) {
            const std::size_t end = text.find('%', at + 1);
            if (end == std::string::npos) {
                break;
            }
            std::string block;
            for (char c : text.substr(at + 1, end - at - 1)) {
                if (c != '\r' && c != '\n') {
                    block.push_back(c);
                }
            }
            if (block.rfind("AM", 0) == 0) {
                EXPECT_TRUE(reader.StoreMacroText(std::string_view(block).substr(2)));
            } else if (block.rfind("ADD", 0) == 0) {
                // For 'ADD10C,0.5*' the count starts behind 'ADD' and stops at index 5, so the
                // number is 10 and the definition is 'C,0.5', the five characters before the star.
                // Without a star, substr takes the rest of the block.
                std::size_t digits = 3;
                while (digits < block.size() && std::isdigit(block[digits]) != 0) {
                    ++digits;
                }
                reader.dcode = std::stoi(block.substr(3, digits - 3));
                const std::string definition = block.substr(digits, block.find('*') - digits);
                EXPECT_EQ(reader.DefineAperture(definition), ApertureOutcome::kDefined) << block;
            }
            at = text.find('%', end + 1);
        }
    }

    // Declared before reader, since members are initialised in order of declaration and reader is
    // built from it.
    IMPORT_FORMAT format;
    APERTURE_READER reader{format};

private:
    int savedResolution_;
};

TEST_F(ApertureDefinitionTest, StandardTemplates) {
    // An x of -1 leaves both x and y unchecked, whatever y says.
    struct CASE {
        const char* text;
        int kind;
        std::int32_t x;
        std::int32_t y;
    };
    // x is the outer size; y is the height of a rectangle or obround, or the hole of a round or
    // square shape, 0 for none. C,0.05X0.02 and C,0.02X0.05 expect the same shape, with the larger
    // value as diameter. The octagon is measured across its flats: 50000 times the cosine of 22.5
    // degrees is 46194. With a rotation of 0 the same eight sides stay a custom shape.
    const CASE cases[] = {
        {"C,0.01", kShapeRound, 10000, 0},
        {"C,0.05X0.02", kShapeRound, 50000, 20000},
        {"C,0.02X0.05", kShapeRound, 50000, 20000},
        {"C,0.05X0.02X0.01", kShapeCustom, -1, -1},
        {"C,(25.4/3)", kShapeRound, 8466667, 0},
        {"R,0.02X0.02", kShapeSquare, 20000, 0},
        {"R,0.03X0", kShapeSquare, 30000, 0},
        {"R,0X0.02", kShapePolygon, -1, 0},
        {"R,0.04X0.02", kShapeRect, 40000, 20000},
        {"R,0.04X0.04X0.01", kShapeSquare, 40000, 10000},
        {"R,0.04X0.02X0.01", kShapeCustom, -1, -1},
        {"O,0.03", kShapeRound, 30000, 0},
        {"O,0.04X0.02", kShapeObround, 40000, 20000},
        {"O,0.04X0.02X0.01X0.005", kShapeCustom, -1, -1},
        {"P,0.05X8X22.5", kShapeOctagon, 46194, 0},
        {"P,0.05X8X0", kShapeCustom, -1, -1},
        {"P,0.05X6X30X0.01", kShapeCustom, -1, -1},
    };
    std::int32_t number = 10;
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.text);
        reader.dcode = number;
        const std::string text = c.text;
        ASSERT_EQ(reader.DefineStandardAperture(text[0], std::string_view(text).substr(2)),
                  ApertureOutcome::kDefined);
        const DC_SHAPE& shape = DefinedShape(number++);
        EXPECT_EQ(shape.kind, c.kind);
        if (c.x != -1) {
            EXPECT_EQ(shape.x, c.x);
            EXPECT_EQ(shape.y, c.y);
        }
    }
    EXPECT_TRUE(reader.definesApertures);
}

// A polygon without a side count is ignored, while one of diameter 0 asks a question whose answer
// can end the file.
TEST_F(ApertureDefinitionTest, TemplatesThatDefineNothing) {
    reader.dcode = 20;
    EXPECT_EQ(reader.DefineAperture("P,0.05"), ApertureOutcome::kIgnored);
    EXPECT_EQ(reader.DefineAperture("Z,1"), ApertureOutcome::kIgnored);
    EXPECT_EQ(LastWarningNumber(), 178);
    // Asked once: a second unknown letter is not asked again.
    EXPECT_EQ(reader.DefineAperture("Q,1"), ApertureOutcome::kIgnored);
    // No is the default of warning 83: the file ends.
    EXPECT_EQ(reader.DefineAperture("P,0X6"), ApertureOutcome::kAborted);
    EXPECT_EQ(Shape(20), nullptr);
}

// A tool shape keeps the diameter in x and the index into the tool table in y, so the 800000 units
// of 0.8 mm must appear in both places.
TEST_F(ApertureDefinitionTest, RoundAperturesOnDrillLayersBecomeTools) {
    reader.layerType = 2;
    ASSERT_EQ(reader.DefineAperture("C,0.8"), ApertureOutcome::kDefined);
    const DC_SHAPE& shape = DefinedShape(10);
    ASSERT_EQ(shape.kind, kShapeTool);
    EXPECT_EQ(shape.x, 800000);
    EXPECT_EQ(BoardTools().diameter[static_cast<std::size_t>(shape.y)], 800000);
    // A hole keeps the round shape.
    reader.dcode = 11;
    ASSERT_EQ(reader.DefineAperture("C,0.8X0.2"), ApertureOutcome::kDefined);
    EXPECT_EQ(DefinedShape(11).kind, kShapeRound);
}

TEST_F(ApertureDefinitionTest, ImageRotationExchangesWidthAndHeight) {
    // Set ahead of the definitions, because the turn is worked into the stored sizes: 0.04 by 0.02
    // becomes 20000 by 40000.
    ImportReaderPlacement().SetRotation(90);
    ASSERT_EQ(reader.DefineAperture("R,0.04X0.02"), ApertureOutcome::kDefined);
    EXPECT_EQ(DefinedShape(10).x, 20000);
    EXPECT_EQ(DefinedShape(10).y, 40000);
    // A macro's positions turn with it.
    const std::vector<std::string_view> bar{"21,1,0.04,0.02,0,0,0"};
    reader.StoreMacro("BAR", bar);
    reader.dcode = 11;
    ASSERT_EQ(reader.DefineAperture("BAR"), ApertureOutcome::kDefined);
    EXPECT_EQ(DefinedShape(11).x, 20000);
    EXPECT_EQ(DefinedShape(11).y, 40000);
}

// $1 is filled from the aperture's argument and the statements run in order. The one starting with
// 0 is a remark, '$3=$1x2' multiplies 0.1 by 2, and the circle of diameter $3 comes out 200000
// wide. A lone centred circle is stored as plain kShapeRound.
TEST_F(ApertureDefinitionTest, MacroVariablesAndArguments) {
    const std::vector<std::string_view> statements{"0 twice the argument", "$3=$1x2", "1,1,$3,0,0"};
    reader.StoreMacro("TWICE", statements);
    ASSERT_EQ(reader.DefineAperture("TWICE,0.1"), ApertureOutcome::kDefined);
    EXPECT_EQ(DefinedShape(10).kind, kShapeRound);
    EXPECT_EQ(DefinedShape(10).x, 200000);
    // One argument was given, but assigning $3 lengthens the list to three, $2 included.
    ASSERT_EQ(reader.modifiers.size(), 3u);

    // The second circle has exposure 0 and cuts 0.2 out of the 0.5 one. The result is a custom
    // shape whose x is the outer diameter.
    const std::vector<std::string_view> two{"1,1,$1,0,0", "1,0,$2,0,0"};
    reader.StoreMacro("DONUT", two);
    reader.dcode = 11;
    ASSERT_EQ(reader.DefineAperture("DONUT,0.5X0.2"), ApertureOutcome::kDefined);
    EXPECT_EQ(DefinedShape(11).kind, kShapeCustom);
    EXPECT_EQ(DefinedShape(11).x, 500000);
}

TEST_F(ApertureDefinitionTest, MacroBlockText) {
    ASSERT_TRUE(reader.StoreMacroText("RING*1,1,0.5,0,0*1,0,0.3,0,0*"));
    const MACRO_DEFINITION* ring = reader.FindMacro("RING");
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->statements, (std::vector<std::string>{"1,1,0.5,0,0", "1,0,0.3,0,0"}));
    EXPECT_EQ(reader.FindMacro("ring"), nullptr);
    // The newest of a name is found first.
    ASSERT_TRUE(reader.StoreMacroText("RING*1,1,0.7,0,0*"));
    EXPECT_EQ(reader.FindMacro("RING")->statements.size(), 1u);
    // Text after the last statement: warning 42, No by default.
    EXPECT_FALSE(reader.StoreMacroText("BAD*1,1,0.5,0,0*1,1"));
    EXPECT_EQ(LastWarningNumber(), 10042);
}

// Error 77 is expected for a macro that calls itself and for codes that name no primitive, 71 for
// a polygon of two sides. The division by zero and the index far past the one argument check the
// outcome alone.
TEST_F(ApertureDefinitionTest, MacroFailures) {
    ASSERT_TRUE(reader.StoreMacroText("SELF*1,1,0.1,0,0*122,SELF,0.1,0*"));
    EXPECT_EQ(reader.DefineAperture("SELF"), ApertureOutcome::kAborted);
    EXPECT_EQ(LastErrorNumber(), 77);

    // Cleared between cases, since the 77 of the case before would satisfy the next check.
    SetLastErrorNumber(kErrNone);
    const std::vector<std::string_view> unknown{"9,1,2"};
    reader.StoreMacro("ODD", unknown);
    EXPECT_EQ(reader.DefineAperture("ODD"), ApertureOutcome::kAborted);
    EXPECT_EQ(LastErrorNumber(), 77);

    // A code no int holds is as unknown.
    for (const std::string_view code : {"1e40,1,2", "-1e40,1,2"}) {
        SetLastErrorNumber(kErrNone);
        const std::vector<std::string_view> huge{code};
        reader.StoreMacro("HUGE", huge);
        EXPECT_EQ(reader.DefineAperture("HUGE"), ApertureOutcome::kAborted) << code;
        EXPECT_EQ(LastErrorNumber(), 77) << code;
    }

    SetLastErrorNumber(kErrNone);
    const std::vector<std::string_view> fewSides{"5,1,2,0,0,0.1,0"};
    reader.StoreMacro("TWOSIDED", fewSides);
    EXPECT_EQ(reader.DefineAperture("TWOSIDED"), ApertureOutcome::kAborted);
    EXPECT_EQ(LastErrorNumber(), 71);

    EXPECT_EQ(reader.DefineAperture("C,1/0"), ApertureOutcome::kAborted);
    const std::vector<std::string_view> badIndex{"1,1,$99999,0,0"};
    reader.StoreMacro("BIG", badIndex);
    EXPECT_EQ(reader.DefineAperture("BIG,1"), ApertureOutcome::kAborted);
}

TEST_F(ApertureDefinitionTest, UndefinedMacroBecomesThePlaceholder) {
    ASSERT_EQ(reader.DefineAperture("NOWHERE,0.3"), ApertureOutcome::kDefined);
    EXPECT_EQ(LastWarningNumber(), 22);
    // The database keeps the placeholder as its boxed-M custom shape of that name.
    ASSERT_EQ(DefinedShape(10).kind, kShapeCustom);
    EXPECT_EQ(DefinedShape(10).x, 300000);
    EXPECT_EQ(GetCustomShapeData(DefinedShape(10))->name, "NOWHERE");
}

TEST_F(ApertureDefinitionTest, MacroPrimitivesBecomeCustomShapes) {
    struct CASE {
        const char* statement;
        // Primitives kept as read, the small clear dot included: a moire is
        // its rings and cross hair, a thermal its four quarters.
        std::uint32_t primitives;
        std::int32_t x;
    };
    // x is twice the farthest reach from the origin, not the plain width: the type 22 rectangle
    // has its corner on the origin, reaches 0.6 and gives 1200000. Type 120 goes half its line
    // width, 0.05, past each end, so it is 0.1 longer than type 20. The moire has rings of 1, 0.6
    // and 0.2, two hair bars and the dot, six in all, and its 1.2 hairs decide x.
    const CASE cases[] = {
        {"1,1,0.2,0.1,0,90", 2, 200000}, // the centre turned to (0, 0.1)
        {"20,1,0.1,-0.5,0,0.5,0,0", 2, 1000000},
        {"120,1,0.1,-0.5,0,0.5,0,0", 2, 1100000},
        {"21,1,0.6,0.2,0,0,90", 2, 200000},
        {"22,1,0.6,0.2,0,0,0", 2, 1200000},
        {"4,1,3,0,0,1,0,1,1,0,0,0", 2, 2000000},
        {"5,1,6,0,0,1,0", 2, 1000000},
        {"6,0,0,1,0.1,0.1,3,0.05,1.2,0", 6, 1200000},
        {"7,0,0,1,0.6,0.1,45", 5, 1000000},
        {"121,1,0.1,0.5,0,-0.5,0,0,0,1", 2, 1100000},
    };
    std::int32_t number = 10;
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.statement);
        // The clear dot adds a second primitive. A lone statement could be reduced to a standard
        // shape, as the circle of TWICE is, and leave no custom data to count.
        const std::vector<std::string_view> statements{c.statement, "1,0,0.01,0,0"};
        reader.StoreMacro("SHAPE", statements);
        reader.dcode = number;
        ASSERT_EQ(reader.DefineAperture("SHAPE"), ApertureOutcome::kDefined);
        const DC_SHAPE& shape = DefinedShape(number++);
        ASSERT_EQ(shape.kind, kShapeCustom);
        EXPECT_EQ(GetCustomShapeData(shape)->primitiveCount, c.primitives);
        EXPECT_NEAR(shape.x, c.x, 2);
        reader.ClearMacros();
    }
}

// The clear circle of 0.2 covers the dark one of 0.1, so no copper is left, yet the D-code is
// still defined.
TEST_F(ApertureDefinitionTest, EmptyMacroShapeBecomesZeroWidth) {
    const std::vector<std::string_view> statements{"1,1,0.1,0,0", "1,0,0.2,0,0"};
    reader.StoreMacro("NOTHING", statements);
    ASSERT_EQ(reader.DefineAperture("NOTHING"), ApertureOutcome::kDefined);
    EXPECT_EQ(LastWarningNumber(), 10076);
    EXPECT_EQ(DefinedShape(10).kind, kShapePolygon);
}

TEST_F(ApertureDefinitionTest, PrimitivesLeftOutAskWarning55) {
    // No is the default: the file ends, with no error 77 after it.
    const std::vector<std::string_view> statements{"7,0,0,1,1.2,0.1,0"};
    reader.StoreMacro("BADTHERMAL", statements);
    EXPECT_EQ(reader.DefineAperture("BADTHERMAL"), ApertureOutcome::kAborted);
    EXPECT_EQ(LastWarningNumber(), 10055); // warnings count from 10000
    EXPECT_EQ(LastErrorNumber(), kErrNone);
}

// Code 122 calls a stored macro at an offset: DOT's circle, 0.1 wide, lands at (1, 0). It reaches
// 1 + 0.05 = 1.05 mm from the origin, which gives 2100000.
TEST_F(ApertureDefinitionTest, MacroCallAddsItsOffset) {
    const std::vector<std::string_view> dot{"1,1,0.1,0,0"};
    const std::vector<std::string_view> pair{"1,1,0.1,0,0", "122,DOT,1,0"};
    reader.StoreMacro("DOT", dot);
    reader.StoreMacro("PAIR", pair);
    ASSERT_EQ(reader.DefineAperture("PAIR"), ApertureOutcome::kDefined);
    const DC_SHAPE& shape = DefinedShape(10);
    ASSERT_EQ(shape.kind, kShapeCustom);
    EXPECT_EQ(GetCustomShapeData(shape)->primitiveCount, 2u);
    EXPECT_EQ(shape.x, 2100000); // twice the reach of the far circle
}

TEST_F(ApertureDefinitionTest, SampleFormatExamples) {
    KV_SKIP_WITHOUT_SAMPLES();
    struct CASE {
        const char* file;
        int kind10;
        int kind11;
        std::int32_t y11;
    };
    const CASE cases[] = {
        {"example_flash_circle.gbr", kShapeRound, kShapeRound, 250000},
        {"example_flash_rectangle.gbr", kShapeRect, kShapeCustom, -1},
        {"example_flash_obround.gbr", kShapeObround, kShapeCustom, -1},
        {"example_flash_polygon.gbr", kShapeCustom, kShapeCustom, -1},
        {"example_am_exposure_modifier.gbr", kShapeCustom, kShapeRound, 0},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.file);
        // Each file defines D10 and D11 anew; a shape left from the file before would hide a
        // definition that failed.
        BoardDCodes().ClearDCodeTable();
        reader.ClearMacros();
        ReadApertureBlocks(SampleBoardPath(c.file));
        ASSERT_NE(Shape(10), nullptr);
        ASSERT_NE(Shape(11), nullptr);
        EXPECT_EQ(DefinedShape(10).kind, c.kind10);
        EXPECT_EQ(DefinedShape(11).kind, c.kind11);
        if (c.y11 != -1) {
            EXPECT_EQ(DefinedShape(11).y, c.y11);
        }
    }
}

} // namespace
} // namespace kv

namespace kv {
namespace {

TEST_F(ApertureDefinitionTest, ToolEntriesFindOrAddTheirDCode) {
    const NC_TOOL_DEF drill{3, 1000000, kToolPlated, {}};
    // Asked before a tool is added, because the first one takes this number and the later ones are
    // counted from it.
    const auto free = static_cast<std::uint32_t>(BoardDCodes().FirstFreeDCodeNumber(10));
    DIX_DESC* first = FindOrAddMatchingDCode(drill);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->number, free);
    EXPECT_EQ(first->shape.kind, kShapeTool);
    EXPECT_EQ(FindOrAddMatchingDCode(drill), first);
    DIX_DESC* other = FindOrAddMatchingDCode({4, 500000, kToolPlated, {}});
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->number, free + 1);
    // By number alone: any diameter of that tool matches; a new tool adds one.
    EXPECT_EQ(FindOrAddToolDCode(3), first);
    DIX_DESC* added = FindOrAddToolDCode(5);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->number, free + 2);
    EXPECT_EQ(added->shape.kind, kShapeTool);
    EXPECT_EQ(added->shape.y, 5);
}

// The last number is rounded up to a whole ten and one is added: 23 goes to 30 and gives 31, 30
// stays and gives 31, 0 gives 1.
TEST(RoutSequence, RestartsAfterTheLargestWholeTen) {
    EXPECT_EQ(RoutSequenceAfter(23), 31);
    EXPECT_EQ(RoutSequenceAfter(30), 31);
    EXPECT_EQ(RoutSequenceAfter(0), 1);
    // Number(0) raises the counter and returns it, so 31 yields 32. A number given outright comes
    // back as it is and moves the counter only upwards: 50 lifts it to 50, the next 0 gives 51,
    // and 7 leaves it at 51.
    ROUT_SEQUENCE sequence{31};
    EXPECT_EQ(sequence.Number(0), 32);
    EXPECT_EQ(sequence.Number(50), 50);
    EXPECT_EQ(sequence.Number(0), 51);
    EXPECT_EQ(sequence.Number(7), 7);
    EXPECT_EQ(sequence.counter, 51);
}

} // namespace
} // namespace kv
