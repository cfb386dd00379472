/*
 * Checks how custom-shape pads are broken into plain flashes, traces and regions, how M to C turns
 * such a pad into a region plus a round pad, and how holes are taken out of shapes. The first
 * tests build small shapes byte by byte, run a command and compare the dumped board text with
 * exact lines. The later ones read sample Gerber files, make their macros custom and hold the
 * results against areas worked out from the files' own comments. Both kinds share a fixture that
 * sets the global units and puts them back. The sample tests find their pads before the command
 * runs, since the command removes the flashes they are matched by.
 */
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/elements/element_queries.hpp"
#include "command_board.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/text/format.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/records/poly_group.hpp"
#include "gerber_block_counter.hpp"
#include "layers/dcodes/custom_pad_explode.hpp"
#include "layers/dcodes/dcode_operations.hpp"
#include "layers/dcodes/mpad_to_round.hpp"
#include "layers/dcodes/shape_hole_removal.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

namespace {

// Off the origin, so the dumps show the shift: a primitive at (5, 5) must land at 1005,2005.
constexpr lPOINT kExplodePad{1000, 2000};
constexpr std::int32_t kExplodeMNumber = 50;

// Wraps raw primitive bytes in a custom shape. The count has to match the number of primitives in
// the bytes, as nothing here derives it from them. The extent is refreshed last because it depends
// on the primitives already being in place.
DC_SHAPE CustomShapeOf(const std::vector<std::uint8_t>& bytes, std::uint32_t count) {
    DC_SHAPE shape = MakeShape(kShapeCustom, 0, 0);
    shape.custom = std::make_unique<CUSTOM_SHAPE_DATA>();
    shape.custom->primitives = bytes;
    shape.custom->primitiveCount = count;
    UpdateCustomShapeExtent(shape);
    return shape;
}

// Overwrites the first byte with the scratch kind and leaves the rest as it was. The vector is
// taken by value, so the caller's primitive stays unchanged; it must not be empty.
std::vector<std::uint8_t> Scratch(std::vector<std::uint8_t> primitive) {
    primitive[0] = kPrimScratch;
    return primitive;
}

struct EXPLODE_CASE {
    const char* name;
    std::vector<std::uint8_t> primitive;
    bool roundedEnds;
    // The dump lines, then the kind and X of D1000.
    std::vector<std::string> lines;
    int kind;
    std::int32_t x;
};

} // namespace

// The units and the resolution are global, so the constructor fixes them for the expected
// coordinates and the destructor restores what was there before. Without that, one test's settings
// would leak into the next.
class ExplodeShapeTest : public CommandBoardTest {
protected:
    ExplodeShapeTest() {
        SetResolutionFactor(100);
        SetMetricDatabase(false);
        SetDisplayUnits(kUnitsMil);
    }
    ~ExplodeShapeTest() override {
        SetResolutionFactor(savedResolution_);
        SetMetricDatabase(savedMetric_);
        SetDisplayUnits(savedUnits_);
    }

    // Explodes straight into the board's unselected bank.
    bool Explode(const DC_SHAPE& shape, std::int32_t sublayer, SHAPE_EXPLODER& exploder) {
        // The insert bank is set to the same bank as the target position passed below, so the two
        // agree.
        Board().insertBank = kUnselectedBank;
        return exploder.ExplodeShapeAt(shape, kExplodePad, {kUnselectedBank, 1, sublayer});
    }
    // Removes a D-code if it exists; a number that is not in the table is fine. The record must be
    // unused, so callers clear the banks that hold its elements first. A failed assertion here
    // ends only this helper, not the test that called it.
    void DropDCode(std::int32_t number) {
        const std::uint32_t index = dcodes().GetDCodeIndex(number);
        if (index != kNoDCode) {
            ASSERT_TRUE(dcodes().DeleteDCodeIfUnused(index));
        }
    }
    // Returns a reference into the table's record, not a copy. The number must be defined, because
    // the index is used without a check against kNoDCode.
    const DC_SHAPE& ShapeOf(std::int32_t number) {
        return dcodes().Record(dcodes().GetDCodeIndex(number)).shape;
    }

    // These initialisers run before the constructor's body, so they catch the settings as they
    // were before the fixture changed them.
    int savedResolution_ = ResolutionFactor();
    bool savedMetric_ = MetricDatabase();
    int savedUnits_ = DisplayUnits();
};

TEST_F(ExplodeShapeTest, EachPrimitiveBecomesItsElement) {
    // A flat line becomes a trace of a square aperture whose ends are drawn in by half its side:
    // 100 x 20 runs from 1010 to 1090, and the 20 wide square covers 1000 to 1100. When the line
    // is wider than long the trace turns: 10 x 30 is a side of 10 moving from y 1990 to 2010,
    // covering 1985 to 2015. Equal sides need just one flash at the middle, 1010. The diagonal
    // with rounded ends allowed keeps its own end points, as does the line of width 0.
    const EXPLODE_CASE cases[] = {
        {"flat 100 x 20",
         LinePrimitive(kPrimFlatLine, 20, {0, 0}, {100, 0}),
         false,
         {"k1 D1000 1010,2000-1090,2000 n-64 p{} L1/1"},
         kShapeSquare,
         20},
        {"flat 10 x 30",
         LinePrimitive(kPrimFlatLine, 30, {0, 0}, {10, 0}),
         false,
         {"k1 D1000 1005,1990-1005,2010 n-64 p{} L1/1"},
         kShapeSquare,
         10},
        {"flat 20 x 20",
         LinePrimitive(kPrimFlatLine, 20, {0, 0}, {20, 0}),
         false,
         {"k0 D1000 1010,2000 n-64 p{} L1/1"},
         kShapeSquare,
         20},
        {"diagonal, rounded ends ok",
         LinePrimitive(kPrimFlatLine, 20, {0, 0}, {100, 100}),
         true,
         {"k1 D1000 1000,2000-1100,2100 n-64 p{} L1/1"},
         kShapeRound,
         20},
        {"width 0",
         LinePrimitive(kPrimFlatLine, 0, {0, 0}, {50, 0}),
         false,
         {"k1 D1000 1000,2000-1050,2000 n-64 p{} L1/1"},
         kShapePolygon,
         -1},
        {"ring",
         RingPrimitive(40, 20, {5, 5}),
         false,
         {"k0 D1000 1005,2005 n-64 p{} L1/1"},
         kShapeRound,
         40},
        {"rectangle",
         RectPrimitive(30, 10, {0, 0}),
         false,
         {"k0 D1000 1000,2000 n-64 p{} L1/1"},
         kShapeRect,
         30},
    };
    for (const EXPLODE_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // The banks are cleared before D1000 is dropped because a D-code in use can't be deleted.
        // Each case then starts with D1000 free, which its expected lines rely on.
        ClearAllBanks();
        DropDCode(1000);
        // The choice to accept rounded ends is given to the constructor, so each case needs an
        // exploder of its own.
        SHAPE_EXPLODER exploder(dcodes(), c.roundedEnds);
        ASSERT_TRUE(Explode(CustomShapeOf(c.primitive, 1), 1, exploder));
        EXPECT_EQ(DumpBoard(), c.lines);
        EXPECT_EQ(ShapeOf(1000).kind, c.kind);
        EXPECT_EQ(ShapeOf(1000).x, c.x);
    }
}

// The two shapes that don't reduce to a solid aperture: a ring keeps its inner diameter in y, and
// a diagonal flat line that may not have rounded ends has to become a region.
TEST_F(ExplodeShapeTest, RingKeepsItsHoleAndDiagonalBecomesFourCorners) {
    SHAPE_EXPLODER ring(dcodes(), false);
    ASSERT_TRUE(Explode(CustomShapeOf(RingPrimitive(40, 20, {0, 0}), 1), 1, ring));
    // The ring is 40 across with a hole of 20, so y holds the hole.
    EXPECT_EQ(ShapeOf(1000).y, 20);

    ClearAllBanks();
    SHAPE_EXPLODER diagonal(dcodes(), false);
    ASSERT_TRUE(Explode(CustomShapeOf(LinePrimitive(kPrimFlatLine, 20, {0, 0}, {100, 100}), 1), 1,
                        diagonal));
    const std::vector<std::string> lines = DumpBoard();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_TRUE(lines[0].starts_with("k3 D10000 ")) << lines[0];
    // The region is written without an aperture search, hence no look-up is counted. D1000 from
    // the ring is still in the table but plays no part.
    EXPECT_EQ(diagonal.LookUps(), 0);
}

// Both circles have diameter 30 and differ only in position, so the second must reuse the aperture
// found for the first: two flashes of D1000, but one look-up and one new D-code.
TEST_F(ExplodeShapeTest, TwoEqualCirclesShareOneLookUp) {
    std::vector<std::uint8_t> bytes;
    AppendCircle(bytes, 30, {0, 0});
    AppendCircle(bytes, 30, {100, 0});
    SHAPE_EXPLODER exploder(dcodes(), false);
    ASSERT_TRUE(Explode(CustomShapeOf(bytes, 2), 1, exploder));
    EXPECT_EQ(DumpBoard(), (std::vector<std::string>{"k0 D1000 1000,2000 n-64 p{} L1/1",
                                                     "k0 D1000 1100,2000 n-64 p{} L1/1"}));
    EXPECT_EQ(exploder.LookUps(), 1);
    EXPECT_EQ(exploder.Created(), 1);
}

// A scratch primitive goes one sublayer above the pad's own, which flips its sense. From sublayer
// 1 it lands in 2, and from sublayer 2, itself scratch, it lands in 3.
TEST_F(ExplodeShapeTest, ScratchPrimitivesInvertInAScratchSublayer) {
    const DC_SHAPE shape = CustomShapeOf(Scratch(CirclePrimitive(30, {0, 0})), 1);
    SHAPE_EXPLODER inPaint(dcodes(), false);
    ASSERT_TRUE(Explode(shape, 1, inPaint));
    EXPECT_EQ(DumpBoard(), std::vector<std::string>{"k0 D1000 1000,2000 n-64 p{} L1/2"});

    ClearAllBanks();
    // Puts an ordinary pad in sublayer 2 so that the sublayer is in use before the explosion. The
    // board then holds more than the exploded flash, which is why the check below counts matching
    // lines instead of comparing the whole dump.
    Pad({kUnselectedBank, 1, 2}, {0, 0}, d10);
    SHAPE_EXPLODER inScratch(dcodes(), false);
    ASSERT_TRUE(Explode(shape, 2, inScratch));
    EXPECT_EQ(CountLines("k0 D1000 1000,2000 n-64 p{} L1/3"), 1);
}

TEST_F(ExplodeShapeTest, CommandReplacesSelectedPadsAndFailsWhole) {
    // Two primitives that need different apertures, so each replaced pad yields a flash of D1000
    // and a trace of D1001.
    std::vector<std::uint8_t> bytes;
    AppendCircle(bytes, 30, {0, 0});
    AppendLine(bytes, kPrimFlatLine, 20, {0, 0}, {100, 0});
    dcodes().SetDCodeShape(kExplodeMNumber, CustomShapeOf(bytes, 2));
    const std::uint32_t m = dcodes().GetDCodeIndex(kExplodeMNumber);
    // Two selected M pads to be replaced, then two pads that must survive: an M pad that is not
    // selected, and a selected pad of the plain D10.
    Pad({kSelectedBank, 1, 1}, kExplodePad, m);
    Pad({kSelectedBank, 1, 1}, {5000, 5000}, m);
    Pad({kUnselectedBank, 1, 1}, {9000, 9000}, m);
    Pad({kSelectedBank, 1, 1}, {7000, 7000}, d10);
    ClearUndo();

    ReplaceMPadsWithPrimitives(dcodes(), false);
    EXPECT_EQ(platform.StatusText(), CountText(2, "pad", "replaced with primitives", false));
    // The one D50 flash left is the unselected pad. The two replaced pads give two flashes and two
    // traces.
    EXPECT_EQ(CountLines("k0 D50 "), 1);
    EXPECT_EQ(CountLines("k0 D1000 "), 2);
    EXPECT_EQ(CountLines("k1 D1001 "), 2);
    // No layer of the new-selected bank may stay in use once the command is done.
    EXPECT_EQ(Board().banks[kNewSelectedBank].highestUsedLayer, 0);

    // With no free D-code for the second aperture nothing changes.
    ClearAllBanks();
    ClearUndo();
    Pad({kSelectedBank, 1, 1}, kExplodePad, m);
    // D1000 stays defined, so the circle still finds its aperture and only the line needs a new
    // D-code. The failure therefore comes after the first primitive has been handled, which tests
    // that partial work is not kept. D1001 can be dropped because the banks were cleared above.
    DropDCode(1001);
    // Fills the table to its limit. The numbers start at 2000 to stay clear of D1000 and D1001,
    // and a round shape of 7 matches neither the circle of 30 nor the line of 20, so no filler can
    // stand in for the missing aperture.
    for (std::int32_t n = 2000; dcodes().Count() < static_cast<std::int32_t>(kMaxDCodes); ++n) {
        ASSERT_TRUE(dcodes().SetDCodeShape(n, MakeShape(kShapeRound, 7, 0)));
    }
    // Taken after the table is full, so the comparison covers just what the failed command did.
    const std::vector<std::string> before = Snapshot();
    ReplaceMPadsWithPrimitives(dcodes(), false);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Board().banks[kNewSelectedBank].highestUsedLayer, 0);
    EXPECT_TRUE(platform.BoxTexts().back().starts_with("Error 94:")) << platform.BoxTexts().back();
}

// D10 is selected but is not of the custom kind, so the command finds nothing to replace and says
// so in the status text.
TEST_F(ExplodeShapeTest, NoMPadsInTheSelectionIsSaid) {
    Pad({kSelectedBank, 1, 1}, {0, 0}, d10);
    ReplaceMPadsWithPrimitives(dcodes(), false);
    EXPECT_EQ(platform.StatusText(), "There are NO visible M-type pads in selection");
}

} // namespace kv

namespace kv {

namespace {

// A regular hexagon about the origin whose inscribed circle has the diameter.
lPOLYGROUP* HexagonOfInnerDiameter(double mils) {
    // For a regular hexagon the corner distance is the inner diameter divided by the square root
    // of 3: an inner diameter of 12.37 mils puts the corners about 7.14 mils from the origin. Each
    // coordinate is then rounded to a whole unit, so the true inner diameter may be off by a
    // fraction.
    const double corner = MilsToDbUnits(mils) / std::sqrt(3.0);
    std::vector<std::int32_t> words;
    for (int k = 0; k < 6; ++k) {
        const double a = k * std::numbers::pi / 3;
        words.push_back(static_cast<std::int32_t>(std::lround(corner * std::cos(a))));
        words.push_back(static_cast<std::int32_t>(std::lround(corner * std::sin(a))));
    }
    // The words are x, y pairs in corner order. The callers take ownership of the group by
    // wrapping it in a GroupListPtr.
    return NewPolygonGroup(words);
}

} // namespace

// The diameter is that of the largest circle that fits the outline. For the 40 x 20 mil rectangle
// that is 20, and although such a circle could slide along the long side, the centre has to be the
// middle, (20, 10). The far point passed in does not draw it away.
TEST_F(ExplodeShapeTest, RoundPadOfAnOutline) {
    const std::int32_t m40 = MilsToDbUnits(40);
    const std::int32_t m20 = MilsToDbUnits(20);
    const lPOINT far{MilsToDbUnits(1000), 0};
    GroupListPtr rect(NewPolygonGroup({0, 0, m40, 0, m40, m20, 0, m20}));
    const ROUND_PAD box = RoundPadOfOutline(*rect, far);
    EXPECT_EQ(box.diameter, m20);
    EXPECT_EQ(box.centre, (lPOINT{m40 / 2, m20 / 2}));

    GroupListPtr wide(HexagonOfInnerDiameter(12.37));
    // The diameter goes down to a whole tenth of a mil, not to the nearest one: 12.37 gives 12.3,
    // where the nearest would be 12.4. Rounding up would push the circle outside the outline.
    EXPECT_EQ(RoundPadOfOutline(*wide, far).diameter, MilsToDbUnits(12.3));

    GroupListPtr small(HexagonOfInnerDiameter(4.95));
    // The small outline is compared with its own 4.95 mils, not with a whole tenth. The tolerance
    // of 2 units leaves room for the rounded corners of the hexagon.
    EXPECT_NEAR(RoundPadOfOutline(*small, far).diameter, MilsToDbUnits(4.95), 2);
}

// D50 is one rectangle and so one outline; D51 is two circles of 20 mils set 160 mils apart, which
// can't unite into one. Only the first is converted, and it leaves a region plus a round pad at
// the same point, 20 mils across because that is the rectangle's shorter side.
TEST_F(ExplodeShapeTest, MToCConvertsSingleOutlinePadsOnly) {
    const std::int32_t m40 = MilsToDbUnits(40);
    const std::int32_t m20 = MilsToDbUnits(20);
    dcodes().SetDCodeShape(kExplodeMNumber, CustomShapeOf(RectPrimitive(m40, m20, {0, 0}), 1));
    std::vector<std::uint8_t> apart;
    AppendCircle(apart, m20, {0, 0});
    AppendCircle(apart, m20, {m40 * 4, 0});
    dcodes().SetDCodeShape(kExplodeMNumber + 1, CustomShapeOf(apart, 2));
    Pad({kSelectedBank, 1, 1}, kExplodePad, dcodes().GetDCodeIndex(kExplodeMNumber));
    Pad({kSelectedBank, 1, 1}, kExplodePad, dcodes().GetDCodeIndex(kExplodeMNumber + 1));
    ClearUndo();

    EXPECT_EQ(MToCSelected(dcodes()), 1);
    EXPECT_EQ(platform.StatusText(), CountText(1, "pad", "converted from M to C", false));
    EXPECT_EQ(CountLines("k0 D51 "), 1);
    EXPECT_EQ(CountLines("k0 D50 "), 0);
    EXPECT_EQ(CountLines("k3 "), 1);
    EXPECT_EQ(CountLines(FormatString("k0 D1000 %d,%d ", kExplodePad.x, kExplodePad.y)), 1);
    EXPECT_EQ(ShapeOf(1000).kind, kShapeRound);
    EXPECT_EQ(ShapeOf(1000).x, m20);
    // Neither of the banks for new elements may keep anything after the command.
    EXPECT_EQ(Board().banks[kNewSelectedBank].highestUsedLayer, 0);
    EXPECT_EQ(Board().banks[kNewUnselectedBank].highestUsedLayer, 0);
}

// The rectangle would need a new round aperture, and the full table has no room for it. The
// command then answers -1 rather than a count, and the board has to equal the snapshot.
TEST_F(ExplodeShapeTest, MToCWithAFullTableLeavesTheLayers) {
    dcodes().SetDCodeShape(kExplodeMNumber, CustomShapeOf(RectPrimitive(400, 200, {0, 0}), 1));
    Pad({kSelectedBank, 1, 1}, kExplodePad, dcodes().GetDCodeIndex(kExplodeMNumber));
    // The fillers are round with a diameter of 7, so none of them fits the pad of 200 that the
    // conversion would look for.
    for (std::int32_t n = 2000; dcodes().Count() < static_cast<std::int32_t>(kMaxDCodes); ++n) {
        ASSERT_TRUE(dcodes().SetDCodeShape(n, MakeShape(kShapeRound, 7, 0)));
    }
    ClearUndo();
    const std::vector<std::string> before = Snapshot();
    EXPECT_EQ(MToCSelected(dcodes()), -1);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(platform.BoxTexts().back().starts_with("Error 94:")) << platform.BoxTexts().back();
}

} // namespace kv

namespace kv {

namespace {

constexpr const char* kSampleGtp = "altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTP";
constexpr const char* kSampleGtl = "altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTL";

// A macro as the file's aperture-macro comment describes it, sizes in mm.
struct SAMPLE_MACRO {
    std::uint32_t dcode;
    std::string shape;
    double x;
    double y;
    double radius;
};

// A file that can't be read gives an empty text. No macros are then found, and the fixture's
// assertion on the list reports it.
std::string SampleText(const std::string& relative) {
    return ReadRegularFile(SampleBoardPath(relative)).value_or(std::string());
}

std::vector<SAMPLE_MACRO> MacrosOfSample(const std::string& text) {
    std::istringstream in(text);
    // The groups capture the D-code, X size, Y size, corner radius and shape in the order of the
    // line, while the struct has the shape second; that is why match[5] is used before match[2]. A
    // line with DCode=27, XSize=1.2mm, YSize=0.6mm, CornerRadius=0.1mm and Shape=Rectangle gives
    // {27, "Rectangle", 1.2, 0.6, 0.1}. Lines that don't match are passed over.
    const std::regex comment(R"(^G04:AMPARAMS\|DCode=(\d+)\|XSize=([\d.]+)mm\|YSize=([\d.]+)mm)"
                             R"(\|CornerRadius=([\d.]+)mm\|.*\|Shape=(\w+)\|)");
    std::vector<SAMPLE_MACRO> macros;
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_search(line, match, comment)) {
            macros.push_back({static_cast<std::uint32_t>(std::stoul(match[1].str())),
                              match[5].str(), std::stod(match[2].str()), std::stod(match[3].str()),
                              std::stod(match[4].str())});
        }
    }
    return macros;
}

// Joins the numbers with commas, as in "27,31". No macros would give an empty text, so the caller
// checks for that first.
std::string SampleDCodeList(const std::vector<SAMPLE_MACRO>& macros) {
    std::string list;
    for (const SAMPLE_MACRO& macro : macros) {
        list += (list.empty() ? "" : ",") + std::to_string(macro.dcode);
    }
    return list;
}

// Flashes of the table's custom D-codes as the block counter reads the
// file's text, apart from the reader.
int CountedCustomFlashes(const std::string& text, DCODE_TABLE& table) {
    // The flashes come from the text but the choice of D-codes comes from the table, so this must
    // run after the macros have been made custom. A custom D-code that the text never uses adds
    // nothing.
    const GERBER_COUNT count = CountGerberBlocks(text, UnitsToDatabaseFactor(kUnitsInch));
    int flashes = 0;
    for (DCODE_ITERATOR it; table.NextDCodeRecord(it);) {
        const auto uses = count.uses.find(static_cast<int>(it.record->number));
        if (it.record->shape.kind == kShapeCustom && uses != count.uses.end()) {
            flashes += static_cast<int>(uses->second.flashes);
        }
    }
    return flashes;
}

// Sums the flash counts kept in the table's records, so it follows what the commands do to the
// board, unlike the count taken from the file's text.
int MFlashCount(DCODE_TABLE& table) {
    int flashes = 0;
    for (DCODE_ITERATOR it; table.NextDCodeRecord(it);) {
        if (it.record->shape.kind == kShapeCustom) {
            flashes += static_cast<int>(it.record->flashCount);
        }
    }
    return flashes;
}

} // namespace

class SampleMacroBoardTest : public ExplodeShapeTest {
protected:
    // The sample read and its macros of that shape ("" all of them), or
    // only the first of them, made custom; pads is what the block counter
    // counts of the flashes of every custom D-code.
    void MakeMacrosCustom(const char* relative, const std::string& shape, bool firstOnly) {
        // This runs from SetUp, so a skip or a failed assertion here keeps the test body from
        // running on a half prepared board.
        KV_SKIP_WITHOUT_SAMPLES();
        ASSERT_NE(ImportSampleGerber(relative), 0);
        const std::string text = SampleText(relative);
        for (const SAMPLE_MACRO& macro : MacrosOfSample(text)) {
            if (shape.empty() || macro.shape == shape) {
                macros.push_back(macro);
                if (firstOnly) {
                    break;
                }
            }
        }
        ASSERT_FALSE(macros.empty());
        // The import has to come first, because the D-codes named in the list exist only once the
        // file has been read.
        ASSERT_GT(AutomationConvertDCodesToCustom(dcodes(), SampleDCodeList(macros)), 0);
        pads = CountedCustomFlashes(text, dcodes());
        ASSERT_GT(pads, 0);
        // With the undo history emptied here, the conversion to custom shapes is not a step that
        // can be undone, and one undo in a test takes back just the command under test. Everything
        // is then selected so that the commands reach every pad.
        ClearUndo();
        SetAllSelected(true);
    }
    std::vector<SAMPLE_MACRO> macros;
    int pads = 0;
};

// Every macro of the copper or paste layer made custom.
class SampleMPadTest : public SampleMacroBoardTest,
                       public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override { MakeMacrosCustom(GetParam(), "", false); }
};

INSTANTIATE_TEST_SUITE_P(CopperAndPaste, SampleMPadTest, testing::Values(kSampleGtl, kSampleGtp),
                         [](const testing::TestParamInfo<const char*>& sample) {
                             const std::string path = sample.param;
                             // Test names may hold only letters, digits and underscores, so the
                             // path is cut down to its extension, GTL or GTP.
                             return path.substr(path.rfind('.') + 1);
                         });

TEST_P(SampleMPadTest, EveryMacroPadIsReplacedByItsPrimitives) {
    ReplaceMPadsWithPrimitives(dcodes(), false);
    EXPECT_EQ(platform.StatusText(), CountText(pads, "pad", "replaced with primitives", false));
    EXPECT_EQ(MFlashCount(dcodes()), 0);
    EXPECT_EQ(Board().banks[kNewSelectedBank].highestUsedLayer, 0);
}

// The D-code editor's Replace With Primitives, D-code by D-code, leaves the
// board as 33433 over the selected pads does.
TEST_P(SampleMPadTest, ReplacingEachDCodeEqualsReplacingTheSelection) {
    // The first run provides the expected board. It is undone, and the count of M flashes checked,
    // so that the second run starts from the same state.
    ReplaceMPadsWithPrimitives(dcodes(), false);
    const std::vector<std::string> bySelection = Snapshot();
    ASSERT_TRUE(UndoLastStep());
    ASSERT_EQ(MFlashCount(dcodes()), pads);
    // The indexes are gathered before anything is replaced, since replacing may add D-codes to the
    // table that is being walked.
    std::vector<std::uint32_t> custom;
    for (DCODE_ITERATOR it; dcodes().NextDCodeRecord(it);) {
        if (it.record->shape.kind == kShapeCustom) {
            custom.push_back(dcodes().GetDCodeIndex(static_cast<std::int32_t>(it.record->number)));
        }
    }
    // The same counter is passed to each call and adds up over them, so at the end it has to equal
    // the total number of pads.
    REPLACED_PADS counts;
    for (const std::uint32_t index : custom) {
        ASSERT_TRUE(ReplaceCustomPads(dcodes(), index, false, counts));
    }
    EXPECT_EQ(counts.pads, pads);
    EXPECT_EQ(MFlashCount(dcodes()), 0);
    EXPECT_EQ(Snapshot(), bySelection);
}

// M to C over the pads of the sample's rectangle macros.
class SampleRectMPadTest : public SampleMacroBoardTest {
protected:
    void SetUp() override { MakeMacrosCustom(kSampleGtp, "Rectangle", true); }
};

TEST_F(SampleRectMPadTest, EveryMacroPadBecomesAPolygonAndARoundPad) {
    // Regions the layer already has are counted first, so the check below sees just the one new
    // region for each pad.
    const int polygons = CountLines("k3 ");
    EXPECT_EQ(MToCSelected(dcodes()), pads);
    EXPECT_EQ(MFlashCount(dcodes()), 0);
    EXPECT_EQ(CountLines("k3 "), polygons + pads);
    EXPECT_EQ(platform.StatusText(), CountText(pads, "pad", "converted from M to C", false));
}

namespace {

// How far the file's four decimals and the database's own rounding may move
// a point of a pad, in database units.
double SamplePointSlack() {
    // Four decimals of a millimetre can be off by 0.00005 mm and rounding to the database by half
    // a unit, in x and in y, hence the square root of 2. With 10000 units to the millimetre, for
    // example, that is (0.5 + 0.5) * 1.41, about 1.41 units.
    return std::numbers::sqrt2 * (0.00005 * UnitsToDatabaseFactor(kUnitsMm) + 0.5);
}

// The pad's area from its comment alone, in square database units: the
// rectangle less what its rounded corners leave out.
double SampleMacroArea(const SAMPLE_MACRO& macro) {
    const double f = UnitsToDatabaseFactor(kUnitsMm);
    // Each rounded corner loses a square of the radius less a quarter circle, so four of them lose
    // (4 - pi) * r * r. For 1.2 x 0.6 mm with a radius of 0.1 that is 0.72 - 0.0086 = 0.7114
    // square mm. The factor is applied twice because this is an area. Turning the pad does not
    // change the result.
    return (macro.x * macro.y - (4 - std::numbers::pi) * macro.radius * macro.radius) * f * f;
}

// Each edge moved by the point slack changes the area by its length times it.
double SampleAreaSlack(const SAMPLE_MACRO& macro) {
    // Uses the perimeter of the full rectangle, which is never shorter than the rounded outline,
    // so the allowance errs on the wide side.
    return 2 * (macro.x + macro.y) * UnitsToDatabaseFactor(kUnitsMm) * SamplePointSlack();
}

struct SAMPLE_M_PAD {
    // Points into the list of macros given to SampleMPads, so that list must outlive the pads and
    // must not be changed meanwhile.
    const SAMPLE_MACRO* macro;
    lPOINT at;
    // The shape's box at the pad, grown by the point slack.
    lRECT extent;
};

// Every M flash of the board, with the comment of its macro.
std::vector<SAMPLE_M_PAD> SampleMPads(DCODE_TABLE& table, const std::vector<SAMPLE_MACRO>& macros) {
    std::vector<SAMPLE_M_PAD> pads;
    const SET_OF_SMALL_INTS all([](int) { return true; }, 0);
    VisitAllRecordsWhile(all, [&] {
        const DBP& dbp = Board().currentDbp;
        // The kind is tested before the element is cast to a flash record further down. Returning
        // true just goes on to the next element.
        if (dbp.region->kind != kFlash) {
            return true;
        }
        const DIX_DESC& record = table.Record(dbp.region->dcode);
        const auto macro = std::ranges::find(macros, record.number, &SAMPLE_MACRO::dcode);
        if (record.shape.kind != kShapeCustom || macro == macros.end()) {
            return true;
        }
        const lPOINT at = static_cast<const FLASH_RECORD&>(*dbp.element).point;
        // The shape's box is relative to the pad's centre, so it is moved to the flash point and
        // then widened, or a primitive rounded outwards by a unit would seem to lie outside its
        // pad.
        lRECT extent = GetShapeBox(record.shape, true).Translated(at);
        extent.InflateD(SamplePointSlack());
        pads.push_back({&*macro, at, extent});
        return true;
    });
    return pads;
}

// The index of the pad whose extent holds the box, or -1. Extents of turned
// pads reach over their neighbours': of those holding it, the pad nearest the
// box's middle.
std::ptrdiff_t SamplePadHolding(const std::vector<SAMPLE_M_PAD>& pads, const lRECT& box) {
    // Converted before adding, so that the sum of two large 32-bit coordinates can't overflow.
    const double mx = (static_cast<double>(box.minx) + box.maxx) / 2;
    const double my = (static_cast<double>(box.miny) + box.maxy) / 2;
    std::ptrdiff_t nearest = -1;
    double best = 0;
    for (std::size_t i = 0; i < pads.size(); ++i) {
        if (!box.IsInside(pads[i].extent)) {
            continue;
        }
        const double distance = std::hypot(pads[i].at.x - mx, pads[i].at.y - my);
        // The first pad that holds the box is taken whatever its distance; a later one must be
        // strictly nearer, so a tie stays with the earlier pad.
        if (nearest < 0 || distance < best) {
            nearest = static_cast<std::ptrdiff_t>(i);
            best = distance;
        }
    }
    return nearest;
}

// Visits the elements of the bank. With every element selected first, each
// command leaves what it made apart from the layer's own traces and pads
// that lie in the pads' boxes: 33433 unselected, M to C alone selected.
void VisitSampleBank(std::uint32_t bank, const std::function<void(const DBP&)>& visit) {
    const SET_OF_SMALL_INTS all([](int) { return true; }, 0);
    VisitAllRecordsWhile(all, [&] {
        const DBP& dbp = Board().currentDbp;
        // The walk covers the whole board, and elements of other banks are dropped here.
        if (GetDBPPosition(dbp).bank == bank) {
            visit(dbp);
        }
        return true;
    });
}

int SampleBankCount(std::uint32_t bank) {
    int elements = 0;
    VisitSampleBank(bank, [&elements](const DBP&) { ++elements; });
    return elements;
}

std::string SamplePadName(const SAMPLE_M_PAD& pad) {
    return FormatString("D%u at %d,%d", pad.macro->dcode, pad.at.x, pad.at.y);
}

} // namespace

TEST_P(SampleMPadTest, ReplacedPadsUniteToTheirMacroArea) {
    // The pads are listed before the command, while their flashes still exist. The unselected bank
    // must be empty at this point, because afterwards everything found in it is taken to be made
    // by the command.
    const std::vector<SAMPLE_M_PAD> before = SampleMPads(dcodes(), macros);
    ASSERT_EQ(static_cast<int>(before.size()), pads);
    ASSERT_EQ(SampleBankCount(kUnselectedBank), 0);
    ReplaceMPadsWithPrimitives(dcodes(), false);

    std::vector<GroupListPtr> outlines(before.size());
    VisitSampleBank(kUnselectedBank, [&](const DBP& dbp) {
        GroupListPtr groups = ElementToPolyGroups(dbp);
        ASSERT_NE(groups, nullptr) << ElementDescription(dbp);
        // An element is assigned to a pad by its box. A failed assertion inside the visitor leaves
        // just that call, and the walk continues.
        const std::ptrdiff_t pad = SamplePadHolding(before, PolyGroupListBBox(groups.get()));
        ASSERT_GE(pad, 0) << ElementDescription(dbp);
        // The groups are freed when the visitor returns, so the pad's list gets a copy.
        PrependPolyGroupListCopy(outlines[static_cast<std::size_t>(pad)], groups.get());
    });
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(SamplePadName(before[i]));
        ASSERT_NE(outlines[i], nullptr);
        // Primitives of one pad overlap, and adding up their areas would count the shared parts
        // twice. After the union a single group has to remain, whose area is compared with that
        // from the macro's comment.
        UnionPolygonList(outlines[i], false);
        EXPECT_EQ(outlines[i]->next, nullptr);
        EXPECT_NEAR(PolyGroupListArea(outlines[i].get()), SampleMacroArea(*before[i].macro),
                    SampleAreaSlack(*before[i].macro));
    }
}

TEST_P(SampleMPadTest, MToCGivesThePadAreaAndAFittingRoundPad) {
    const std::vector<SAMPLE_M_PAD> before = SampleMPads(dcodes(), macros);
    ASSERT_EQ(static_cast<int>(before.size()), pads);
    ASSERT_EQ(SampleBankCount(kUnselectedBank), 0);
    ASSERT_EQ(MToCSelected(dcodes()), pads);

    std::vector<std::vector<double>> areas(before.size());
    std::vector<std::vector<std::pair<lPOINT, std::int32_t>>> rounds(before.size());
    // Here the results are in the selected bank. Regions and flashes are collected for each pad
    // separately, so that a missing or doubled one shows up in the size checks below.
    VisitSampleBank(kSelectedBank, [&](const DBP& dbp) {
        const std::string text = ElementDescription(dbp);
        if (dbp.region->kind == kRegionKind) {
            const lPOLYGROUP& group = static_cast<const REGION_RECORD&>(*dbp.element).group;
            const std::ptrdiff_t pad = SamplePadHolding(before, group.polys->box);
            ASSERT_GE(pad, 0) << text;
            areas[static_cast<std::size_t>(pad)].push_back(PolyGroupArea(&group));
            return;
        }
        ASSERT_EQ(dbp.region->kind, kFlash) << text;
        const DC_SHAPE& shape = dcodes().Record(dbp.region->dcode).shape;
        const lPOINT at = static_cast<const FLASH_RECORD&>(*dbp.element).point;
        // A flash is looked up by a box of no size at its point.
        const std::ptrdiff_t pad = SamplePadHolding(before, {at.x, at.y, at.x, at.y});
        ASSERT_GE(pad, 0) << text;
        ASSERT_EQ(shape.kind, kShapeRound) << text;
        rounds[static_cast<std::size_t>(pad)].emplace_back(at, shape.x);
    });
    const std::int32_t tenth = MilsToDbUnits(0.1);
    const double slack = SamplePointSlack();
    for (std::size_t i = 0; i < before.size(); ++i) {
        const SAMPLE_M_PAD& pad = before[i];
        SCOPED_TRACE(SamplePadName(pad));
        ASSERT_EQ(areas[i].size(), 1U);
        EXPECT_NEAR(areas[i][0], SampleMacroArea(*pad.macro), SampleAreaSlack(*pad.macro));
        ASSERT_EQ(rounds[i].size(), 1U);
        const auto [at, diameter] = rounds[i][0];
        EXPECT_LE(std::hypot(at.x - pad.at.x, at.y - pad.at.y), slack);
        EXPECT_EQ(diameter % tenth, 0) << diameter;
        // The largest circle in the pad is as wide as its shorter side. Rounded down to a tenth of
        // a mil, the diameter must be above the side less one tenth and not above the side, give
        // or take the slack at both ends. A side of 0.6 mm is 23.62 mils, for example, and should
        // give 23.6.
        const double side = std::min(pad.macro->x, pad.macro->y) * UnitsToDatabaseFactor(kUnitsMm);
        EXPECT_LE(diameter, side + 2 * slack);
        EXPECT_GT(diameter, side - tenth - 2 * slack);
    }
}

} // namespace kv

namespace kv {

// The function answers whether it removed a hole. A plain round shape has none, a round one with a
// hole of 40 gets y set to 0, and a custom shape made of two separate rings is refused and must
// stay exactly as it was.
TEST_F(ExplodeShapeTest, RemoveShapeHoleCases) {
    DC_SHAPE plain = MakeShape(kShapeRound, 100, 0);
    EXPECT_FALSE(RemoveShapeHole(plain));
    DC_SHAPE holed = MakeShape(kShapeRound, 100, 40);
    EXPECT_TRUE(RemoveShapeHole(holed));
    EXPECT_EQ(holed.y, 0);

    std::vector<std::uint8_t> apart;
    AppendRing(apart, 100, 40, {0, 0});
    AppendRing(apart, 100, 40, {1000, 0});
    DC_SHAPE two = CustomShapeOf(apart, 2);
    const DC_SHAPE twoBefore = two;
    EXPECT_FALSE(RemoveShapeHole(two));
    EXPECT_TRUE(ShapesEqual(two, twoBefore, 0));

    DC_SHAPE ring = CustomShapeOf(RingPrimitive(100, 40, {0, 0}), 1);
    // The area of the ring while its hole is still open, about 6600 for diameters of 100 and 40.
    // Once filled it should be near 7850, so the later area has to be larger.
    const double outer = [&] {
        GroupListPtr groups;
        ShapeToPolyGroups(groups, ring, true);
        return PolyGroupArea(groups.get());
    }();
    ASSERT_TRUE(RemoveShapeHole(ring));
    GroupListPtr after;
    ShapeToPolyGroups(after, ring, true);
    ASSERT_NE(after, nullptr);
    // A hole would be a second polygon in the group, so a single one means that just the outline
    // is left.
    EXPECT_EQ(after->polys->next, nullptr);
    EXPECT_GT(PolyGroupArea(after.get()), outer);
}

} // namespace kv
