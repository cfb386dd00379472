/*
 * Imports short Gerber texts into a job, changes the board or a GERBER_FORMAT where a case calls
 * for it, and compares what the writer produces with expected text. A typical test runs Import,
 * Default and Export and searches the returned string; the round-trip tests read that string into
 * a second JobScope and compare the two DumpJob texts. Helpers that add elements open a REGION
 * first, because the element calls after it work on the REGION opened last. The current job, the
 * last error number, the queued box answers and the recorded progress texts are shared state, so
 * tests reset or take them around a check. Some tests call smaller functions directly, for group
 * order, aperture lookup and name escaping.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/progress.hpp"
#include "geometry/records/poly_builder.hpp"
#include "gerber_fixture.hpp"
#include "gerber_text_checks.hpp"
#include "io/export/export_file.hpp"
#include "io/gerber/write/gerber_layer_export.hpp"
#include "io/gerber/write/gerber_writer.hpp"
#include "io/gerber/write/include_file_copy.hpp"
#include "io/gerber/write/layer_export_helpers.hpp"
#include "progress_texts.hpp"
#include "routing_path_maker.hpp"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kv {
namespace {

// A fine inch job read from Gerber text, then written back.
class GerberWriterTest : public GerberReaderTest {
protected:
    // Runs before each test body, so coordinates given in database units are parts of an inch. One
    // inch is 10,000,000 units here: AddSecondPad's 10000000 is written as X100000, which is
    // 1.00000 inch with five decimals.
    GerberWriterTest() { SetMetricDatabase(false); }

    // The format goes in by reference because a run leaves results in it: askedWarnings is read by
    // a test after its export. A call without a layer list writes layer 1 alone.
    std::string Export(GERBER_FORMAT& format, const std::vector<int>& layers = {1}) {
        return ExportLayers(format, layers);
    }
    // The layer name statement is switched off so that the output starts at %IPPOS and does not
    // depend on a file name. A test of %LN has to build its own GERBER_FORMAT.
    static GERBER_FORMAT Default() {
        GERBER_FORMAT format;
        format.layerName = false;
        return format;
    }
    // The body between the aperture list and the end.
    static std::string Body(const std::string& text) {
        // Looks for the line end after the last %ADD and skips its two characters, so the result
        // starts with the blank line before the first %LPD. Without an aperture list rfind gives
        // npos, the second search fails too, and the whole text comes back, header included.
        const std::size_t last = text.find("\r\n", text.rfind("%ADD"));
        return text.substr(last == std::string::npos ? 0 : last + 2);
    }
};

// Leading zeros omitted, absolute coordinates, two integer and five decimal digits, inches.
// X100000 is therefore 1 inch and X1000 is 0.01 inch in the sources below.
const char* const kInchHead = "%FSLAX25Y25*%\n%MOIN*%\n";

TEST_F(GerberWriterTest, FormatStatementsFollowTheCoordinateFlags) {
    ASSERT_TRUE(Import(std::string(kInchHead) + "%ADD10C,0.01*%\nD10*\nX100000Y0D03*\nM02*\n"));
    GERBER_FORMAT format = Default();
    // 34 characters are exactly the three header lines with their CR LF: 10 for %IPPOS, 15 for
    // %FSLAX25Y25 and 9 for %MOIN. Comparing the start of the text also proves that nothing comes
    // before them.
    EXPECT_EQ(Export(format).substr(0, 34), "%IPPOS*%\r\n%FSLAX25Y25*%\r\n%MOIN*%\r\n");
    // Assigned, not or-ed: the metric bit alone is left, which turns the LA of the format
    // statement into TI. With 3.4 digits 25.4 mm is 0254000, and dropping the trailing zeros
    // leaves 0254.
    format.coordinateFlags = kCoordMetric;
    format.integerDigits = 3;
    format.decimalDigits = 4;
    const std::string text = Export(format);
    EXPECT_NE(text.find("%FSTIX34Y34*%\r\n%MOMM*%\r\n"), std::string::npos) << text;
    // 25.4 mm with trailing zeros omitted; the way home is a delta.
    EXPECT_NE(text.find("X0254Y0D03*\r\nX-0254D02*\r\nM02*"), std::string::npos) << text;
}

TEST_F(GerberWriterTest, StandardAperturesAreWrittenInAscendingOrder) {
    // D12 is defined before D10 and D11, so a writer that kept the order of definition would fail
    // here. The second number of D11, its hole, has to survive as well. The five flashes make the
    // layer use all five apertures.
    ASSERT_TRUE(Import(std::string(kInchHead) +
                       "%ADD12R,0.05X0.05*%\n%ADD10C,0.01*%\n%ADD11C,0.01X0.004*%\n"
                       "%ADD13O,0.06X0.03*%\n%ADD14R,0.06X0.03*%\n"
                       "D10*\nX0Y0D03*\nD11*\nX1000D03*\nD12*\nX2000D03*\nD13*\nX3000D03*\n"
                       "D14*\nX4000D03*\nM02*\n"));
    GERBER_FORMAT format = Default();
    const std::string text = Export(format);
    EXPECT_NE(text.find("%ADD10C,0.01*%\r\n%ADD11C,0.01X0.004*%\r\n%ADD12R,0.05X0.05*%\r\n"
                        "%ADD13O,0.06X0.03*%\r\n%ADD14R,0.06X0.03*%\r\n"),
              std::string::npos)
        << text;
}

TEST_F(GerberWriterTest, DrawsChainAndD01IsModalUnlessAsked) {
    ASSERT_TRUE(Import(std::string(kInchHead) +
                       "%ADD10C,0.01*%\nD10*\nX0Y0D02*\nG01X100000D01*\nX100000Y100000D01*\n"
                       "M02*\n"));
    GERBER_FORMAT format = Default();
    // The two draws share the point (1,0), so the chain needs a single D02 at its start. The last
    // draw changes only X and continues D01, which leaves X0*. It also ends at the origin, so no
    // closing move home is written.
    const std::string body = Body(Export(format));
    // The reader keeps the later draw first; the chain runs on from it.
    EXPECT_EQ(body, "\r\n%LPD*%\r\nX0Y0D02*\r\nD10*\r\nX100000Y100000D02*\r\nG01*\r\n"
                    "X100000Y0D01*\r\nX0*\r\nM02*\r\n");
    // With this flag the operation code is repeated even though D01 is still in force, so the last
    // draw becomes X0D01*. Unchanged axes are still dropped.
    format.outputFlags |= kOutDCodeEachBlock;
    EXPECT_NE(Export(format).find("X100000Y0D01*\r\nX0D01*\r\n"), std::string::npos);
}

TEST_F(GerberWriterTest, AScratchLevelSwitchesPolarityAndMovesHome) {
    ASSERT_TRUE(Import(std::string(kInchHead) +
                       "%ADD10C,0.01*%\nD10*\nX100000Y100000D03*\n%LPC*%\nX200000Y100000D03*\n"
                       "M02*\n"));
    GERBER_FORMAT format = Default();
    const std::string body = Body(Export(format));
    // After the change to clear polarity the writer moves to the origin and then gives both axes
    // again, although Y is the same as in the flash before. D10 is not selected a second time.
    EXPECT_NE(body.find("D03*\r\n\r\n%LPC*%\r\nX0Y0D02*\r\nX200000Y100000D03*"), std::string::npos)
        << body;
}

TEST_F(GerberWriterTest, AHalfCircleInQuadrantModeIsTwoUnsignedQuarterArcs) {
    ASSERT_TRUE(Import(std::string(kInchHead) +
                       "%ADD10C,0.01*%\nD10*\nG75*\nX100000Y0D02*\nG02X-100000Y0I-100000J0D01*\n"
                       "M02*\n"));
    GERBER_FORMAT format = Default();
    format.coordinateFlags &= static_cast<std::uint8_t>(~kCoordFullCircle);
    const std::string body = Body(Export(format));
    EXPECT_NE(body.find("G74*\r\n"), std::string::npos) << body;
    // The first quarter starts 1 inch right of the centre: the offset is -100000, written I100000.
    // The second starts 1 inch below it, giving I0J100000. D01 carries over from the first arc and
    // is left out of the second.
    EXPECT_NE(body.find("G02*\r\nX0Y-100000I100000J0D01*\r\nX-100000Y0I0J100000*\r\n"),
              std::string::npos)
        << body;
    format.coordinateFlags |= kCoordFullCircle;
    const std::string full = Body(Export(format));
    EXPECT_NE(full.find("G75*\r\nX100000Y0D02*\r\nG02*\r\nX-100000Y0I-100000J0D01*"),
              std::string::npos)
        << full;
}

TEST_F(GerberWriterTest, ALayerWithoutDataWritesNothingBeforeTheEnd) {
    ASSERT_TRUE(Import(std::string(kInchHead) + "%ADD10C,0.01*%\nD10*\nX0Y0D03*\nM02*\n"));
    GERBER_FORMAT format = Default();
    // Equality, not a search: layer 2 must get no level statement, no move home and no definition
    // of D10, which only layer 1 uses.
    EXPECT_EQ(Export(format, {2}), "%IPPOS*%\r\n%FSLAX25Y25*%\r\n%MOIN*%\r\nM02*\r\n");
}

// A square of the side with its lower left corner at the point.
lPOLY SquarePolygon(lPOINT corner, std::int32_t side, bool clockwise) {
    // The four corners run counter-clockwise from the lower left. Reversing them gives a clockwise
    // outline that starts at the upper left, which is why the hole in the expected text begins at
    // X10000Y20000. The closing point is not added here.
    POLY_BUILDER builder(nullptr);
    std::vector<lPOINT> corners{corner,
                                {corner.x + side, corner.y},
                                {corner.x + side, corner.y + side},
                                {corner.x, corner.y + side}};
    if (clockwise) {
        std::reverse(corners.begin(), corners.end());
    }
    for (const lPOINT p : corners) {
        builder.AddPoint(p.x, p.y);
    }
    return builder.ToPoly(0);
}

// Layer 1's dark level gets a square of 0.4 inch with a hole of 0.1 inch.
void AddHoledSquare() {
    // The hole runs clockwise, against the counter-clockwise outline. OpenRegion must come before
    // AddRegionElement, which is given no REGION and so adds to the open one. The group is handed
    // over and not deleted here. A failed ASSERT leaves only this helper, not the calling test.
    auto* group = new lPOLYGROUP(SquarePolygon({0, 0}, 4000000, false));
    group->AddHole(new lPOLY(SquarePolygon({1000000, 1000000}, 1000000, true)));
    OpenRegion({kUnselectedBank, 1, 1}, kRegionKind, 0);
    ASSERT_TRUE(AddRegionElement(group));
}

// A second pad of D10 where the first one is.
void AddSecondPad() {
    // OpenRegion takes the index of a D-code in the table, not its number, hence the lookup. D10
    // must already be defined, so this runs after the import.
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, BoardDCodes().GetDCodeIndex(10));
    AddFlashElement({10000000, 10000000});
}

DC_SHAPE& ShapeOf(std::int32_t number) {
    // Gives a reference into the D-code table, so a test can change a shape after the import and
    // before the export. The D-code has to be defined already.
    DC_SHAPE* shape = BoardDCodes().GetDCodeShape(number);
    EXPECT_NE(shape, nullptr);
    return *shape;
}

// Moves layer 1's text of D-code 11 flashes and its square into a text block.
void AddTextBlockOfFlashAndSquare() {
    // The block's own REGION is opened while no override is set, so it lands in the layer itself.
    // Opened any later, it would go inside the block.
    REGION* block = OpenRegion({kUnselectedBank, 1, 1}, kTextBlock, 0);
    auto node = std::make_unique<TEXT_BLOCK_NODE>();
    node->type = kTextBlockNode;
    // The node points back to the REGION that holds it, and the REGION owns the node through
    // contents. The plain pointer stored in the override below therefore stays good only as long
    // as the block exists.
    node->ownerRegion = block;
    block->contents = std::move(node);
    // From here until the reset, OpenRegion puts its REGIONs into the block's contents instead of
    // the layer, although the calls still name layer 1.
    Board().overrideSublayer = block->contents.get();
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, BoardDCodes().GetDCodeIndex(11));
    AddFlashElement({3000000, 0});
    OpenRegion({kUnselectedBank, 1, 1}, kRegionKind, 0);
    AddRegionElement(new lPOLYGROUP(SquarePolygon({0, 2000000}, 1000000, false)));
    // Must be cleared before anything else is added, or later elements would end up inside the
    // text block too.
    Board().overrideSublayer = nullptr;
}

// One export to compare: source is read after the inch header, board then changes the imported
// job, options changes a Default format, and body is the exact text expected after the aperture
// list. An empty source stands for a job that defines D10 and draws nothing.
struct BODY_CASE {
    const char* name;
    const char* source;
    std::function<void()> board;
    std::function<void(GERBER_FORMAT&)> options;
    const char* body;
};

// One pad of 0.01 inch at (1,1) inch, used by the cases that vary only the options or the board.
const char* const kOneFlash = "%ADD10C,0.01*%\nD10*\nX100000Y100000D03*\nM02*\n";

// The outer block repeats twice in X at 1 inch, the inner one twice in Y at 0.5 inch. The single
// pad thus appears at (1,1), (1,1.5), (2,1) and (2,1.5). %SNX0Y0 closes the inner block and %SR
// the outer one.
const char* const kNestedBlocks = "%ADD10C,0.01*%\nD10*\n%SRX2Y1I1J0*%\n%SNX1Y2I0J0.5*%\n"
                                  "X100000Y100000D03*\n%SNX0Y0*%\n%SR*%\nM02*\n";

// Everything after the aperture list.
TEST_F(GerberWriterTest, LayerBodiesMatchTheirGoldenTexts) {
    const auto none = [] {};
    const auto standard = [](GERBER_FORMAT&) {};
    // Some numbers are derived. The drawn obround is 0.06 by 0.03 inch, so the centre of its round
    // stroke runs 0.03 inch, 1500 steps either side of 100000. The cross is 0.06 inch wide with a
    // 0.01 inch stroke, so its centre lines reach 2500 steps each way. The cut of the holed square
    // runs at Y15000, halfway through a hole from Y10000 to Y20000, and leaves two outlines
    // without holes.
    const BODY_CASE cases[] = {
        {"a 3 x 2 step-and-repeat block as one %SR block",
         "%ADD10C,0.01*%\n%SRX3Y2I0.5J0.3*%\nD10*\nX100000Y100000D03*\n%SR*%\nM02*\n", none,
         [](GERBER_FORMAT& f) { f.stepRepeatCodes = true; },
         "\r\n%LPD*%\r\nX0Y0D02*\r\n\r\n%SRX3Y2I0.5J0.3*%\r\n\r\n%LPD*%\r\nX0Y0D02*\r\n"
         "D10*\r\nX100000Y100000D03*\r\n%SR*%\r\n\r\n%LPD*%\r\nX0Y0D02*\r\nM02*\r\n"},
        {"the same block expanded: its contents six times",
         "%ADD10C,0.01*%\n%SRX3Y2I0.5J0.3*%\nD10*\nX100000Y100000D03*\n%SR*%\nM02*\n", none,
         standard,
         "\r\n%LPD*%\r\nX0Y0D02*\r\nD10*\r\nX200000Y130000D03*\r\nY100000D03*\r\n"
         "X150000Y130000D03*\r\nY100000D03*\r\nX100000Y130000D03*\r\nY100000D03*\r\n"
         "X0Y0D02*\r\nM02*\r\n"},
        {"a block inside a block: the inner one expanded", kNestedBlocks, none,
         [](GERBER_FORMAT& f) { f.stepRepeatCodes = true; },
         "\r\n%LPD*%\r\nX0Y0D02*\r\n\r\n%SRX2Y1I1J0*%\r\n\r\n%LPD*%\r\nX0Y0D02*\r\nD10*\r\n"
         "X100000Y150000D03*\r\nY100000D03*\r\n%SR*%\r\n\r\n%LPD*%\r\nX0Y0D02*\r\nM02*\r\n"},
        {"a block inside a block in V2: both as %SN blocks", kNestedBlocks, none,
         [](GERBER_FORMAT& f) {
             f.stepRepeatCodes = true;
             // The V2 dialect can nest %SN blocks, so the pad is written once inside both. In the
             // nested case before this one %SR is used, and the inner block is expanded to two
             // pads, at Y150000 and Y100000.
             f.dialect = kGerberExtendedV2;
         },
         "\r\n%LPD*%\r\nX0Y0D02*\r\n\r\n%SNX2Y1I1J0*%\r\n\r\n%LPD*%\r\nX0Y0D02*\r\n\r\n"
         "%SNX1Y2I0J0.5*%\r\n\r\n%LPD*%\r\nX0Y0D02*\r\nD10*\r\nX100000Y100000D03*\r\n"
         "%SNX0Y0*%\r\n\r\n%LPD*%\r\nX0Y0D02*\r\n%SNX0Y0*%\r\n\r\n%LPD*%\r\nX0Y0D02*\r\n"
         "M02*\r\n"},
        {"a holed polygon: outline, clear hole, dark again", "", AddHoledSquare,
         [](GERBER_FORMAT& f) { f.outputFlags &= static_cast<std::uint8_t>(~kOutCutInHoles); },
         "\r\n%LPD*%\r\nX0Y0D02*\r\nG36*\r\nX0Y0D02*\r\nG01*\r\nX40000Y0D01*\r\nY40000*\r\n"
         "X0*\r\nY0*\r\nG37*\r\n\r\n%LPC*%\r\nX0Y0D02*\r\nG36*\r\nX10000Y20000D02*\r\nG01*\r\n"
         "X20000Y20000D01*\r\nY10000*\r\nX10000*\r\nY20000*\r\nG37*\r\n\r\n%LPD*%\r\n"
         "X0Y0D02*\r\nM02*\r\n"},
        {"a holed polygon cut open: hole-free regions, no clear level", "", AddHoledSquare,
         standard,
         "\r\n%LPD*%\r\nX0Y0D02*\r\nG36*\r\nX0Y15000D02*\r\nG01*\r\nX10000Y15000D01*\r\n"
         "Y20000*\r\nX20000*\r\nY15000*\r\nX40000*\r\nY40000*\r\nX0*\r\nY15000*\r\nG37*\r\n"
         "G36*\r\nX40000Y15000D02*\r\nG01*\r\nX20000Y15000D01*\r\nY10000*\r\nX10000*\r\n"
         "Y15000*\r\nX0*\r\nY0*\r\nX40000*\r\nY15000*\r\nG37*\r\nX0Y0D02*\r\nM02*\r\n"},
        {"duplicate pads: both axes every time", kOneFlash, AddSecondPad,
         [](GERBER_FORMAT& f) { f.duplicatePads = true; },
         "\r\n%LPD*%\r\nX0Y0D02*\r\nD10*\r\nX100000Y100000D03*\r\nX100000Y100000D03*\r\n"
         "X0Y0D02*\r\nM02*\r\n"},
        {"pads at one point without the option", kOneFlash, AddSecondPad, standard,
         "\r\n%LPD*%\r\nX0Y0D02*\r\nD10*\r\nX100000Y100000D03*\r\nD03*\r\nX0Y0D02*\r\n"
         "M02*\r\n"},
        {"flash style 1", kOneFlash, none, [](GERBER_FORMAT& f) { f.flashStyle = kFlashD02D03; },
         "\r\n%LPD*%\r\nX0Y0D02*\r\nD10*\r\nX100000Y100000D02*\r\nD03*\r\nX0Y0D02*\r\nM02*\r\n"},
        {"flash style 2", kOneFlash, none, [](GERBER_FORMAT& f) { f.flashStyle = kFlashD02G55D03; },
         "\r\n%LPD*%\r\nX0Y0D02*\r\nD10*\r\nX100000Y100000D02*\r\nG55D03*\r\nX0Y0D02*\r\n"
         "M02*\r\n"},
        {"flash style 3 with one-digit codes", kOneFlash, none,
         [](GERBER_FORMAT& f) {
             // The two changes are checked together: D03 is given twice for the pad, and the
             // operation codes shrink to D2 and D3. The aperture selection D10 is not affected.
             f.flashStyle = kFlashD03Twice;
             f.outputFlags &= static_cast<std::uint8_t>(~kOutTwoDigitCodes);
         },
         "\r\n%LPD*%\r\nX0Y0D2*\r\nD10*\r\nX100000Y100000D3*\r\nD3*\r\nX0Y0D2*\r\nM02*\r\n"},
        {"a layer with the scratch flag starts clear", kOneFlash,
         [] { WritableLayerDesc(1).cfg.state |= kLayerScratch; }, standard,
         "\r\n%LPC*%\r\nX0Y0D02*\r\nD10*\r\nX100000Y100000D03*\r\nX0Y0D02*\r\nM02*\r\n"},
        {"a drawn obround: one stroke of its round aperture",
         "%ADD10O,0.06X0.03*%\nD10*\nX100000Y100000D03*\nM02*\n",
         [] { ShapeOf(10).kind = kShapeObroundX; }, standard,
         "\r\n%LPD*%\r\nX0Y0D02*\r\nD10*\r\nX98500Y100000D02*\r\nG01*\r\nX101500Y100000D01*\r\n"
         "X0Y0D02*\r\nM02*\r\n"},
        {"a drawn cross: two strokes of its stroke aperture",
         "%ADD10C,0.06*%\n%ADD11C,0.01*%\nD10*\nX100000Y100000D03*\nM02*\n",
         [] {
             ShapeOf(10).kind = kShapeCross;
             // For a cross the y field holds the number of the D-code that draws its strokes, not
             // a height. D11, 0.01 inch round, is defined in the source for this purpose.
             ShapeOf(10).y = 11;
         },
         standard,
         "\r\n%LPD*%\r\nX0Y0D02*\r\nD11*\r\nX97500Y100000D02*\r\nG01*\r\nX102500Y100000D01*\r\n"
         "X100000Y97500D02*\r\nY102500D01*\r\nX0Y0D02*\r\nM02*\r\n"},
        {"a text block's polygon, and its flash in D-code order",
         "%ADD10C,0.01*%\n%ADD11C,0.02*%\nD10*\nX100000Y100000D03*\nM02*\n",
         AddTextBlockOfFlashAndSquare, standard,
         "\r\n%LPD*%\r\nX0Y0D02*\r\nG36*\r\nX0Y20000D02*\r\nG01*\r\nX10000Y20000D01*\r\n"
         "Y30000*\r\nX0*\r\nY20000*\r\nG37*\r\nD10*\r\nX100000Y100000D03*\r\nD11*\r\n"
         "X30000Y0D03*\r\nX0D02*\r\nM02*\r\n"},
    };
    for (const BODY_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives the case an empty job of its own, so apertures, layer flags and changed shapes do
        // not carry over into the next one.
        const JobScope fresh;
        ASSERT_TRUE(Import(std::string(kInchHead) +
                           (*c.source != 0 ? c.source : "%ADD10C,0.01*%\nM02*\n")));
        // The order matters: the import has to define the D-codes before the board step looks them
        // up, and both have to be done before the export.
        c.board();
        GERBER_FORMAT format = Default();
        c.options(format);
        const std::string text = Export(format);
        // A layer of polygons alone can come out without any %ADD, and Body would then return the
        // header as well. In that case the text is cut after the units statement instead.
        const bool apertures = text.find("%ADD") != std::string::npos;
        const std::string units = "%MOIN*%\r\n";
        EXPECT_EQ(apertures ? Body(text) : text.substr(text.find(units) + units.size()), c.body)
            << text;
    }
}

// Also guards the block structure, not just the picture: an expanded block would look the same
// when drawn but would give a different dump.
TEST_F(GerberWriterTest, StepAndRepeatBlocksReadBackAsTheSameBlocks) {
    struct Case {
        const char* source;
        GerberDialect dialect;
        const char* uses;
    };
    const Case cases[] = {
        {"%ADD10C,0.01*%\n%SRX3Y2I0.5J0.3*%\nD10*\nX100000Y100000D03*\n"
         "G01X200000Y100000D01*\n%SR*%\nX0Y0D03*\nM02*\n",
         kGerberExtended, "uses 7 6 0"},
        {kNestedBlocks, kGerberExtendedV2, "uses 4 0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const JobScope original;
        ASSERT_TRUE(Import(std::string(kInchHead) + c.source));
        // Taken as text while the first job is still current. The uses show the repeats: six pads
        // from the 3 x 2 block and one outside it make 7, and the one draw in the block makes 6.
        // The nested source gives 2 x 2 = 4.
        const std::string before = DumpJob(CurrentJob());
        EXPECT_NE(before.find(c.uses), std::string::npos) << before;
        GERBER_FORMAT format = Default();
        format.stepRepeatCodes = true;
        format.dialect = c.dialect;
        const std::string written = Export(format);
        // Opened after the export, since from here on CurrentJob is the empty job that receives
        // the written text.
        const JobScope fresh;
        ASSERT_TRUE(Import(written));
        EXPECT_EQ(DumpJob(CurrentJob()), before) << written;
    }
}

// Draws with a rectangle, an obround and a disc that have holes are read as
// the areas the apertures sweep without their holes, asking nothing; their
// flashes keep the holes. Written, the sweeps are regions, and the board
// reads back the same.
TEST_F(GerberWriterTest, DrawsWithHoledAperturesReadBackAsTheSameBoard) {
    ASSERT_TRUE(Import(Read(KV_TEST_DATA_DIR "/gerber/holed_apertures.gbr")));
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>());
    const std::string before = DumpJob(CurrentJob());
    EXPECT_NE(before.find("level 1: flashes 3 regions 3\n"), std::string::npos) << before;
    // The holes must still be part of the three shapes after the import, although the draws made
    // with them have become plain areas.
    for (const std::int32_t dcode : {11, 12, 13}) {
        const CUSTOM_SHAPE_DATA* custom = GetCustomShapeData(*BoardDCodes().GetDCodeShape(dcode));
        ASSERT_NE(custom, nullptr) << dcode;
        EXPECT_EQ(custom->summary, kSummaryMixed) << dcode;
    }
    GERBER_FORMAT format = Default();
    const std::string written = Export(format);
    // Region outlines contain D01, so the search starts at the first selection of D11. Finding
    // none from there on shows that the holed apertures are only flashed and that the regions were
    // written before them.
    const std::string flashes = written.substr(written.find("\r\nD11*"));
    EXPECT_EQ(flashes.find("D01"), std::string::npos) << written;
    const JobScope fresh;
    ASSERT_TRUE(Import(written));
    EXPECT_EQ(DumpJob(CurrentJob()), before) << written;
}

TEST_F(GerberWriterTest, ACrossWithoutARoundStrokeApertureStopsWithError116) {
    ASSERT_TRUE(Import(std::string(kInchHead) +
                       "%ADD10C,0.06*%\n%ADD11R,0.01X0.01*%\nD10*\nX0Y0D03*\nM02*\n"));
    ShapeOf(10).kind = kShapeCross;
    // D11 exists but is a rectangle, and D12 is not defined at all. Either one is refused as the
    // stroke of the cross.
    for (const std::int32_t stroke : {11, 12}) {
        ShapeOf(10).y = stroke;
        GERBER_FORMAT format = Default();
        TEXT_CHANNEL channel;
        // Cleared in each round, otherwise the 116 left by D11 would satisfy the check for D12.
        SetLastErrorNumber(kErrNone);
        EXPECT_THROW(GERBER_WRITER(CurrentJob(), format, channel).WriteGerberLayers({1}),
                     QXT_EXCEPTION);
        EXPECT_EQ(LastErrorNumber(), 116) << stroke;
    }
}

TEST_F(GerberWriterTest, TheHeaderTakesGbxHdrAddAndEachLayerShowsWhereItIsWritten) {
    ASSERT_TRUE(Import(std::string(kInchHead) + kOneFlash));
    // The control character 0x01 is expected to be dropped and 0x7F to be kept. The file's lines
    // go between the units statement and the aperture list.
    Write(kGerberHeaderAddition, "G04 added*\r\n\x01\x7F%TA.Extra*%\r\n");
    const std::filesystem::path saved = std::filesystem::current_path();
    // The added header is looked up in the current folder, so the export has to run from the
    // folder the file was written to. The setting belongs to the whole process and is put back
    // before the remaining checks.
    std::filesystem::current_path(root);
    // Not passed to anything, so it must be alive while Export runs for the layer text to be
    // recorded.
    PROGRESS_REPORTER reporter(RecordProgressText);
    RecordedProgressTexts().clear();
    GERBER_FORMAT format = Default();
    const std::string text = Export(format);
    // Copied before the list is cleared for the quiet run; the comparison comes after that run.
    const std::vector<std::string> shown = RecordedProgressTexts();
    // An automation caller's run writes the same file without progress text.
    RecordedProgressTexts().clear();
    format.quiet = true;
    EXPECT_EQ(Export(format), text);
    EXPECT_TRUE(RecordedProgressTexts().empty());
    std::filesystem::current_path(saved);
    EXPECT_NE(text.find("%MOIN*%\r\nG04 added*\r\n\x7F%TA.Extra*%\r\n%ADD10"), std::string::npos)
        << text;
    EXPECT_EQ(shown, std::vector<std::string>{"Writing to \"" + root +
                                              "/written.gbr\" (GERBER Extended) layer #1"});
}

TEST_F(GerberWriterTest, ARoutingPathIsLeftOutAfterWarning44NamingItsStart) {
    ASSERT_TRUE(Import(std::string(kInchHead) + kOneFlash));
    // The warning prints the position in display units. The path starts at 1000000, 2500000 units,
    // which is 0.1, 0.25 inch.
    SetDisplayUnits(kUnitsInch);
    AddRecordToRegion(OpenRegion({kUnselectedBank, 1, 1}, kRoutingPath, 0),
                      NewPathRecord({{1000000, 2500000}, {2000000, 2500000}}, 1));
    // Queued before the export that asks. Yes goes on without the path, and the body is the same
    // as for a job with the pad alone; No, further down, ends the export with
    // USER_CANCEL_EXCEPTION.
    Answer({kv::platform::BoxAnswer::Yes});
    GERBER_FORMAT format = Default();
    EXPECT_EQ(Body(Export(format)),
              "\r\n%LPD*%\r\nX0Y0D02*\r\nD10*\r\nX100000Y100000D03*\r\nX0Y0D02*\r\nM02*\r\n");
    const std::vector<std::string> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("There is a path in layer 1 at (0.1,0.25 inch).\n"), std::string::npos)
        << boxes[0];
    // Warnings already asked are recorded in the format, so the refusal is tried with a new one.
    GERBER_FORMAT refused = Default();
    Answer({kv::platform::BoxAnswer::No});
    EXPECT_THROW(Export(refused), USER_CANCEL_EXCEPTION);
}

TEST_F(GerberWriterTest, GroupKindsSortByValueWithBlocksLast) {
    struct Case {
        std::uint8_t a;
        std::uint8_t b;
        int order;
    };
    const Case cases[] = {
        {kFlash, kStraight, -1},      {kArc, kStraight, 1},       {kArc, kArc, 0},
        {kStepRepeat, kTextBlock, 1}, {kNoKind, kStepRepeat, -1}, {kStepRepeat, kStepRepeat, 0},
    };
    for (const Case& c : cases) {
        // The kinds are printed as int because a std::uint8_t would appear as a character.
        EXPECT_EQ(CompareGroupKinds(c.a, c.b), c.order) << int{c.a} << " " << int{c.b};
    }
}

// Layer 1's REGIONs in chain order.
std::vector<const REGION*> LayerOneRegions() {
    // Walks the levels of entry 1 in the unselected bank, then the REGIONs of each level; selected
    // elements are not visited. The pointers belong to the board and are good only while the job
    // stays as it is.
    std::vector<const REGION*> regions;
    for (const SUBLAYER* s = Board().banks[kUnselectedBank].entries[1].first; s != nullptr;
         s = s->next) {
        for (const REGION* r = s->chain; r != nullptr; r = r->next) {
            regions.push_back(r);
        }
    }
    return regions;
}

TEST_F(GerberWriterTest, TheApertureOfARegionSkipsPolygonsAndAsksOnceForBlanks) {
    ASSERT_TRUE(Import(std::string(kInchHead) +
                       "%ADD10C,0.01*%\n%ADD11C,0.02*%\nD10*\nX100000Y100000D03*\nD11*\n"
                       "X200000Y100000D03*\nM02*\n"));
    AddHoledSquare();
    std::set<int> asked;
    for (const REGION* r : LayerOneRegions()) {
        const DIX_DESC* record = ExportApertureOfRegion(*r, asked);
        // A polygon needs no aperture and gives null. For pads the address is compared, so the
        // result has to be the table's own record and not a copy.
        if (r->kind == kRegionKind) {
            EXPECT_EQ(record, nullptr);
        } else {
            EXPECT_EQ(record, &BoardDCodes().Record(r->dcode));
        }
    }
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_TRUE(asked.empty());

    // Both pads blanked: one question for the run, and neither is written.
    for (const std::int32_t number : {10, 11}) {
        // The real kind is saved in secondary before it is overwritten. Swapping the two lines
        // would lose it.
        ShapeOf(number).secondary = ShapeOf(number).kind;
        ShapeOf(number).kind = kShapeBlank;
    }
    // One answer for two blanked apertures: the question names D10 only, and its number, 24, is
    // kept in askedWarnings for the rest of the run.
    Answer({kv::platform::BoxAnswer::Yes});
    GERBER_FORMAT format = Default();
    const std::string written = Export(format);
    EXPECT_EQ(written.find("D03*"), std::string::npos) << written;
    const std::vector<std::string> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Blanked element D10 will be discarded"), std::string::npos)
        << boxes[0];
    EXPECT_EQ(format.askedWarnings, std::set<int>{24});

    // No ends the export with "Aborted".
    GERBER_FORMAT refused = Default();
    TEXT_CHANNEL channel;
    // Sets a different status text first, so that finding Aborted afterwards proves that the
    // refused export wrote it.
    WorkingStatusText("Writing");
    Answer({kv::platform::BoxAnswer::No});
    EXPECT_THROW(GERBER_WRITER(CurrentJob(), refused, channel).WriteGerberLayers({1}),
                 USER_CANCEL_EXCEPTION);
    EXPECT_EQ(platform.StatusText(), "Aborted");
    EXPECT_EQ(TakeBoxes().size(), 1u);
}

// Six decimals are the most the reader takes: a 1 nm job keeps every
// coordinate, a 0.1 microinch job rounds to whole microinches.
TEST_F(GerberWriterTest, TheDatabaseFormatCapsDecimalsAtSix) {
    // x is the place of the pad in database units, written its flash as text, and readBack the
    // place after a new import. The two places differ only where six decimals cannot hold the
    // value.
    struct Case {
        bool metric;
        int resolution;
        const char* statement;
        std::int32_t x;
        const char* written;
        std::int32_t readBack;
    };
    // In inches, factor 100 makes a unit one microinch and factor 1000 a tenth of it: 12345678 is
    // 1.2345678 inch, written as 1.234568 and read as 12345680. In millimetres the units are 10 nm
    // and 1 nm, so 1234567 at factor 100 gains a zero and becomes X12345670.
    const Case cases[] = {
        {false, 100, "%FSLAX46Y46*%", 1234567, "X1234567Y0D03*", 1234567},
        {true, 100, "%FSLAX56Y56*%", 1234567, "X12345670Y0D03*", 1234567},
        {true, 1000, "%FSLAX56Y56*%", 12345678, "X12345678Y0D03*", 12345678},
        {false, 1000, "%FSLAX46Y46*%", 12345678, "X1234568Y0D03*", 12345680},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement + std::string(c.metric ? " mm " : " inch ") +
                     std::to_string(c.resolution));
        const JobScope fresh;
        // Unit and factor are set before anything is added, because they decide what x means and
        // which format DatabaseGerberFormat returns.
        SetMetricDatabase(c.metric);
        SetResolutionFactor(c.resolution);
        // The new job has no apertures, so D10 is created here and gets its round shape two lines
        // further on.
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, BoardDCodes().GetOrAddDCodeIndex(10));
        AddFlashElement({c.x, 0});
        ShapeOf(10).kind = kShapeRound;
        GERBER_FORMAT format = DatabaseGerberFormat();
        format.layerName = false;
        const std::string written = Export(format);
        EXPECT_NE(written.find(c.statement), std::string::npos) << written;
        EXPECT_NE(written.find(c.written), std::string::npos) << written;
        const JobScope again;
        ASSERT_TRUE(Import(written));
        // The extent begins at the left edge of the pad, 5000 units before its centre. For the
        // rounded case that is 12345680 - 5000 = 12340680.
        EXPECT_NE(DumpJob(CurrentJob()).find(FormatString("extent %d", c.readBack - 5000)),
                  std::string::npos)
            << DumpJob(CurrentJob());
    }
}

TEST_F(GerberWriterTest, RefusalsComeBeforeAnyOutput) {
    ASSERT_TRUE(Import(std::string(kInchHead) + "%ADD10C,0.01*%\nD10*\nX0Y0D03*\nM02*\n"));
    struct Case {
        const char* name;
        GerberDialect dialect;
        CharacterCoding coding;
        bool refused;
    };
    const Case cases[] = {
        {"EIA for Extended", kGerberExtended, kCodingEia, true},
        {"EIA for V2", kGerberExtendedV2, kCodingEia, true},
        {"EBCDIC for V2", kGerberExtendedV2, kCodingEbcdic, true},
        {"EBCDIC for Extended", kGerberExtended, kCodingEbcdic, false},
        {"EIA for Basic", kBasicGerber, kCodingEia, false},
    };
    // Never opened: the checks below have to refuse before the writer needs the channel.
    TEXT_CHANNEL channel;
    for (const Case& c : cases) {
        SetLastErrorNumber(kErrNone);
        GERBER_FORMAT format = Default();
        format.dialect = c.dialect;
        format.coding = c.coding;
        EXPECT_EQ(GERBER_WRITER(CurrentJob(), format, channel).CheckCharacterCoding(), !c.refused)
            << c.name;
        // Only EIA is tied to an error number here. For EBCDIC in V2 the test asks for nothing
        // more than the refusal.
        if (c.refused && c.coding == kCodingEia) {
            EXPECT_EQ(LastErrorNumber(), 190) << c.name;
        }
    }
    GERBER_FORMAT format = Default();
    format.fillDCode = 77;
    // Caught by hand because the message is compared. FAIL covers the case in which nothing is
    // thrown.
    try {
        GERBER_WRITER(CurrentJob(), format, channel).WriteGerberLayers({1});
        FAIL();
    } catch (const QXT_EXCEPTION& e) {
        EXPECT_EQ(e.Text(), "Cannot fill polygons with D77. It is undefined");
    }
}

// Every D-code the body selects is defined: one without a shape (that of a
// draw before any aperture was selected) as the zero circle, and those of
// selected elements as those of the others.
TEST_F(GerberWriterTest, EveryApertureTheBodySelectsIsDefined) {
    ASSERT_TRUE(Import(std::string(kInchHead) + "X0Y0D02*\nX1000Y0D01*\nM02*\n"));
    GERBER_FORMAT format = Default();
    const std::string unshaped = Export(format);
    // Makes sure the draw was written at all; without it the check for undefined apertures would
    // pass on an empty body.
    EXPECT_NE(unshaped.find("D01*"), std::string::npos) << unshaped;
    EXPECT_EQ(UndefinedSelectedDCodes(unshaped), std::set<int>()) << unshaped;

    const JobScope job;
    ASSERT_TRUE(Import(std::string(kInchHead) +
                       "%ADD10C,0.01*%\n%ADD11R,0.02X0.01*%\nD10*\nX0Y0D03*\nD11*\nX1000Y0D03*\n"
                       "M02*\n"));
    // Selected elements have to be exported with the rest, and their apertures have to be counted
    // as used.
    SetAllSelected(true);
    const std::string selected = Export(format);
    EXPECT_NE(selected.find("%ADD10C,0.01*%\r\n%ADD11R,0.02X0.01*%"), std::string::npos)
        << selected;
    EXPECT_EQ(UndefinedSelectedDCodes(selected), std::set<int>()) << selected;
}

// A layer read from a folder other than the job's is named by its path;
// %LN names the file alone.
TEST_F(GerberWriterTest, TheLayerNameStatementNamesTheFileWithoutItsFolder) {
    ASSERT_TRUE(Import(std::string(kInchHead) + "%ADD10C,0.01*%\nD10*\nX0Y0D03*\nM02*\n"));
    WritableLayerDesc(1).name = root + "/boards/top copper.gtl";
    // Not Default, which turns the layer name off. The space in the file name is kept, and %LN
    // comes before %IPPOS.
    GERBER_FORMAT format;
    const std::string text = Export(format);
    EXPECT_NE(text.find("%LNtop copper.gtl*%\r\n%IPPOS*%"), std::string::npos) << text;
}

TEST_F(GerberWriterTest, LayerNamesAreEscapedAndFileNamesMadeSafe) {
    // The characters with a meaning in Gerber become a backslash, u and four hex digits: the star
    // is 002A, the comma 002C, the percent sign 0025 and the backslash 005C.
    EXPECT_EQ(EscapeGerberText("GND*1,%a\\b"), "GND\\u002A1\\u002C\\u0025a\\u005Cb");
    // A backslash that already begins such an escape is left alone, so escaping a text a second
    // time does not change it.
    EXPECT_EQ(EscapeGerberText("REF\\u002A\\u002A"), "REF\\u002A\\u002A");
    EXPECT_EQ(SafeLayerFileName("/boards/x/top.gtl", 3), "top.gtl");
    // Both kinds of slash separate folders. What remains here is two dots, which would name a
    // folder, so the name is made from the layer number, as it is for an empty name.
    EXPECT_EQ(SafeLayerFileName("C:\\cam\\..", 3), "layer3");
    EXPECT_EQ(SafeLayerFileName("", 7), "layer7");
}

} // namespace
} // namespace kv
