/*
 * Reads small Gerber files in which a comment or parameter block carries a KQZenv record for D12,
 * then checks what the D-code table holds. Each case body goes between a common head and tail and
 * is imported as top.gbr; D12's shape, its mark and the last error number are compared afterwards.
 * The table and the error number outlive an import, so each pass resets both first.
 */
#include "board/dcodes/dcode_table.hpp"
#include "board/store/board_database.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "gerber_fixture.hpp"
#include "io/gerber/read/gerber_parameters.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kv {
namespace {

const std::string kRecordHead = "%FSLAX24Y24*%\n%MOIN*%\n";
// Selects D12 and flashes it once, so D12 is in use even in the cases that have no AD.
const std::string kRecordTail = "D12*\nX0Y0D03*\nM02*\n";

// Inches in the 1 nm job.
constexpr std::int32_t RecordInches(double inches) {
    // Adding 0.5 before the cast rounds to the nearest unit, which suits only lengths of zero or
    // more: 0.05 gives 1270000.
    return static_cast<std::int32_t>(inches * 25400000 + 0.5);
}

struct EMBEDDED_RECORD_CASE {
    const char* name;
    const char* body;
    // D12 after the read (a thermal keeps its cut width in Y); x -1: any
    // kind but the AD's round.
    std::uint8_t kind;
    std::int32_t x;
    std::int32_t y;
    // The environment mark is expected even where the record leaves D12 with an empty shape.
    bool marked;
    int error;
    bool ok;
};

} // namespace

TEST_F(GerberReaderTest, EmbeddedEnvironmentRecordsDefineTheirDCodeExactly) {
    const EMBEDDED_RECORD_CASE cases[] = {
        {"diamond, AD ignored", "G04:---KQZenv:A12:8,0.05,0.03*\n%ADD12C,0.1*%\n", kShapeDiamond,
         RecordInches(0.05), RecordInches(0.03), true, 0, true},
        {"record as a parameter block", "%---KQZenv:A12:8,0.05,0.03%\n%ADD12C,0.1*%\n",
         kShapeDiamond, RecordInches(0.05), RecordInches(0.03), true, 0, true},
        {"AD taken after IF", "G04 :---KQZenv:A12:8,0.05,0.03*\n%IFad12.gbr*%\n", kShapeRound,
         RecordInches(0.1), 0, false, 0, true},
        {"kind defining nothing", "G04:---KQZenv:A12:0,0.05*\n%ADD12C,0.1*%\n%ADD12C,0.2*%\n",
         kShapeEmpty, -1, -1, true, 0, true},
        {"no value", "G04:---KQZenv:A12:8*\n%ADD12C,0.1*%\n", kShapeRound, RecordInches(0.1), 0,
         false, 0, true},
        {"not a record", "G04:---KQZenv:B12:8,1*\n%ADD12C,0.1*%\n", kShapeRound, RecordInches(0.1),
         0, false, 0, true},
        {"octagon in a comment with blanks", "G04 : ---KQZenv:A12:16, 0.04, 0.02*\n", kShapeOctagon,
         RecordInches(0.04), RecordInches(0.02), true, 0, true},
        {"thermal", "G04:---KQZenv:A12:5,0.05,0.01,0.03,4,45*\n", kShapeThermal, RecordInches(0.05),
         RecordInches(0.01), true, 0, true},
        {"thermal that makes none", "G04:---KQZenv:A12:5,0,0.01,0,4,45*\n%ADD12C,0.1*%\n",
         kShapeEmpty, -1, -1, true, 70, true},
        {"length beyond the job", "G04:---KQZenv:A12:8,99999999,1*\n", kShapeEmpty, -1, -1, true,
         24, false},
    };
    // The IF case includes this file, so there the AD arrives from a second file after the record.
    Write("ad12.gbr", "%ADD12C,0.1*%\n");
    SetMessageLevel(0);
    for (const EMBEDDED_RECORD_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        BoardDCodes().ClearDCodeTable();
        SetLastErrorNumber(kErrNone);
        EXPECT_EQ(Import(kRecordHead + c.body + kRecordTail, "top.gbr"), c.ok);
        EXPECT_EQ(LastErrorNumber(), c.error);
        const DIX_DESC* record = BoardDCodes().FindDCode(12);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ((record->marks & kDCodeFromEnvironment) != 0, c.marked);
        if (c.x >= 0) {
            EXPECT_EQ(record->shape.kind, c.kind);
            EXPECT_EQ(record->shape.x, c.x);
            EXPECT_EQ(record->shape.y, c.y);
        } else {
            // The kind column is not compared here; D12 must only not have become the AD's round.
            EXPECT_NE(record->shape.kind, kShapeRound);
        }
    }
}

} // namespace kv
