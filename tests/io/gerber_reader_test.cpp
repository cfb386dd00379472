#include "board/job.hpp"
#include "gerber_fixture.hpp"
#include "sample_skip.hpp"

#include <array>
#include <gtest/gtest.h>
#include <sstream>

namespace kv {

namespace {

using kv::platform::BoxAnswer;

// Millimetres, 3.4 with leading zeros omitted: X10000 is 1 mm.
const std::string kHead = "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,0.1*%\n%ADD11C,0.2*%\n";

bool HasText(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& text : texts) {
        if (text.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The factory import format: an isolated D01 is a zero-length draw, which
// becomes a flash; a flash repeating the last position with the same D-code
// is dropped; D-codes start at 10.
TEST_F(GerberReaderTest, FactoryDefaultsTurnZeroLengthDrawsIntoFlashesAndDropRepeats) {
    const COLLECTED got = Collect(kHead + "D10*\nX10000Y20000D02*\nD01*\n"
                                          "X30000Y0D02*\nX30000Y0D01*\n"
                                          "X50000Y0D03*\nX50000Y0D03*\nD11*\nX50000Y0D03*\n"
                                          "D05*\nM02*\n");
    EXPECT_TRUE(got.ok);
    ASSERT_EQ(got.flashes.size(), 4U);
    EXPECT_EQ(got.flashes[0].point, (lPOINT{Mm(1), Mm(2)}));
    EXPECT_EQ(got.flashes[1].point, (lPOINT{Mm(3), 0}));
    EXPECT_EQ(got.flashes[2].point, (lPOINT{Mm(5), 0}));
    EXPECT_EQ(got.flashes[2].dcode, 10U);
    EXPECT_EQ(got.flashes[3].dcode, 11U);
    EXPECT_TRUE(got.draws.empty());
    // D05 is no aperture while D-codes start at 10.
    EXPECT_EQ(LastErrorNumber(), 2);
}

// Comments have no effect, also when digits follow the G04 after a blank
// (which read as G040 and up).
TEST_F(GerberReaderTest, CommentsAreConsumedWithoutEffect) {
    std::vector<std::string> comments;
    SetGerberCommentHandler([&comments](std::string_view text) { comments.emplace_back(text); });
    const COLLECTED got =
        Collect(kHead + "G04 73e50abd,10*\nG04*\nD10*\nG04 X5Y5D03*\nX0Y0D03*\nM02*\n");
    EXPECT_TRUE(got.ok);
    ASSERT_EQ(got.flashes.size(), 1U);
    EXPECT_EQ(got.flashes[0].point, (lPOINT{0, 0}));
    EXPECT_EQ(LastErrorNumber(), 0);
    EXPECT_EQ(comments.size(), 3U);
}

// Block ends taken from the file: new lines when it holds no asterisk.
TEST_F(GerberReaderTest, BlockEndsFromTheFileFollowItsAsterisks) {
    Format().endOfBlock = 2;
    for (const char* end : {"*\n", "\n", "\r\n"}) {
        std::string text;
        for (const char* block : {"D10", "X0Y0D02", "X10000Y0D01", "X10000Y10000D01", "M02"}) {
            text += std::string(block) + end;
        }
        const COLLECTED got = Collect(text);
        EXPECT_TRUE(got.ok) << end;
        EXPECT_EQ(got.draws.size(), 2U) << end;
    }
}

TEST_F(GerberReaderTest, ACoordinateBeforeAnyDCommandIsAMoveAfterWarning54) {
    SetMessageLevel(1);
    const COLLECTED got = Collect(kHead + "D10*\nX100Y200*\nX300Y200D01*\nX0Y0*\nM02*\n");
    const std::vector<std::string> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_NE(boxes[0].find("Coordinate block without a D command:\nX100Y200*\n\nD2 will be "
                            "assumed"),
              std::string::npos)
        << boxes[0];
    ASSERT_EQ(got.draws.size(), 2U);
    EXPECT_EQ(got.draws[0].start, (lPOINT{10000, 20000}));
    EXPECT_EQ(got.draws[1].end, (lPOINT{0, 0}));
}

// With the D2 rule a new aperture forgets the D operation; without it the
// last one goes on.
TEST_F(GerberReaderTest, TheD2RuleDecidesWhatABlockAfterAnApertureSelectionDoes) {
    const std::string text = kHead + "D10*\nX0Y0D02*\nX10000D01*\nD11*\nX20000Y0*\nM02*\n";
    const COLLECTED withRule = Collect(text);
    EXPECT_EQ(withRule.draws.size(), 1U);
    Format().missingDAfterDCode = 0;
    const COLLECTED without = Collect(text);
    EXPECT_EQ(without.draws.size(), 2U);
}

TEST_F(GerberReaderTest, ModalFlashAsksWarning7AndYesMakesD03Modal) {
    SetMessageLevel(1);
    const std::string text = kHead + "D10*\nX0Y0D03*\nX10000Y0*\nX20000Y0*\nM02*\n";
    Answer({BoxAnswer::No});
    EXPECT_EQ(Collect(text).flashes.size(), 1U);
    EXPECT_TRUE(HasText(TakeBoxes(), "Following a flash, a block without a D command"));
    Answer({BoxAnswer::Yes});
    EXPECT_EQ(Collect(text).flashes.size(), 3U);
    EXPECT_EQ(TakeBoxes().size(), 1U);
    EXPECT_NE(Format().flags & kImportD03Modal, 0U);
}

struct NUMBER_CASE {
    const char* head;
    const char* coordinates;
    lPOINT want;
};

// Numbers in every zero mode, with and without decimal points, absolute and
// incremental.
TEST_F(GerberReaderTest, CoordinateNumbersFollowTheFormat) {
    const NUMBER_CASE cases[] = {
        // Trailing zeros omitted, 2.4 inch: X00125 is 0.125 inch, X0125 1.25.
        {"%FSTAX24Y24*%%MOIN*%", "X00125Y0125D03*", {3175000, 31750000}},
        // Leading zeros omitted: X1250 is 0.125 inch.
        {"%FSLAX24Y24*%%MOIN*%", "X1250Y1250D03*", {3175000, 3175000}},
        // Lower case, blanks and line ends between fields change nothing.
        {"%FSLAX24Y24*%%MOIN*%", "x1250\r\ny1250 d03*", {3175000, 3175000}},
        // Signs, and numbers and codes broken by a line end.
        {"%FSLAX24Y24*%%MOIN*%", "X+1250Y-1250D03*", {3175000, -3175000}},
        {"%FSLAX24Y24*%%MOIN*%", "X12\r\n50Y-\n1250D0\n3*", {3175000, -3175000}},
        // More digits than the format: the question's default keeps them.
        {"%FSLAX24Y24*%%MOIN*%", "X0001250Y1250D03*", {3175000, 3175000}},
        // A decimal point counts in file units whatever the zeros.
        {"%FSTAX24Y24*%%MOMM*%", "X12.5Y-0.5D03*", {Mm(12.5), Mm(-0.5)}},
        {"%FSLAX24Y24*%%MOMM*%", "X12.5Y-0.5D03*", {Mm(12.5), Mm(-0.5)}},
        // Absolute: a missing coordinate keeps its value.
        {"%FSLAX33Y33*%%MOMM*%", "X10Y5D02*X20D03*", {20000, 5000}},
        // Incremental: each value adds to the last point.
        {"%FSLIX33Y33*%%MOMM*%", "X10Y5D02*X10D03*", {20000, 5000}},
    };
    for (const NUMBER_CASE& c : cases) {
        SCOPED_TRACE(std::string(c.head) + c.coordinates);
        const COLLECTED got =
            Collect(std::string(c.head) + "%ADD10C,0.1*%D10*" + c.coordinates + "M02*");
        ASSERT_EQ(got.flashes.size(), 1U);
        EXPECT_EQ(got.flashes[0].point, c.want);
    }
}

TEST_F(GerberReaderTest, ACoordinateBeyondOneMetreEndsTheFileWithError4) {
    SetMessageLevel(1);
    const COLLECTED got = Collect(kHead + "D10*\nX2000.0Y0D03*\nX0Y0D03*\nM02*\n");
    EXPECT_FALSE(got.ok);
    EXPECT_TRUE(got.flashes.empty());
    const std::vector<std::string> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_NE(boxes[0].find("collect.gbr'\nCoordinate exceeds largest allowed value (1 meter)"),
              std::string::npos)
        << boxes[0];
    EXPECT_NE(boxes[0].find("3.4, Leading zeros suppressed, Absolute, Metric"), std::string::npos);
}

TEST_F(GerberReaderTest, SingleQuadrantArcsTakeTheirSignsFromTheDirection) {
    // Clockwise quarter from (0, 1) to (1, 0) with unsigned I0 J1.
    const COLLECTED got =
        Collect(kHead + "D10*\nG74*\nX0Y10000D02*\nG02X10000Y0I0J10000D01*\nM02*\n");
    ASSERT_EQ(got.arcs.size(), 1U);
    EXPECT_EQ(got.arcs[0].centre, (lPOINT{0, 0}));
    EXPECT_EQ(got.arcs[0].radius, Mm(1));
    EXPECT_TRUE(got.draws.empty());
}

TEST_F(GerberReaderTest, AMultiQuadrantArcBackToItsStartIsAFullCircle) {
    const COLLECTED got =
        Collect(kHead + "D10*\nG75*\nX10000Y0D02*\nG03X10000Y0I-10000J0D01*\nM02*\n");
    ASSERT_EQ(got.arcs.size(), 1U);
    EXPECT_EQ(got.arcs[0].mask, kFullCircleMask | kTwinMaskBit);
    EXPECT_EQ(got.arcs[0].centre, (lPOINT{0, 0}));
}

// Ends a step apart at different radii: the long way round is a full
// circle, the short way a short arc.
TEST_F(GerberReaderTest, AnArcWhoseEndsAreAStepApartIsAFullCircleTheLongWayRound) {
    const COLLECTED longWay =
        Collect(kHead + "D10*\nG75*\nX10000Y0D02*\nG03X10001Y-1I-10000J0D01*\nM02*\n");
    ASSERT_EQ(longWay.arcs.size(), 1U);
    EXPECT_EQ(longWay.arcs[0].mask & kFullCircleMask, kFullCircleMask);
    const COLLECTED shortWay =
        Collect(kHead + "D10*\nG75*\nX10000Y0D02*\nG03X10001Y1I-10000J0D01*\nM02*\n");
    ASSERT_EQ(shortWay.arcs.size(), 1U);
    EXPECT_NE(shortWay.arcs[0].mask & kFullCircleMask, kFullCircleMask);
}

// The end lies 0.05 mm off the circle: the factory format keeps the centre,
// ends the arc on the circle and joins it to the true end by a draw.
TEST_F(GerberReaderTest, AnInexactArcKeepsItsCentreAndGetsAJoiningDraw) {
    const COLLECTED got =
        Collect(kHead + "D10*\nG75*\nX10000Y0D02*\nG03X0Y10500I-10000J0D01*\nM02*\n");
    ASSERT_EQ(got.arcs.size(), 1U);
    EXPECT_EQ(got.arcs[0].centre, (lPOINT{0, 0}));
    ASSERT_EQ(got.draws.size(), 1U);
    EXPECT_EQ(got.draws[0].end, (lPOINT{0, Mm(1.05)}));
    EXPECT_EQ(got.draws[0].start, (lPOINT{0, Mm(1)}));
}

// A D02 inside G36 closes the contour and the next D01 starts another; arcs
// are edges of the region, not elements of their own.
TEST_F(GerberReaderTest, ContoursBecomeRegionsAndAMoveStartsANewOne) {
    const COLLECTED got =
        Collect(kHead + "D10*\nG36*\nX0Y0D02*\nG01X10000D01*\nY10000D01*\nX0D01*\n"
                        "X20000Y0D02*\nX30000D01*\nG75*G03X30000Y10000I0J5000D01*\n"
                        "G01X20000Y0D01*\nG37*\nX0Y0D03*\nM02*\n");
    EXPECT_EQ(got.regions, 2);
    EXPECT_TRUE(got.draws.empty());
    EXPECT_TRUE(got.arcs.empty());
    EXPECT_EQ(got.flashes.size(), 1U);
}

// A D02 where an unclosed contour stands asks warning 69; Yes ignores it.
// One at the start of a closed contour asks nothing.
TEST_F(GerberReaderTest, AMoveThatStaysInAnOpenContourAsksWarning69) {
    SetMessageLevel(1);
    Answer({BoxAnswer::Yes});
    const COLLECTED got =
        Collect(kHead + "D10*\nG36*\nX0Y0D02*\nG01X10000D01*\nD02*\nY10000D01*\nX0Y0D01*\n"
                        "D02*\nG37*\nM02*\n");
    EXPECT_EQ(got.regions, 1);
    const std::vector<std::string> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_NE(boxes[0].find("D02 encountered inside a polygon description"), std::string::npos);
}

// D9 with a width and a height is a filled box; without them only a move.
TEST_F(GerberReaderTest, D9WithWidthAndHeightIsARectangleRegion) {
    const COLLECTED got =
        Collect(kHead + "D10*\nD9X10000Y0U1V2*\nD9X10000Y0U0V2*\nD01X20000Y0*\nM02*\n");
    EXPECT_EQ(got.regions, 1);
    ASSERT_EQ(got.draws.size(), 1U);
    EXPECT_EQ(got.draws[0].start, (lPOINT{Mm(1), 0}));
}

TEST_F(GerberReaderTest, EndOfImageDecidesWhetherDataAfterM02IsRead) {
    const std::string text = kHead + "D10*\nX0Y0D03*\nM02*\nX10000Y0D03*\nM02*\n";
    for (const bool stop : {true, false}) {
        const ImportRequest request{
            .path = "m02.gbr", .bytes = std::make_shared<const FILE_BYTES>(text), .quiet = true};
        int flashes = 0;
        ResetImportSink();
        SetImportCollectorMode(ImportCollectorMode::kCollector,
                               [&flashes](std::uint8_t kind, IMPORT_ITEM&, std::uint32_t) {
                                   flashes += kind == kImportFlash ? 1 : 0;
                               });
        EXPECT_TRUE(LoadGerberFile(request, [stop] { return stop; }));
        EXPECT_EQ(flashes, stop ? 1 : 2);
    }
    SetImportCollectorMode(ImportCollectorMode::kDatabase);
}

struct BLOCK_ERROR_CASE {
    const char* block;
    const char* text;
};

TEST_F(GerberReaderTest, BlockErrorsNameTheBlockAndAskToGoOn) {
    const BLOCK_ERROR_CASE cases[] = {
        {"G99*", "Error 1:\nInvalid G code:\nG99"},
        {"D123456*", "Error 2:\nInvalid D code:\nD123456"},
        {"X10Q5D03*", "Error 45:\nSyntax error:\nX10Q"},
        {"M99*", "Error 143:\nUnknown M code: M99"},
    };
    SetMessageLevel(1);
    for (const BLOCK_ERROR_CASE& c : cases) {
        SCOPED_TRACE(c.block);
        TakeBoxes();
        const COLLECTED goOn = Collect(kHead + "D10*\n" + c.block + "\nX0Y0D03*\nM02*\n");
        EXPECT_TRUE(goOn.ok);
        EXPECT_EQ(goOn.flashes.size(), 1U);
        const std::vector<std::string> boxes = TakeBoxes();
        ASSERT_EQ(boxes.size(), 1U);
        EXPECT_NE(boxes[0].find("Block 6: " + std::string(c.text)), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find("Previous block: D10*"), std::string::npos) << boxes[0];
        Answer({BoxAnswer::No});
        const COLLECTED stopped = Collect(kHead + "D10*\n" + c.block + "\nX0Y0D03*\nM02*\n");
        EXPECT_FALSE(stopped.ok);
        EXPECT_TRUE(stopped.flashes.empty());
    }
    TakeBoxes();
    Collect("G99*\n" + kHead + "D10*\nX0Y0D03*\nM02*\n");
    const std::vector<std::string> first = TakeBoxes();
    ASSERT_EQ(first.size(), 1U);
    EXPECT_NE(first[0].find("\nPrevious block: .\n"), std::string::npos)
        << "none before the first: " << first[0];
}

// The box of layer 1 as the dump gives it.
std::array<double, 4> LayerExtent() {
    const std::string dump = DumpJob(CurrentJob());
    std::istringstream fields(dump.substr(dump.find("extent ") + 7));
    std::array<double, 4> box{};
    for (double& v : box) {
        fields >> v;
    }
    return box;
}

TEST_F(GerberReaderTest, InchAndMetricJobsReadTheSameGeometry) {
    const std::string text = "%FSLAX25Y25*%\n%MOIN*%\n%ADD10C,0.01*%\n%ADD11R,0.05X0.02*%\n"
                             "D10*\nX0Y0D02*\nX100000Y50000D01*\nG75*G03X0Y150000I-50000J50000D01*"
                             "\nD11*\nX-30000Y-20000D03*\nM02*\n";
    std::array<double, 4> metric{};
    {
        const JobScope fresh;
        ASSERT_TRUE(Import(text));
        metric = LayerExtent();
    }
    SetMetricDatabase(false);
    SetResolutionFactor(100);
    std::array<double, 4> inch{};
    {
        const JobScope fresh;
        ASSERT_TRUE(Import(text));
        inch = LayerExtent();
    }
    for (std::size_t k = 0; k < 4; ++k) {
        // 1 microinch is 25.4 nm.
        EXPECT_NEAR(metric[k], inch[k] * 25.4, 26) << k;
    }
    EXPECT_NEAR(inch[0], -300000 - 25000, 1);
}

// A real sample: the draws of an undefined aperture ask warning 82 once.
TEST_F(GerberReaderTest, AnUndefinedApertureOfTheSampleAsksWarning82) {
    KV_SKIP_WITHOUT_SAMPLES();
    SetMessageLevel(1);
    EXPECT_TRUE(OpenAnyFile(CurrentJob(), {.path = SampleBoardPath("test_syntax_error.gbr")}));
    const std::vector<std::string> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0], "---WARNING---\nD Code D99 is used in this file but shape is undefined\n"
                        "Continue?");
    EXPECT_NE(DumpJob(CurrentJob()).find("D99: flashes 0 draws 8 arcs 0"), std::string::npos)
        << DumpJob(CurrentJob());
}

} // namespace

} // namespace kv
