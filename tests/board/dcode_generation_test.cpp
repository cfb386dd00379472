/*
 * Exercises the lookup that turns a wanted shape into a D-code index, either by finding a record
 * that suits the search mode or by shaping a free one. BoardTest supplies the current job's table
 * through dcodes(); Define seeds it and NumberOf turns an answered index back into a number.
 * Searches leave records and lastGenerated behind, so later calls in a test depend on earlier
 * ones. The remaining tests cover the texts that describe a shape, the way back from such a text,
 * and pen widths.
 */
#include "board/dcodes/dcode_descriptions.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/dcode_texts.hpp"
#include "board_fixture.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"

namespace kv {

namespace {

class DCodeGenerationTest : public BoardTest {
protected:
    // Overwrites whatever record already has this number. The default single flash makes the
    // record count as used, so the modes that reshape unused D-codes pass it by; give 0 to offer
    // it to them.
    std::uint32_t Define(std::int32_t number, const DC_SHAPE& shape, std::uint32_t flashes = 1) {
        DIX_DESC* record = dcodes().GetOrAddDCode(number);
        record->shape = shape;
        record->flashCount = flashes;
        return dcodes().GetDCodeIndex(number);
    }

    std::uint32_t NumberOf(std::uint32_t index) { return dcodes().Record(index).number; }
};

TEST_F(DCodeGenerationTest, EqualShapesReuseTheirDCode) {
    const DC_SHAPE shape = MakeShape(kShapeRound, 100, 0);
    const std::uint32_t first =
        FindOrCreateDCodeForShape(BoardDCodes(), shape, kGenEqualAnyFree, 20, 0);
    ASSERT_NE(first, kNoDCode);
    EXPECT_EQ(NumberOf(first), 20u);
    EXPECT_EQ(FindOrCreateDCodeForShape(BoardDCodes(), shape, kGenEqualAnyFree, 20, 0), first);
    EXPECT_EQ(dcodes().generatedCount, 1);
    EXPECT_EQ(dcodes().lastGenerated, first);
    EXPECT_NE(dcodes().Record(first).marks & kDCodeGeneratedMark, 0u);

    // A record with a transcodeLink no longer serves as a match, even with an equal shape. D20 is
    // taken, so the same request makes D21.
    dcodes().Record(first).transcodeLink = 1;
    const std::uint32_t other =
        FindOrCreateDCodeForShape(BoardDCodes(), shape, kGenEqualAnyFree, 20, 0);
    EXPECT_EQ(NumberOf(other), 21u);
}

TEST_F(DCodeGenerationTest, GeneratesIntoTheTableItIsGiven) {
    Job other;
    DCODE_TABLE& table = *other.board.dcodes;
    const std::int32_t currentCount = dcodes().Count();
    const std::uint32_t index =
        FindOrCreateDCodeForShape(table, MakeShape(kShapeRound, 100, 0), kGenEqualAnyFree, 20, 0);
    ASSERT_NE(index, kNoDCode);
    EXPECT_EQ(table.Record(index).number, 20u);
    EXPECT_EQ(table.lastGenerated, index);
    EXPECT_EQ(dcodes().Count(), currentCount);
    EXPECT_EQ(dcodes().FindDCode(20), nullptr);
}

TEST_F(DCodeGenerationTest, SearchesByMode) {
    Define(11, MakeShape(kShapeRound, 90, 0));
    Define(12, MakeShape(kShapeRound, 95, 0));
    Define(13, MakeShape(kShapeRound, 110, 0));
    Define(14, MakeShape(kShapeRect, 10, 20));
    const DC_SHAPE c100 = MakeShape(kShapeRound, 100, 0);
    // 95 is the largest round not above 100: 110 is excluded for being larger and 90 is further
    // away.
    EXPECT_EQ(NumberOf(FindOrCreateDCodeForShape(BoardDCodes(), c100, kGenClosestNotLarger, 10, 0)),
              12u);
    // Sizes do not count in this mode. From D12 upward the first round is D12, and the 50 by 50
    // request below gets D14 although that is 10 by 20.
    EXPECT_EQ(NumberOf(FindOrCreateDCodeForShape(BoardDCodes(), c100, kGenKindFromStart, 12, 0)),
              12u);
    EXPECT_EQ(NumberOf(FindOrCreateDCodeForShape(BoardDCodes(), MakeShape(kShapeRect, 50, 50),
                                                 kGenKindFromStart, 10, 0)),
              14u);
    EXPECT_EQ(NumberOf(FindOrCreateDCodeForShape(BoardDCodes(), c100, kGenClosestWithin, 10, 5)),
              12u);
    dcodes().DeleteDCodeRecord(*dcodes().FindDCode(12));
    EXPECT_EQ(FindOrCreateDCodeForShape(BoardDCodes(), c100, kGenClosestWithin, 10, 5), kNoDCode);
    EXPECT_EQ(dcodes().lastGenerated, kNoDCode);
    // With D12 gone, 90 and 110 both lie 10 away, which a limit of 5 rejects and a limit of 10
    // accepts, as the limit is inclusive. The tie goes to D13, not D11.
    EXPECT_EQ(NumberOf(FindOrCreateDCodeForShape(BoardDCodes(), c100, kGenClosestWithin, 10, 10)),
              13u);
    EXPECT_EQ(FindOrCreateDCodeForShape(BoardDCodes(), c100, kGenNone, 10, 0), kNoDCode);
    EXPECT_EQ(FindOrCreateDCodeForShape(BoardDCodes(), c100, 10, 10, 0), kNoDCode);
}

TEST_F(DCodeGenerationTest, AnUnusedDCodeIsReshaped) {
    const DC_SHAPE c100 = MakeShape(kShapeRound, 100, 0);
    // The table starts with an empty D10 that has no uses, and the next call reshapes it in place
    // instead of adding a record.
    ASSERT_FALSE(dcodes().FindDCode(10)->IsUsed());
    EXPECT_EQ(NumberOf(FindOrCreateDCodeForShape(BoardDCodes(), c100, kGenEqualAnyUnused, 10, 0)),
              10u);
    EXPECT_EQ(dcodes().FindDCode(10)->shape.x, 100);
    Define(10, MakeShape(kShapeRound, 100, 0));
    Define(11, MakeShape(kShapeRound, 50, 0), 0);
    EXPECT_EQ(NumberOf(FindOrCreateDCodeForShape(BoardDCodes(), MakeShape(kShapeRound, 70, 0),
                                                 kGenEqualFromStartUnused, 10, 0)),
              11u);
    // D11 still has no uses, but this mode takes an undefined number rather than an unused record,
    // so 80 goes to D12.
    EXPECT_EQ(NumberOf(FindOrCreateDCodeForShape(BoardDCodes(), MakeShape(kShapeRound, 80, 0),
                                                 kGenEqualFromStartFree, 10, 0)),
              12u);
}

TEST_F(DCodeGenerationTest, FailuresAreReportedOrThrown) {
    std::uint32_t index = 0;
    const DC_SHAPE shape = MakeShape(kShapeRound, 100, 0);
    // The table holds no round yet, so the search for a close match fails. The final argument
    // chooses whether that failure stays quiet (true) or is reported as an error (false).
    EXPECT_FALSE(FindOrCreateDCode(BoardDCodes(), index, shape, kGenClosestWithin, 10, true));
    EXPECT_EQ(TakeErrorCount(), 0);
    EXPECT_FALSE(FindOrCreateDCode(BoardDCodes(), index, shape, kGenClosestWithin, 10, false));
    EXPECT_EQ(LastErrorNumber(), kErrCannotProcessShape);
    EXPECT_THROW(ProcessShapeDCode(BoardDCodes(), shape, 100000, nullptr), QXT_EXCEPTION);

    EXPECT_TRUE(SetPolygonDCodeForWidth(BoardDCodes(), 50, 2, 30));
    EXPECT_EQ(NumberOf(dcodes().polygonDCodes[1]), 50u);
    // D50 already went to slot 1, so the filled polygon gets the next number and is remembered in
    // slot 0.
    EXPECT_EQ(NumberOf(GetFilledPolygonDCode(BoardDCodes(), 50)), 51u);
    EXPECT_EQ(NumberOf(dcodes().polygonDCodes[0]), 51u);
    EXPECT_TRUE(
        SetCurrentDCodeFromShape(BoardDCodes(), kGenEqualAnyFree, MakeShape(kShapeSquare, 40, 0)));
    EXPECT_EQ(dcodes().currentNumber, 1000u);
}

TEST_F(DCodeGenerationTest, ShapeTexts) {
    DC_SHAPE holed = MakeShape(kShapeRound, 100, 40);
    EXPECT_EQ(DescribeDCode(holed),
              "C " + FormatLengthCompact(100) + " Hole=" + FormatLengthCompact(40));
    const DC_SHAPE rect = MakeShape(kShapeRect, 300, 200);
    const std::string extent = FormatPointInUnits(300, 200, " ", false);
    EXPECT_EQ(DescribeDCode(rect), "R " + extent);
    const DC_SHAPE turned = MakeShape(kShapeRect, 300, 200, 45);
    // Two spaces precede the angle: one separates it from the extent and one comes from
    // RotationText, which starts a turned angle with a space but writes a plain 0 without it. The
    // two escaped bytes are the degree sign in UTF-8.
    EXPECT_EQ(DescribeDCode(turned), "R " + extent + "  45\xC2\xB0");
    EXPECT_EQ(RotationText(turned), " 45\xC2\xB0");
    EXPECT_EQ(RotationText(rect), "0\xC2\xB0");
    EXPECT_EQ(RotationText(MakeShape(kShapeRect, 3, 2, 12.5)), " 12.5\xC2\xB0");
    // For a cross y is a D-code number, so 12 reads as D12. For a polygon x is the ID, and a y of
    // 1 reads as POEX.
    EXPECT_EQ(DescribeDCode(MakeShape(kShapeCross, 100, 12)), "Y (D12)");
    EXPECT_EQ(DescribeDCode(MakeShape(kShapePolygon, 7, 1)), "F ID=7 POEX");

    const std::string fixed = FormatShapeFixedColumns(holed);
    ASSERT_GE(fixed.size(), 9u);
    EXPECT_EQ(fixed[0], 'C');
    EXPECT_EQ(fixed[7], ' ');
    EXPECT_EQ(fixed.substr(8, FormatLengthCompact(40).size()), FormatLengthCompact(40));
    EXPECT_EQ(FormatShapeColumns(MakeShape(kShapeBlank, 1, 1)), "B");
    EXPECT_EQ(FormatShapeColumns(MakeShape(kShapePolygon, 7, 3)), "F 7");
    EXPECT_EQ(FormatShapeColumns(MakeShape(kShapeTarget, 100, 6)).back(), '6');
    EXPECT_EQ(DescribeShapeShort(MakeShape(kShapeCross, 100, 12)),
              "Y " + FormatLengthCompact(100) + " D12");
}

TEST_F(DCodeGenerationTest, DCodeForShapeRoundsACopyToTheGrid) {
    const DC_SHAPE c103 = MakeShape(kShapeRound, 103, 0);
    // The step is 10, so 103 is looked up as 100. Below, 98 rounds up to the same 100 and finds
    // the record made here.
    const std::uint32_t index =
        DCodeForShape(BoardDCodes(), c103, kGenEqualAnyFree, 10, 0, 10, true);
    ASSERT_NE(index, kNoDCode);
    EXPECT_EQ(dcodes().Record(index).shape.x, 100);
    EXPECT_EQ(DCodeForShape(BoardDCodes(), MakeShape(kShapeRound, 98, 0), kGenEqualAnyFree, 10, 0,
                            10, true),
              index);
    // 57 becomes 60, which no record has, but a search by kind is content with the existing round
    // of 100.
    const std::uint32_t kind = DCodeForShape(BoardDCodes(), MakeShape(kShapeRound, 57, 0),
                                             kGenKindFromStart, 10, 0, 10, true);
    EXPECT_EQ(kind, index);

    // A copy that rounding makes invalid answers the last result unsearched.
    const std::int32_t count = dcodes().Count();
    const DC_SHAPE huge = MakeShape(kShapeRound, kMaxCoordinate, 0);
    EXPECT_EQ(DCodeForShape(BoardDCodes(), huge, kGenEqualAnyFree, 10, 0, 7, true), index);
    EXPECT_EQ(dcodes().Count(), count);

    EXPECT_EQ(DCodeForShape(BoardDCodes(), c103, kGenNone, 10, 0, 0, true), kNoDCode);
    EXPECT_EQ(TakeErrorCount(), 0);
    EXPECT_EQ(DCodeForShape(BoardDCodes(), c103, kGenNone, 10, 0, 0, false), kNoDCode);
    EXPECT_EQ(TakeErrorCount(), 1);
    EXPECT_EQ(LastErrorNumber(), kErrCannotProcessShape);
}

TEST_F(DCodeGenerationTest, RoundDCodesComeFromTheirDescription) {
    // Lengths go through their display text here.
    struct MIL_DISPLAY {
        std::int8_t code = kUnitsMil;
        MIL_DISPLAY() {
            // The address of a member is handed over here, so the object has to live until its
            // destructor binds nullptr again.
            BindDisplayUnits(&code);
            SetDisplayUnits(kUnitsMil);
        }
        // Runs on the early return of a failed ASSERT too, so the mil setting does not leak into
        // later tests.
        ~MIL_DISPLAY() {
            BindDisplayUnits(nullptr);
            SetDisplayUnits(kUnitsInch);
        }
    } const mils;
    const std::int32_t count = dcodes().Count();
    const std::uint32_t index = GetRoundDCode(250, 0);
    ASSERT_NE(index, kNoDCode);
    const DC_SHAPE& shape = dcodes().Record(index).shape;
    EXPECT_EQ(shape.kind, kShapeRound);
    EXPECT_EQ(shape.x, 250);
    EXPECT_EQ(shape.y, 0);
    EXPECT_EQ(GetRoundDCode(250, 0), index);
    EXPECT_EQ(dcodes().Record(GetRoundDCode(248, 10)).shape.x, 250);
    EXPECT_EQ(dcodes().Count(), count + 1);

    // Diam and Hole fill x and y for a rectangle as well, so its second side is written as a hole
    // of 40.
    const std::uint32_t rect = DCodeFromDescription(
        "R, Diam=" + FormatLengthCompact(100) + ", Hole=" + FormatLengthCompact(40), 0);
    ASSERT_NE(rect, kNoDCode);
    EXPECT_EQ(dcodes().Record(rect).shape.kind, kShapeRect);
    EXPECT_EQ(dcodes().Record(rect).shape.y, 40);
    for (const char* bad : {"", "Z, Diam=1", "C, Size=1", "C, Diam=x", "CC"}) {
        EXPECT_EQ(DCodeFromDescription(bad, 0), kNoDCode) << bad;
    }
}

// Whatever units earlier tests of the program left, the fixture starts in the
// program's default ones, so the description text holds the diameter.
TEST_F(DCodeGenerationTest, ARoundDCodeNeedsNoUnitsSetByItsTest) {
    const std::uint32_t index = GetRoundDCode(250000, 0);
    ASSERT_NE(index, kNoDCode);
    EXPECT_EQ(dcodes().Record(index).shape.kind, kShapeRound);
    EXPECT_EQ(dcodes().Record(index).shape.x, 250000);
}

TEST_F(DCodeGenerationTest, APenKeepsItsDCodeWhileTheShapeFits) {
    ASSERT_TRUE(dcodes().SetDCodeShape(20, MakeShape(kShapeRound, 300, 0)));
    const std::uint32_t d20 = dcodes().GetDCodeIndex(20);
    ASSERT_TRUE(dcodes().SetDCodeShape(21, MakeShape(kShapeSquare, 300, 0)));
    const std::uint32_t d21 = dcodes().GetDCodeIndex(21);
    // A pen keeps its current D-code when that is round and has the width left after rounding to
    // the step of 100.
    EXPECT_EQ(PenWidthDCode(dcodes(), d20, 290, 100), d20) << "290 rounds to 300";
    // D21 has the right size but is square, so a round D-code is answered instead.
    const std::uint32_t square = PenWidthDCode(dcodes(), d21, 300, 100);
    EXPECT_NE(square, d21);
    EXPECT_EQ(dcodes().Record(square).shape.kind, kShapeRound);
    const std::uint32_t wider = PenWidthDCode(dcodes(), d20, 420, 100);
    EXPECT_EQ(dcodes().Record(wider).shape.x, 400);
    // 0 rounds to 0 and is then raised to 1. The minimum has to come after the rounding, because 1
    // on a step of 100 would fall back to 0.
    EXPECT_EQ(dcodes().Record(PenWidthDCode(dcodes(), kNoDCode, 0, 100)).shape.x, 1)
        << "a pen is never narrower than 1";
}

} // namespace

} // namespace kv
