// The NC writer on small files of our own read through the real NC reader,
// and on blocks built through the board database, written into a real file.
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/records/poly_builder.hpp"
#include "import_fixture.hpp"
#include "io/export/export_file.hpp"
#include "io/gerber/read/tool_dcodes.hpp"
#include "io/import/import_run.hpp"
#include "io/import/install_readers.hpp"
#include "io/nc/nc_writer.hpp"
#include "io/open/open_file.hpp"
#include "io/text/character_coding.hpp"
#include "routing_path_maker.hpp"
#include "sample_skip.hpp"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

using kv::platform::BoxAnswer;

// One inch in the test's job: inch units at resolution 100.
constexpr std::int32_t kWriterInch = 1000000;

// Excellon, tool table and unit line, inch 2.4 with trailing zeros omitted.
NC_FORMAT ExcellonFormat() {
    // Digit counts and dialect keep their defaults here. Tests that need other digits pass the
    // result through With().
    NC_FORMAT format;
    format.zeroFlags = NC_FORMAT::kToolTable | NC_FORMAT::kUnitLine;
    format.positionFlags = OUTPUT_FORMAT::kAbsolute;
    return format;
}

// Fixture for the writer tests. ReadLayer() fills the current job from NC text, or a test builds
// elements directly. Export() then writes the chosen layers and hands back the text to compare.
// Units, resolution and box answers live outside the fixture, so the constructor sets them for
// each test.
class NCWriterTest : public ImportTest {
protected:
    // The old resolution is read in the initialiser list, which runs before the body sets 100.
    // Reading it after SetResolutionFactor() would save the test's own value.
    NCWriterTest() : savedResolution_(ResolutionFactor()) {
        InstallImportReaders();
        SetMetricDatabase(false);
        SetResolutionFactor(100);
        Answer({});
    }
    ~NCWriterTest() override { SetResolutionFactor(savedResolution_); }

    // The NC text read into the layer as File Open reads an NC file.
    void ReadLayer(int layer, const std::string& text) {
        // ASSERT_TRUE returns from this helper alone. After a failed read the test body goes on,
        // so a wrong export text further down may just be the follow-up of this failure.
        ASSERT_TRUE(SetImportTargetLayer(layer));
        // The layer number is part of the file name, so a test that reads two layers keeps both
        // inputs, in1.drl and in2.drl.
        ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kDrillRout,
                                     {.path = Write(FormatString("in%d.drl", layer), text)},
                                     false));
    }

    // The program written through the output protocol, line ends as "\n";
    // "(none)" when no file was left.
    std::string Export(NC_FORMAT format, const std::vector<int>& layers = {1},
                       NC_EXPORT_SETTINGS settings = {}) {
        SET_OF_SMALL_INTS set;
        for (const int layer : layers) {
            set.Set(layer, true);
        }
        const std::string path = root + "/written.nc";
        // Tests export several times to this one path. Without the removal, a refused export would
        // leave the program of the call before it, and that text would come back instead of
        // "(none)".
        std::filesystem::remove(path);
        EXPORT_RUN run;
        run.SetOverwriteConfirmed(true);
        // The export runs inside the guard so that one which stops early still comes back here,
        // where the missing file is turned into "(none)" and the test can look at the boxes and
        // the status text.
        RunGuarded([&] {
            EXPORT_FILE file;
            if (!file.OpenExportFile(run, path, settings.coding)) {
                return;
            }
            NC_WRITER writer(format, settings, file.Channel());
            // The file is finished only after WriteNCLayer() returns true. Otherwise the
            // EXPORT_FILE goes out of scope unfinished, and the tests of a No answer expect that
            // nothing is left at the path.
            if (writer.WriteNCLayer(path, set)) {
                file.FinishExportFile();
            }
        });
        // The writer works on this function's own copy of the format and may change it, for
        // example 3 left digits to 2. The copy is kept for tests that check the change, while the
        // caller's format stays as it was.
        lastFormat = format;
        if (!std::filesystem::exists(path)) {
            return "(none)";
        }
        std::string text = Read(path);
        std::string out;
        for (const char c : text) {
            // Every carriage return is dropped, not just those before a line feed, so the expected
            // texts need "\n" alone.
            if (c != '\r') {
                out += c;
            }
        }
        return out;
    }

    // A tool of the job with its N-shaped D-code selected for new elements.
    static std::uint32_t ToolDCode(std::uint32_t tool, std::int32_t diameter,
                                   std::uint8_t type = kToolPlated) {
        NC_TOOL_DEF def{tool, diameter, type, {}};
        // The tool is defined first, then its D-code is looked up or added. The lookup gives a
        // D-code number, while OpenRegion() is given the index, hence the second step through
        // GetOrAddDCodeIndex().
        DefineNCTool(BoardTools(), BoardDCodes(), def);
        return BoardDCodes().GetOrAddDCodeIndex(
            static_cast<std::int32_t>(FindOrAddMatchingDCode(def)->number));
    }

    // The format as the writer left it after the latest Export(), with the digits and the Sieb &
    // Meyer version it settled on.
    NC_FORMAT lastFormat;

private:
    // Resolution found at construction, put back by the destructor because the setting outlasts
    // the test.
    int savedResolution_;
};

// One row of a table test: NC text to read into layer 1, the format to write, and the whole
// program expected with "\n" line ends. The name shows up in the trace when the row fails.
struct GOLDEN {
    const char* name;
    std::string input;
    NC_FORMAT format;
    std::string expected;
};

// Replaces the flags and digits and keeps the other fields, such as dialect or omitDigitPattern.
// Both flag arguments are std::uint8_t, so swapping them compiles without a word: the zero flags
// come first, then the position flags.
NC_FORMAT With(NC_FORMAT format, std::uint8_t zeroFlags, std::uint8_t positionFlags,
               std::uint8_t left, std::uint8_t right) {
    format.zeroFlags = zeroFlags;
    format.positionFlags = positionFlags;
    format.leftDigits = left;
    format.rightDigits = right;
    return format;
}

// Without kLeadingOmitted trailing zeros are dropped: 1 inch in 2.4 is 010000 and is written as
// 01.
constexpr std::uint8_t kWriteAbs = OUTPUT_FORMAT::kAbsolute;
// With leading zeros omitted the same 1 inch is written as 10000.
constexpr std::uint8_t kLeadAbs = OUTPUT_FORMAT::kAbsolute | OUTPUT_FORMAT::kLeadingOmitted;
// The metric flag alone. It has to be joined with kWriteAbs or kLeadAbs, since without kAbsolute
// the program comes out incremental.
constexpr std::uint8_t kWriteMm = OUTPUT_FORMAT::kMetric;
constexpr std::uint8_t kTableUnits = NC_FORMAT::kToolTable | NC_FORMAT::kUnitLine;

// Two hits of T1, filed last first: (1, 1) inch, then (2, 1).
const char* const kTwoHits = "M48\nINCH,LZ\nT01C0.0400\n%\nT01\nX020000Y010000\nX010000\nM30\n";

// Starts from a default NC_FORMAT and not from ExcellonFormat(), so a test names each zero flag it
// wants. Absolute or incremental still comes from the position flags.
NC_FORMAT SiebMeyer(std::uint8_t zeroFlags, std::uint8_t positionFlags, std::uint8_t left,
                    std::uint8_t right) {
    NC_FORMAT format = With(NC_FORMAT{}, zeroFlags, positionFlags, left, right);
    format.dialect = NC_FORMAT::kDialectSiebMeyer;
    return format;
}

// One input of two hits goes through many formats, so the rows differ by the format and not by the
// holes. The hits come out in the reverse of the order they were filed, (1, 1) before (2, 1), and
// an axis that did not change is left out unless kBothAxes asks for it.
TEST_F(NCWriterTest, ProgramsInEachDialectAndFormat) {
    NC_FORMAT format1 = With(ExcellonFormat(), kTableUnits, kLeadAbs, 2, 4);
    format1.excellonFormat1 = 1;
    format1.modeCodes = 1;
    NC_FORMAT wessel = With(NC_FORMAT{}, 0, kLeadAbs, 2, 4);
    wessel.dialect = NC_FORMAT::kDialectWessel;
    // With() keeps omitDigitPattern, so the row built from this format writes "INCH,TZ" without
    // the ",00.0000" that other rows show.
    NC_FORMAT omitted = With(ExcellonFormat(), kTableUnits, kWriteAbs, 2, 4);
    omitted.omitDigitPattern = 1;
    // Metric rows, worked: 1 inch is 25.4 mm, in 3.3 digits 025400, so 0254 with trailing zeros
    // omitted and 25400 with leading ones omitted; in 3.2 it is 2540. The tool of 0.04 inch is
    // 1.016 mm, which Excellon writes as C1.016 and Sieb & Meyer in hundredths, 101.6 rounded to
    // 102. In the incremental rows the second X is the step from the first hit, so 10000 appears
    // twice.
    const std::vector<GOLDEN> cases = {
        {"an empty layer", "", ExcellonFormat(), "\nM48\nINCH,LZ,00.0000\n%\nM30\n"},
        {"metric, trailing zeros omitted, 3.3", kTwoHits,
         With(ExcellonFormat(), kTableUnits, kWriteAbs | kWriteMm, 3, 3),
         "\nM48\nMETRIC,LZ,000.000\nT01C1.016\n%\nT01\nX0254Y0254\nX0508\nM30\n"},
        {"without the tool table", kTwoHits, With(ExcellonFormat(), 0, kWriteAbs, 2, 4),
         "%\nT01\nX01Y01\nX02\nM30\n"},
        {"decimal point: the unit line alone", kTwoHits,
         With(ExcellonFormat(), kTableUnits | NC_FORMAT::kDecimalPoint, kWriteAbs, 2, 4),
         "\nM48\nINCH\nT01C0.04\n%\nT01\nX1.0Y1.0\nX2.0\nM30\n"},
        {"both axes, all digits, leading omitted with the pattern left out", kTwoHits,
         With(omitted, kTableUnits | NC_FORMAT::kBothAxes | NC_FORMAT::kAllDigits, kLeadAbs, 2, 4),
         "\nM48\nINCH,TZ\nT01C0.04\n%\nT01\nX010000Y010000\nX020000Y010000\nM30\n"},
        {"Format 1 with mode codes", kTwoHits, format1,
         "\nM48\nFMAT,1\nINCH,TZ,00.0000\nT01C0.04\n%\nM70\nG90\nT01\nX10000Y10000\nX20000\nM30\n"},
        {"incremental", kTwoHits, With(ExcellonFormat(), 0, OUTPUT_FORMAT::kLeadingOmitted, 2, 4),
         "%\nT01\nX10000Y10000\nX10000\nM30\n"},
        {"Wessel", kTwoHits, wessel, "M20X1\nM1X10000Y10000\nM1X20000\nM3X0Y0\n"},
        {"Sieb & Meyer metric 3.3 leading omitted, T on the first hit", kTwoHits,
         SiebMeyer(NC_FORMAT::kToolTable, kLeadAbs | kWriteMm, 3, 3),
         "%%3000\nX25400Y25400T1\nX50800\n$\nT01D102\n$\n"},
        {"Sieb & Meyer metric 2 right digits: the dollar table", kTwoHits,
         SiebMeyer(NC_FORMAT::kToolTable, kLeadAbs | kWriteMm, 3, 2),
         "%%1000\nX2540Y2540T1\nX5080\n$\n102$$$$$$" + std::string(14 * 6, '$')},
        {"Sieb & Meyer incremental: % alone, no table", kTwoHits,
         SiebMeyer(NC_FORMAT::kToolTable, OUTPUT_FORMAT::kLeadingOmitted | kWriteMm, 3, 3),
         "%\nX25400Y25400T1\nX25400\n"},
    };
    for (const GOLDEN& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own job, or the holes and tools of the row before would be written
        // again. Units and resolution are set anew for it, as the expected numbers rest on inches
        // at resolution 100.
        const JobScope fresh;
        SetMetricDatabase(false);
        SetResolutionFactor(100);
        // An empty input skips the read, which leaves layer 1 without elements. The writer must
        // still produce a complete header and end.
        if (!c.input.empty()) {
            ReadLayer(1, c.input);
        }
        EXPECT_EQ(Export(c.format), c.expected);
    }
}

// Layer 1: a slot of T1, a routed circle and two canned texts of T2; layer 2:
// a hit of T3 and one of T1.
const char* const kLayerOne = "M48\nINCH,LZ\nT01C0.0400\nT02C0.0500\n%\nT01\n"
                              "X010000Y010000G85X020000Y010000\nT02\nX030000Y030000G84X0020\n"
                              "M97,AB\nX040000Y040000\nM98,C\nX050000Y050000\nM30\n";
// T3 stands before T1 here, so a writer that merely followed the reading order would put the T1
// hit after T3. The expected programs have it in the T1 section.
const char* const kLayerTwo =
    "M48\nINCH,LZ\nT01C0.0400\nT03C0.0600\n%\nT03\nX060000Y010000\nT01\nX070000Y010000\nM30\n";

// The last position is carried from one layer to the next. The slot of layer 1 ends at (2, 1), so
// the T1 hit of layer 2 at (7, 1) needs just X07. The circle was read with an outer diameter of
// 0.2 inch: Excellon repeats it as X002, while Sieb & Meyer gives the radius, 0.1 inch or R100 in
// 2.3 digits.
TEST_F(NCWriterTest, TwoLayersShareTheSectionOfATool) {
    ReadLayer(1, kLayerOne);
    ReadLayer(2, kLayerTwo);
    // T1 holds its hits of both layers among the sections of layer 1; slots
    // as G85, the circle as G84 with its outer diameter, canned text as M97
    // and M98 followed by their position.
    EXPECT_EQ(Export(ExcellonFormat(), {1, 2}),
              "\nM48\nINCH,LZ,00.0000\nT01C0.04\nT02C0.05\nT03C0.06\n%\nT01\nX01Y01G85X02Y01\n"
              "X07\nT02\nX03Y03G84X002\nM98,C\nX05Y05\nM97,AB\nX04Y04\nT03\nX06Y01\nM30\n");
    // Inch 2.3 is format 7; the tool goes on the first hit, canned text names
    // it on every line.
    EXPECT_EQ(Export(SiebMeyer(NC_FORMAT::kToolTable, kLeadAbs, 2, 3), {1, 2}),
              "%%3007\nX1000Y1000G85T1\nX2000Y1000\nX7000\nX3000Y3000G84R100T2\n"
              "X5000Y5000T2 M98,C\nX4000Y4000T2 M97,AB\nX6000Y1000T3\n$\nT01D0.04\nT02D0.05\n"
              "T03D0.06\n$\n");
    // Neither export may have asked or warned about anything.
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{});
}

TEST_F(NCWriterTest, InchSiebMeyerKeepsTwoLeftDigits) {
    ReadLayer(1, kTwoHits);
    // Three left digits are asked for on purpose; in inches the writer brings them down to two,
    // which lastFormat shows below.
    NC_FORMAT format = SiebMeyer(0, kLeadAbs, 3, 3);
    // With this and the two M-codes set, the program opens with %%5007 where plain inch 2.3 gives
    // %%3007. M47 follows the header, then the M49 line, and M48 closes the program.
    format.zeroSet = 1;
    format.topMCode = 47;
    format.bottomMCode = 48;
    EXPECT_EQ(Export(format), "%%5007\nM47\nM49,FAX0Y0\nX1000Y1000T1\nX2000\nM48\n");
    EXPECT_EQ(lastFormat.leftDigits, 2);
    EXPECT_EQ(lastFormat.siebMeyerVersion, 5007);
    // EIA RS-244 adds 10 to the format code.
    const std::string eia = Export(SiebMeyer(0, kLeadAbs, 3, 3), {1}, {kCodingEia, {}, {}});
    // Only the header is compared: "%%3017*" and its line end are the first 8 characters after
    // decoding. The format code 7 for inch 2.3 has become 17.
    EXPECT_EQ(DecodeToAscii(eia, kCodingEia).substr(0, 8), "%%3017*\n");
    EXPECT_EQ(lastFormat.leftDigits, 2);
    EXPECT_EQ(lastFormat.siebMeyerVersion, 3017);
}

TEST_F(NCWriterTest, TheSiebMeyerStampComesFromTheClock) {
    ReadLayer(1, kTwoHits);
    // The expected date is made from the platform clock, not from the system time, so the test
    // does not depend on the second in which it runs. It goes through localtime, so the stamp has
    // to be local time as well.
    const auto seconds = static_cast<std::time_t>(platform.clock.wallSeconds);
    char date[32] = {};
    std::strftime(date, sizeof date, "%a %b %e %H:%M:%S %Y", std::localtime(&seconds));
    const std::string text = Export(SiebMeyer(NC_FORMAT::kTimeStamp, kLeadAbs, 2, 4));
    // The stamp is two lines ahead of the program. The text is split at the first line feed: the
    // date and the program are compared here, the line before them below.
    EXPECT_EQ(text.substr(text.find('\n') + 1),
              std::string(date) + "\n%%3008\nX10000Y10000T1\nX20000\n");
    EXPECT_EQ(text.substr(0, text.find('\n')), FormatOutputByText());
}

TEST_F(NCWriterTest, MachineTextAtOtherAnglesIsWrittenAsHits) {
    ReadLayer(1, kLayerOne);
    // Walks the regions of the first sublayer of layer 1 and turns the texts in place, after
    // reading, so the machine-text codes of the input no longer describe them.
    for (REGION* r = Board().banks[kUnselectedBank].entries[1].first->chain; r != nullptr;
         r = r->next) {
        // The kind has to be checked before the cast, because contents is a TEXT_BLOCK_NODE just
        // for regions of this kind.
        if (r->kind == kTextBlock) {
            static_cast<TEXT_BLOCK_NODE&>(*r->contents).form.angle = 45;
        }
    }
    const std::string text = Export(ExcellonFormat());
    EXPECT_EQ(text.find("M97"), std::string::npos) << text;
    EXPECT_EQ(text.find("M98"), std::string::npos) << text;
    // The input has no hit at (4.64, 5.18) inch. Finding one shows that the letters were turned
    // into single holes and did not simply vanish along with M97 and M98.
    EXPECT_NE(text.find("X0464Y0518\n"), std::string::npos) << text;
}

TEST_F(NCWriterTest, WesselAsksOnceAboutWhatItCannotHold) {
    ReadLayer(1, "M48\nINCH,LZ\nT01C0.0400\nT02C0.0500\n%\nT01\nX010000Y010000G85X020000Y010000\n"
                 "T02\nX030000Y030000G84X0020\nX050000Y050000\nM30\n");
    NC_FORMAT wessel = With(NC_FORMAT{}, 0, kLeadAbs, 2, 4);
    wessel.dialect = NC_FORMAT::kDialectWessel;
    // The slot and the circle are counted in a single box. A No to it must end the export without
    // a file.
    Answer({BoxAnswer::No});
    EXPECT_EQ(Export(wessel), "(none)");
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{
                               "---WARNING---\nWhile exporting as Wessel, what the format cannot "
                               "hold is left out:\nLayer #1: 1 slot, 1 routed circle\nContinue?"});
    Answer({BoxAnswer::Yes});
    // T1 had nothing but the slot, which is left out, yet its M20X1 line stays. The plain hit of
    // T2 is the one element written.
    EXPECT_EQ(Export(wessel), "M20X1\nM20X2\nM1X50000Y50000\nM3X0Y0\n");
}

// A 3 x 2 block of one hit of T1 at (1, 1) inch, steps of 1 and 0.5 inch.
class NCStepRepeatTest : public NCWriterTest {
protected:
    NCStepRepeatTest() {
        // The tool measures 1/25 inch, 0.04, or 40000 database units.
        const std::uint32_t dcode = ToolDCode(1, kWriterInch / 25);
        // The region is opened and the hit added between push and pop, which is what puts them
        // into the block. One stored flash therefore stands for six holes, at x = 1, 2, 3 and y =
        // 1, 1.5 inch.
        PushBlockLevel(SR_PTR{3, 2, kWriterInch, kWriterInch / 2, {}}, 4);
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, dcode);
        AddFlashElement({kWriterInch, kWriterInch});
        PopBlockLevel();
    }
};

TEST_F(NCStepRepeatTest, CodesOrCopies) {
    // With repeat blocks each direction takes one line carrying its count and step: R3 for three
    // columns 10000 apart, R2 for two rows 5000 apart. An M01 ends the pattern before each of
    // them.
    NC_FORMAT format = With(ExcellonFormat(), NC_FORMAT::kStepRepeatCodes, kLeadAbs, 2, 4);
    EXPECT_EQ(Export(format), "%\nT01\nM25\nX10000Y10000\nM01\nR3M02X10000Y0\nM01\n"
                              "R2M02X0Y5000\nM08\nM30\n");
    // Now there is a line per copy, and each step counts from the copy before. After the third
    // column X-20000Y5000 goes back two columns and up one row. The pattern itself and five moves
    // make the six copies.
    format.zeroFlags |= NC_FORMAT::kNoRepeatBlocks;
    EXPECT_EQ(Export(format), "%\nT01\nM25\nX10000Y10000\nM01\nM02X10000Y0\nM02X10000Y0\n"
                              "M02X-20000Y5000\nM02X10000Y0\nM02X10000Y0\nM02\nM08\nM30\n");
    // Format 1 takes the same steps with other codes: M24 ends the pattern, M26 repeats it and M27
    // closes the block, in place of M01, M02 and M08.
    format.excellonFormat1 = 1;
    EXPECT_EQ(Export(format), "%\nT01\nM25\nX10000Y10000\nM24\nM26X10000Y0\nM26X10000Y0\n"
                              "M26X-20000Y5000\nM26X10000Y0\nM26X10000Y0\nM26\nM27\nM30\n");
    // Sieb & Meyer offsets count from the pattern and not from the copy before: X0, X10000, X20000
    // for the columns, then Y0 and Y5000 for the rows. M30 marks the last offset of each list, and
    // the two M31 on the hit stand for the two lists.
    EXPECT_EQ(Export(SiebMeyer(NC_FORMAT::kStepRepeatCodes, kLeadAbs, 2, 4)),
              "%%3008\nX10000Y10000T1M31M31\nX0Y0M50\nX10000Y0M50\nX20000Y0M50M30\nX0Y0M50\n"
              "X0Y5000M50M30\n");
    // Without the codes every copy is written where it lies, last first.
    EXPECT_EQ(Export(With(ExcellonFormat(), 0, kLeadAbs, 2, 4)),
              "%\nT01\nX30000Y15000\nY10000\nX20000Y15000\nY10000\nX10000Y15000\nY10000\nM30\n");
}

// Every form of the step-and-repeat codes reads back as the six copies.
TEST_F(NCStepRepeatTest, CodesReadBackAsSixHits) {
    struct CASE {
        const char* name;
        NC_FORMAT format;
    };
    // The text is all the reader gets in the new job, so the Excellon rows carry the tool table
    // and the unit line too.
    const std::uint8_t codes = kTableUnits | NC_FORMAT::kStepRepeatCodes;
    NC_FORMAT format1 = With(ExcellonFormat(), codes, kLeadAbs, 2, 4);
    format1.excellonFormat1 = 1;
    // Copied before the extra flag is added, so format1 itself keeps the R form.
    NC_FORMAT format1Copies = format1;
    format1Copies.zeroFlags |= NC_FORMAT::kNoRepeatBlocks;
    const std::vector<CASE> cases = {
        {"R repeat blocks", With(ExcellonFormat(), codes, kLeadAbs, 2, 4)},
        {"a line per copy",
         With(ExcellonFormat(), codes | NC_FORMAT::kNoRepeatBlocks, kLeadAbs, 2, 4)},
        {"Format 1 with R", format1},
        {"Format 1, a line per copy", format1Copies},
        {"Sieb & Meyer",
         SiebMeyer(NC_FORMAT::kToolTable | NC_FORMAT::kStepRepeatCodes, kLeadAbs, 2, 4)},
    };
    // The rows are y = 2/2 and 3/2 inch, that is 1 and 1.5. Points are pushed by x and then y, the
    // same order the sort below gives the hits read.
    std::vector<lPOINT> expected;
    for (const std::int32_t x : {1, 2, 3}) {
        for (const std::int32_t y : {2, 3}) {
            expected.push_back({x * kWriterInch, y * kWriterInch / 2});
        }
    }
    for (const CASE& row : cases) {
        SCOPED_TRACE(row.name);
        // The export has to come before the JobScope: it writes the block of the fixture's job,
        // and the scope then puts an empty job in its place for the read. The fixture's job is
        // current again when the next row exports.
        const std::string text = Export(row.format);
        const JobScope fresh;
        SetMetricDatabase(false);
        SetResolutionFactor(100);
        ReadLayer(1, text);
        std::vector<lPOINT> hits;
        // Collects the points of flash records over all sublayers of layer 1. Regions of other
        // kinds start the inner loop at null, so no record of another type is cast to
        // FLASH_RECORD.
        for (const SUBLAYER* sublayer = Board().banks[kUnselectedBank].entries[1].first;
             sublayer != nullptr; sublayer = sublayer->next) {
            for (const REGION* r = sublayer->chain; r != nullptr; r = r->next) {
                for (const ELEMENT_RECORD* e = r->kind == kFlash ? r->records : nullptr;
                     e != nullptr; e = e->next) {
                    hits.push_back(static_cast<const FLASH_RECORD*>(e)->point);
                }
            }
        }
        // The order of the copies depends on the form of the codes, so the hits are sorted before
        // comparing. Duplicates remain in the list, and a copy read twice fails the test.
        std::sort(hits.begin(), hits.end(),
                  [](lPOINT a, lPOINT b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        EXPECT_EQ(hits, expected) << text;
        EXPECT_EQ(TakeBoxes(), std::vector<std::string>{}) << text;
    }
}

// A block inside a block needs four pattern ends: warning 22, and a No
// leaves no file.
TEST_F(NCStepRepeatTest, MoreThanThreePatternEndsAskWarning22) {
    const std::uint32_t dcode = ToolDCode(1, kWriterInch / 25);
    // Both levels repeat in x and in y, which makes two pattern ends per level. The fixture's own
    // 3 x 2 block needs two and passes without a question.
    PushBlockLevel(SR_PTR{2, 2, 4 * kWriterInch, 4 * kWriterInch, {}}, 4);
    PushBlockLevel(SR_PTR{2, 2, kWriterInch / 4, kWriterInch / 4, {}}, 4);
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, dcode);
    AddFlashElement({5 * kWriterInch, 5 * kWriterInch});
    // One pop for each push, the inner block first. The hit was added inside both.
    PopBlockLevel();
    PopBlockLevel();
    const NC_FORMAT format = With(ExcellonFormat(), NC_FORMAT::kStepRepeatCodes, kLeadAbs, 2, 4);
    Answer({BoxAnswer::No});
    EXPECT_EQ(Export(format), "(none)");
    EXPECT_EQ(TakeBoxes(),
              std::vector<std::string>{"---WARNING---\nMore than three M01 codes are needed in "
                                       "step-and-repeat.\nContinue?"});
    EXPECT_EQ(StatusText(), "Aborted");
}

TEST_F(NCWriterTest, AnUnmappedToolAsksAtItsChange) {
    // The type kToolUndefined is what brings up the question; the diameter is an ordinary 0.04
    // inch.
    const std::uint32_t dcode = ToolDCode(5, kWriterInch / 25, kToolUndefined);
    for (const int layer : {1, 2}) {
        OpenRegion({kUnselectedBank, layer, 1}, kFlash, dcode);
        AddFlashElement({kWriterInch * layer, 0});
    }
    Answer({BoxAnswer::No});
    EXPECT_EQ(Export(With(ExcellonFormat(), 0, kLeadAbs, 2, 4), {1, 2}), "(none)");
    EXPECT_EQ(TakeBoxes(),
              std::vector<std::string>{"---WARNING---\nT5 is unmapped (type is ?).\nContinue?"});
    Answer({BoxAnswer::Yes});
    EXPECT_EQ(Export(With(ExcellonFormat(), 0, kLeadAbs, 2, 4), {1, 2}),
              "%\nT05\nX10000Y0\nX20000\nM30\n");
    // Both layers use T5, yet there is one box: the question belongs to the change to the tool,
    // not to the layer or the hit.
    EXPECT_EQ(TakeBoxes().size(), 1u);
}

// A tool read without a size keeps its holes and its number but has no line
// in any tool table: a size of 0 would define it as a point.
TEST_F(NCWriterTest, AToolWithoutASizeHasNoToolTableLine) {
    // T02 is selected in the body but has no line in the header, so it is read without a size.
    const char* const kSecondUndefined =
        "M48\nINCH,LZ\nT01C0.0400\n%\nT01\nX010000Y010000\nT02\nX020000Y010000\nM30\n";
    // In every row T2 keeps its hit and its number in the program, while the table goes no further
    // than T1. The last row expects the same dollar table as a job holding T1 alone.
    const std::vector<GOLDEN> cases = {
        {"Excellon", kSecondUndefined, ExcellonFormat(),
         "\nM48\nINCH,LZ,00.0000\nT01C0.04\n%\nT01\nX01Y01\nT02\nX02Y01\nM30\n"},
        {"Sieb & Meyer tool lines", kSecondUndefined,
         SiebMeyer(NC_FORMAT::kToolTable, kLeadAbs | kWriteMm, 3, 3),
         "%%3000\nX25400Y25400T1\nX50800Y25400T2\n$\nT01D102\n$\n"},
        {"Sieb & Meyer dollar table", kSecondUndefined,
         SiebMeyer(NC_FORMAT::kToolTable, kLeadAbs | kWriteMm, 3, 2),
         "%%1000\nX2540Y2540T1\nX5080Y2540T2\n$\n102$$$$$$" + std::string(14 * 6, '$')},
    };
    for (const GOLDEN& c : cases) {
        SCOPED_TRACE(c.name);
        const JobScope fresh;
        SetMetricDatabase(false);
        SetResolutionFactor(100);
        ReadLayer(1, c.input);
        // Yes is made ready in case the writer asks about T2, which has no definition; a refusal
        // would leave no program to compare.
        Answer({BoxAnswer::Yes});
        EXPECT_EQ(Export(c.format), c.expected);
    }
}

TEST_F(NCWriterTest, ElementsOfOtherShapesAskWarning21) {
    ReadLayer(1, kTwoHits);
    // The flash uses D-code 10, whose shape is not 'N', and lies at the origin. If it were
    // written, it would show as an extra X0Y0 hit.
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, BoardDCodes().GetOrAddDCodeIndex(10));
    AddFlashElement({0, 0});
    Answer({BoxAnswer::No});
    EXPECT_EQ(Export(ExcellonFormat()), "(none)");
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{
                               "---WARNING---\nWhile exporting layer #1 as a drill file:\nOnly "
                               "elements of shape type 'N' will be output.\nAll others will be "
                               "ignored.\nContinue?"});
    Answer({BoxAnswer::Yes});
    // With Yes the export goes on and writes the two drill hits without the flash.
    EXPECT_EQ(Export(With(ExcellonFormat(), 0, kLeadAbs, 2, 4)),
              "%\nT01\nX10000Y10000\nX20000\nM30\n");
}

TEST_F(NCWriterTest, NoToAnUnmappedSampleToolLeavesNoFile) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kDrillRout,
                                 {.path = SampleBoardPath("test_syntax_error.exc")}, false));
    // Drops whatever boxes the import raised, so that the ones taken after the export are the
    // export's own.
    TakeBoxes();
    Answer({BoxAnswer::No});
    EXPECT_EQ(Export(ExcellonFormat()), "(none)");
    const std::vector<std::string> boxes = TakeBoxes();
    // back() on an empty vector is undefined, so the test has to stop here if no box came. Just
    // the last box is compared, as others may come before it.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "---WARNING---\nT99 is unmapped (type is ?).\nContinue?");
    EXPECT_EQ(StatusText(), "Aborted");
}

// A 1 x 1 inch square of T2 cut clockwise with the tool on the right, and
// an open path of T2 with an arc of three quarters.
const char* const kRoutPaths = "M48\nINCH,LZ\nT02C0.0625\n%\nT02\nG00X0Y0\nG42\nM15\n"
                               "G01X0Y010000\nX010000\nY0\nX0\nM16\nG40\nG00X030000Y0\nM15\n"
                               "G02X020000Y010000I-010000J0\nM16\nM30\n";

TEST_F(NCWriterTest, RoutSectionsProgrammedOrDisplaced) {
    ReadLayer(1, kRoutPaths);
    const NC_FORMAT excellon = With(ExcellonFormat(), 0, kLeadAbs, 2, 4);
    // The programmed square with G42 after the plunge; the open path gets G40.
    EXPECT_EQ(Export(excellon), "%\nT02\nG00X0Y0\nG42\nM15\nG01Y10000\nX10000\nY0\nX0\nM17\n"
                                "G00X30000Y0\nG40\nM15\nG02X20000Y10000A10000\nM17\nM30\n");
    // The same program with M16 in place of M17 after the last path; the path before it still ends
    // with M17.
    NC_FORMAT endFlag = excellon;
    endFlag.excellonM16 = NC_FORMAT::kAfterLastPath;
    EXPECT_EQ(Export(endFlag), "%\nT02\nG00X0Y0\nG42\nM15\nG01Y10000\nX10000\nY0\nX0\nM17\n"
                               "G00X30000Y0\nG40\nM15\nG02X20000Y10000A10000\nM16\nM30\n");
    // Displaced: the tool-centre square, half the tool inside, with G40.
    EXPECT_EQ(Export(excellon, {1}, {kCodingAscii, kRoutDisplaced, {}}),
              "%\nT02\nG00X313Y313\nG40\nM15\nG01Y9688\nX9688\nY313\nX313\nM17\n"
              "G00X30000Y0\nG40\nM15\nG02X20000Y10000A10000\nM17\nM30\n");
    // Sieb & Meyer plunges and retracts with T0, naming the tool on the
    // plunge after a change; the compensation code rides on the first move,
    // G40 only from format 3000.
    EXPECT_EQ(Export(SiebMeyer(0, kLeadAbs, 2, 4), {1}, {kCodingAscii, kRoutDisplaced, {}}),
              "%%3008\nX313Y313T0T2\nY9688G1G40\nX9688\nY313\nX313\nX313Y313T0\nX30000Y0T0\n"
              "X20000Y10000G2R10000G40\nX20000Y10000T0\n");
    EXPECT_EQ(Export(SiebMeyer(0, kLeadAbs | kWriteMm, 3, 2)),
              "%%1000\nX0Y0T0T2\nY2540G1G42\nX2540\nY0\nX0\nX0Y0T0\nX7620Y0T0\n"
              "X5080Y2540G2R2540\nX5080Y2540T0\n");
}

// Paths of T2 built through the board database: an open one, and one in a
// block of two columns.
class NCRoutBlockTest : public NCWriterTest {
protected:
    // The tool is 1/16 inch wide, 62500 units. The index ToolDCode() returns is not needed,
    // because routing paths are opened with the tool number 2 itself. The path added here lies
    // outside the blocks that tests push later.
    NCRoutBlockTest() {
        SetLayerFlagBits(1, true, kLayerVisible);
        ToolDCode(2, kWriterInch / 16, kToolRout);
        AddRecordToRegion(OpenRegion({kUnselectedBank, 1, 1}, kRoutingPath, 2),
                          NewPathRecord({{0, 0}, {kWriterInch, 0}}, 2));
    }
};

TEST_F(NCRoutBlockTest, ABlockOfPathsClosesWithItsRepeatCodes) {
    // The path goes in between push and pop, so it is repeated once, 2 inches to the right, while
    // the fixture's path stays single and comes out ahead of M25. The formats below do not set
    // kStepRepeatCodes: unlike hits, a block of paths gets its repeat codes even so. With one row
    // there is a single repeat line.
    PushBlockLevel(SR_PTR{2, 1, 2 * kWriterInch, 0, {}}, 7);
    AddRecordToRegion(OpenRegion({kUnselectedBank, 1, 1}, kRoutingPath, 2),
                      NewPathRecord({{0, kWriterInch}, {kWriterInch, kWriterInch}}, 2));
    PopBlockLevel();
    EXPECT_EQ(Export(With(ExcellonFormat(), 0, kLeadAbs, 2, 4)),
              "%\nT02\nG00X0Y0\nG40\nM15\nG01X10000\nM17\nM25\nG00X0Y10000\nG40\nM15\n"
              "G01X10000\nM17\nM01\nR2M02X20000Y\nM08\nM30\n");
    EXPECT_EQ(Export(SiebMeyer(0, kLeadAbs, 2, 4)),
              "%%3008\nX0Y0T0T2\nX10000G1G40\nX10000Y0T0\nX0Y10000T0M31\nX10000G1G40\n"
              "X10000Y10000T0\nX0Y0M50\nX20000Y0M50M30\n");
}

TEST_F(NCRoutBlockTest, ARoutedCircleAndTheTableFeed) {
    // A circle of radius 0.5 inch about (2, 2), counter-clockwise, the tool
    // on the left.
    POLY_BUILDER builder;
    builder.Start(nullptr);
    builder.AddArc(lARC::SetCircle({2 * kWriterInch, 2 * kWriterInch}, kWriterInch / 2), 1, false);
    auto* record = new ROUTING_PATH_RECORD;
    // The path is made from the finished polygon. The record is then handed to the region and not
    // deleted here.
    MakeRoutingPathFromPolygon(record->path, builder.ToPoly(0), 2, 1, true);
    AddRecordToRegion(OpenRegion({kUnselectedBank, 1, 1}, kRoutingPath, 2), record);
    // The second value is the feed, 100, written as F100.0 by Sieb & Meyer and as F100 by
    // Excellon. The entry is found by tool number.
    BoardTools().params[2] = {{0.0, 100.0, 0.0, 0.0, 0.0}, 1, kToolUnitsEnglish};
    // The circle in three lines, G45 for counter-clockwise on the left; the
    // feed once after the tool change, on the first move.
    NC_FORMAT sm = SiebMeyer(0, kLeadAbs, 2, 4);
    sm.paramFlags = NC_FORMAT::kRoutTableFeed;
    EXPECT_EQ(Export(sm), "%%3008\nX0Y0T0T2\nX10000G1G40F100.0\nX10000Y0T0\nX20000Y20000T0\n"
                          "X20000Y20000G45R5000\nX20000Y20000T0\n");
    // Excellon cuts it in quarters; the feed follows the compensation line.
    NC_FORMAT excellon = With(ExcellonFormat(), 0, kLeadAbs, 2, 4);
    // The quarters start at (2.5, 2) and pass (2, 2.5), (1.5, 2) and (2, 1.5). Each arc gives its
    // end point and the radius of 0.5 inch as A5000.
    excellon.paramFlags = NC_FORMAT::kRoutTableFeed;
    EXPECT_EQ(Export(excellon),
              "%\nT02\nG00X0Y0\nG40\nF100\nM15\nG01X10000\nM17\nG00X25000Y20000\nG41\nM15\n"
              "G03X20000Y25000A5000\nX15000Y20000A5000\nX20000Y15000A5000\nX25000Y20000A5000\n"
              "M17\nM30\n");
}

TEST_F(NCRoutBlockTest, AnArcOfMoreThanHalfATurnIsWrittenInTwoHalves) {
    // From (3, 0) clockwise about (2, 0) to (2, 1): three quarters of a turn.
    POLY_BUILDER builder;
    builder.Start(nullptr);
    const lPOINT centre{2 * kWriterInch, 0};
    // Start and end are given relative to the centre: (1, 0) and (0, 1) about (2, 0) are the
    // points (3, 0) and (2, 1).
    lARC arc{lPOINT{kWriterInch, 0}, lPOINT{0, kWriterInch}, centre, 0, 0};
    arc.InitArc(false);
    builder.AddArc(arc, 0, false);
    // The end point closes off the arc, and PF_OPEN keeps the polygon from being taken as a closed
    // outline back to (3, 0).
    builder.AddPoint(2 * kWriterInch, kWriterInch);
    builder.flags |= PF_OPEN;
    auto* record = new ROUTING_PATH_RECORD;
    MakeRoutingPathFromPolygon(record->path, builder.ToPoly(0), 2, 0, false);
    AddRecordToRegion(OpenRegion({kUnselectedBank, 1, 1}, kRoutingPath, 2), record);
    const std::string text =
        Export(With(ExcellonFormat(), 0, kLeadAbs, 2, 4), {1}, {kCodingAscii, kRoutFullArcs, {}});
    // Half of 270 degrees is 135. Clockwise from (3, 0) that is the point (2 - 0.7071, -0.7071),
    // written X12929Y-7071. An arc given by end point and radius alone is ambiguous beyond half a
    // turn, and each half stays below it.
    EXPECT_NE(text.find("G00X30000Y0\nG40\nM15\nG02X12929Y-7071A10000\nX20000Y10000A10000\nM17"),
              std::string::npos)
        << text;
}

TEST_F(NCWriterTest, OtherDialectsAreRefused) {
    ReadLayer(1, kTwoHits);
    NC_FORMAT format = ExcellonFormat();
    // A dialect other than the three the writer knows. It is refused with a message that names it,
    // and no file is left.
    format.dialect = 3;
    EXPECT_EQ(Export(format), "(none)");
    EXPECT_EQ(TakeBoxes(),
              std::vector<std::string>{"NC programs can be written as Excellon, Wessel "
                                       "or Sieb & Meyer only, not as Tyco SmartRouter"});
}

TEST_F(NCWriterTest, ToolParameterTexts) {
    // The tool measures 2/25 inch, 0.08, which is 2.032 mm or 203 hundredths in the metric table.
    const std::uint32_t dcode = ToolDCode(2, 2 * kWriterInch / 25, kToolRout);
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, dcode);
    AddFlashElement({0, 0});
    NC_TOOL_PARAMS& params = BoardTools().params[2];
    NC_FORMAT metric = SiebMeyer(NC_FORMAT::kToolTable, kLeadAbs | kWriteMm, 3, 3);
    // Makes the size of a rout tool negative in the table, hence D-203.
    metric.negativeRoutTools = 1;
    metric.paramFlags = NC_FORMAT::kToolTableParams;
    // Without a unit system the letters stand bare.
    EXPECT_EQ(Export(metric), "%%3000\nX0Y0T2\n$\nT02D-203SFRNA\n$\n");
    // The values come out as S, F, B and Z in the Excellon table and the count 3 as H3, even
    // though that format does not set kToolTableParams. In the metric Sieb & Meyer table F and R
    // are the English values times 0.254, rounded: 100 gives 25.4 and so F25, 50 gives 12.7 and so
    // R13. The speed stays 12000 and the count becomes N3.
    params = {{12000.0, 100.0, 50.0, 0.0, 0.125}, 3, kToolUnitsEnglish};
    EXPECT_EQ(Export(With(ExcellonFormat(), kTableUnits, kLeadAbs, 2, 4)),
              "\nM48\nINCH,TZ,00.0000\nT02C0.08F100S12000B0050H3Z0.125\n%\nT02\nX0Y0\nM30\n");
    EXPECT_EQ(Export(metric), "%%3000\nX0Y0T2\n$\nT02D-203S12000F25R13N3A\n$\n");
}
} // namespace

} // namespace kv
