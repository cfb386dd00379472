// The file-type guess over the real sample boards and over small texts that
// show what the samples do not: inferred formats, MDA headers, other codings,
// incremental coordinates and the exceeds-largest flag.
#include "allocation_hooks.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "io/recognise/file_guess.hpp"
#include "io/text/character_codes.hpp"
#include "reporting_fixture.hpp"
#include "sample_skip.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <string>
#include <unistd.h>

namespace kv {

namespace {

// Built before main runs, whether or not the samples are there, so the tests that use it begin
// with the skip check.
const std::string kBoards = SampleBoardPath("") + "/";

// Names for the last field of the format rows, where a bare true or false would not tell the unit.
constexpr bool kInch = true;
constexpr bool kMm = false;

// The part of a guessed format that differs between rows. With 2 integer and 4 decimal digits and
// leading zeros omitted, the number 15000 means 1.5.
struct EXPECTED_FORMAT {
    ZeroSuppression zeros;
    int integers;
    int decimals;
    bool inches;
};

// A row without a kind is a file nothing recognises (error 28).
struct SAMPLE_ROW {
    const char* path;
    std::optional<GuessKind> kind;
    // Left empty for kinds such as netlists, job files and archives; the format checks are then
    // skipped for that row.
    std::optional<EXPECTED_FORMAT> format;
    // True where the format is expected to count as stated by the file and not inferred. It is
    // compared for each recognised file, so rows without a format rely on the false given here.
    bool certain = false;
};

// The expected kind follows the content, not the extension: upverter/design_export.xln is RS-274X,
// while eagle-newer/drills.xln is Excellon. Paths are relative to kBoards.
const SAMPLE_ROW kSampleRows[] = {
    {"altium-old-composite-drill.txt", kGuessExcellon,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 2, kInch}, true},
    {"board_outline.GKO", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 4, kInch}, true},
    {"bottom_copper.GBL", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 4, kInch}, true},
    {"bottom_mask.GBS", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 4, kInch}, true},
    {"bottom_silk.GBO", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 4, kInch}, true},
    {"example_am_exposure_modifier.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 6, kMm}, true},
    {"example_coincident_hole.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 4, kMm},
     true},
    {"example_cutin.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 4, kInch}, true},
    {"example_cutin_multiple.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 4, kMm},
     true},
    {"example_flash_circle.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 4, kMm},
     true},
    {"example_flash_obround.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 4, kMm},
     true},
    {"example_flash_polygon.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 4, kMm},
     true},
    {"example_flash_rectangle.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 4, kMm},
     true},
    {"example_fully_coincident.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 4, kMm},
     true},
    {"example_guess_by_content.g0", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 4, kInch}, true},
    {"example_holes_dont_clear.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 6, kInch}, true},
    {"example_level_holes.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 5, kMm},
     true},
    {"example_not_overlapping_contour.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 4, kMm}, true},
    {"example_not_overlapping_touching.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 4, kMm}, true},
    {"example_outline_with_arcs.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 5, kInch}, true},
    {"example_overlapping_contour.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 4, kMm}, true},
    {"example_overlapping_touching.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 4, kMm}, true},
    {"example_simple_contour.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 5, kInch},
     true},
    {"example_single_contour_1.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 5, kMm},
     true},
    {"example_single_contour_2.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 5, kMm},
     true},
    {"example_single_contour_3.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 5, kMm},
     true},
    {"example_two_square_boxes.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 5, kMm},
     true},
    {"gerbv.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 6, kInch}, true},
    {"ipc-d-356.ipc", kGuessIpcD356, std::nullopt},
    {"multiline_read.ger", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 3, kMm}, true},
    {"ncdrill.DRD", kGuessExcellon, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 4, kInch}, false},
    {"open_outline_altium.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 6, 6, kMm},
     true},
    {"test_fine_lines_x.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 5, kMm}, true},
    {"test_fine_lines_y.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 5, kMm}, true},
    {"test_syntax_error.exc", kGuessExcellon, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 4, kInch},
     false},
    {"test_syntax_error.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 5, kMm}, true},
    {"therm_1.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 6, kMm}, true},
    {"top_copper.GTL", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 4, kInch}, true},
    {"top_mask.GTS", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 4, kInch}, true},
    {"top_silk.GTO", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 2, 4, kInch}, true},
    {"eagle-newer/LICENSE", std::nullopt, std::nullopt},
    {"eagle-newer/README", std::nullopt, std::nullopt},
    {"eagle-newer/copper_bottom.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 4, kMm}, true},
    {"eagle-newer/copper_top.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 4, kMm},
     true},
    {"eagle-newer/drills.xln", kGuessExcellon, EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 3, kMm},
     true},
    {"eagle-newer/gerber_job.gbrjob", kGuessGerberJob, std::nullopt},
    {"eagle-newer/profile.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 4, kMm},
     true},
    {"eagle-newer/silkscreen_bottom.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 4, kMm}, true},
    {"eagle-newer/silkscreen_top.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 4, kMm}, true},
    {"eagle-newer/soldermask_bottom.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 4, kMm}, true},
    {"eagle-newer/soldermask_top.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 4, kMm}, true},
    {"eagle-newer/solderpaste_bottom.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 4, kMm}, true},
    {"eagle-newer/solderpaste_top.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 4, kMm}, true},
    {"fusion360/README", std::nullopt, std::nullopt},
    {"fusion360/copper_bottom.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 4, kMm},
     true},
    {"fusion360/copper_top.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 4, kMm},
     true},
    {"fusion360/gerber_job.gbrjob", kGuessGerberJob, std::nullopt},
    {"fusion360/profile.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 4, kMm}, true},
    {"fusion360/silkscreen_bottom.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 4, kMm}, true},
    {"fusion360/silkscreen_top.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 4, kMm},
     true},
    {"fusion360/soldermask_bottom.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 4, kMm}, true},
    {"fusion360/soldermask_top.gbr", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 4, kMm},
     true},
    {"fusion360/solderpaste_bottom.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 4, kMm}, true},
    {"fusion360/solderpaste_top.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 4, kMm}, true},
    {"upverter/LICENSE", std::nullopt, std::nullopt},
    {"upverter/README", std::nullopt, std::nullopt},
    {"upverter/design_export.drl", kGuessExcellon, EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 3, kMm},
     true},
    {"upverter/design_export.gbl", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 3, kMm},
     true},
    {"upverter/design_export.gbo", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 3, kMm},
     true},
    {"upverter/design_export.gbp", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 3, kMm},
     true},
    {"upverter/design_export.gbs", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 3, kMm},
     true},
    {"upverter/design_export.gko", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 3, kMm},
     true},
    {"upverter/design_export.gtl", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 3, kMm},
     true},
    {"upverter/design_export.gto", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 3, kMm},
     true},
    {"upverter/design_export.gtp", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 3, kMm},
     true},
    {"upverter/design_export.gts", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 3, kMm},
     true},
    {"upverter/design_export.xln", kGuessRs274x, EXPECTED_FORMAT{kLeadingZerosOmitted, 3, 3, kMm},
     true},
    {"upverter/layers.cfg", std::nullopt, std::nullopt},
    {"kicad-x2-tests/x2ap/Flashpads-B_Cu.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 4, 6, kMm}, true},
    {"kicad-x2-tests/x2ap/Flashpads-B_Mask.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 4, 6, kMm}, true},
    {"kicad-x2-tests/x2ap/Flashpads-B_Paste.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 4, 6, kMm}, true},
    {"kicad-x2-tests/x2ap/Flashpads-B_Silkscreen.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 4, 6, kMm}, true},
    {"kicad-x2-tests/x2ap/Flashpads-Edge_Cuts.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 4, 6, kMm}, true},
    {"kicad-x2-tests/x2ap/Flashpads-F_Cu.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 4, 6, kMm}, true},
    {"kicad-x2-tests/x2ap/Flashpads-F_Mask.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 4, 6, kMm}, true},
    {"kicad-x2-tests/x2ap/Flashpads-F_Paste.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 4, 6, kMm}, true},
    {"kicad-x2-tests/x2ap/Flashpads-F_Silkscreen.gbr", kGuessRs274x,
     EXPECTED_FORMAT{kLeadingZerosOmitted, 4, 6, kMm}, true},
    {"kicad-x2-tests/x2ap/Flashpads-NPTH.drl", kGuessExcellon,
     EXPECTED_FORMAT{kExplicitDecimalPoint, 3, 3, kMm}, false},
    {"kicad-x2-tests/x2ap/Flashpads-PTH.drl", kGuessExcellon,
     EXPECTED_FORMAT{kExplicitDecimalPoint, 3, 3, kMm}, false},
    {"Target3001/IRNASIoTbank1.2.Apr", kGuessApertureList, std::nullopt},
    {"Target3001/IRNASIoTbank1.2.Whl", kGuessApertureList, std::nullopt},
    {"p-cad/ZXINET.zip", kGuessZipArchive, std::nullopt},
};

class FileGuessTest : public ReportingTest {
protected:
    // Hands text straight to the guess without a file on disk. The name is the same for each text,
    // so differences in the result come from the content. The error is reset first, so a number
    // found afterwards belongs to this call.
    std::optional<FILE_GUESS> Guess(std::string_view text, double largestMm = 1000.0) {
        SetLastErrorNumber(kErrNone);
        return GuessFileContent(text, "fixture.txt", largestMm);
    }
};

void ExpectFormat(const FILE_GUESS& guess, const EXPECTED_FORMAT& format) {
    EXPECT_EQ(guess.format.zeros, format.zeros);
    EXPECT_EQ(guess.format.integerDigits, format.integers);
    EXPECT_EQ(guess.format.decimalDigits, format.decimals);
    EXPECT_EQ(guess.format.inches, format.inches);
    // Absolute coordinates are demanded of each caller, so the test for incremental coordinates
    // checks its fields itself instead of calling this.
    EXPECT_TRUE(guess.format.absolute);
}

} // namespace

TEST_F(FileGuessTest, SampleBoardsGiveTheirKindsAndStatedFormats) {
    KV_SKIP_WITHOUT_SAMPLES();
    for (const SAMPLE_ROW& row : kSampleRows) {
        SCOPED_TRACE(row.path);
        SetLastErrorNumber(kErrNone);
        const std::string path = kBoards + row.path;
        const std::optional<FILE_GUESS> guess = GuessFileType(path);
        if (!row.kind) {
            EXPECT_FALSE(guess);
            EXPECT_EQ(LastErrorNumber(), kErrUnknownFileType);
            // The whole message is compared, so a change to its wording, its line break or the
            // quoting of the path fails here.
            EXPECT_EQ(LastErrorText(), "Error 28:\nCannot determine file type of '" + path + "'");
            continue;
        }
        // Ends the test at the first row without a guess, because the following lines read through
        // it; a wrong kind or format only marks the row as failed and goes on.
        ASSERT_TRUE(guess);
        EXPECT_EQ(guess->kind, *row.kind);
        // Rows in subfolders show that the guess keeps the bare file name and drops the folder.
        EXPECT_EQ(guess->name, std::filesystem::path(row.path).filename().string());
        EXPECT_EQ(guess->coding, kCodingAscii);
        EXPECT_EQ(guess->formatCertain, row.certain);
        if (row.format) {
            ExpectFormat(*guess, *row.format);
            // Among the kinds that have a format here, RS-274X is the one whose blocks end with a
            // character; the Excellon rows must give false.
            EXPECT_EQ(guess->blocksEndWithCharacter, *row.kind == kGuessRs274x);
        }
    }
}

TEST_F(FileGuessTest, ExtentOfARealLayerInFileUnits) {
    KV_SKIP_WITHOUT_SAMPLES();
    // A limit below the layer's size, so that the extent is looked for.
    const std::optional<FILE_GUESS> guess =
        GuessFileType(kBoards + "eagle-newer/profile.gbr", 10.0);
    ASSERT_TRUE(guess);
    EXPECT_DOUBLE_EQ(guess->minX, 0.0);
    EXPECT_DOUBLE_EQ(guess->minY, 0.0);
    // The extent is in the file's own unit, which is mm for this file, so 62.21 lies above the
    // limit of 10 passed in and the flag below must be set.
    EXPECT_DOUBLE_EQ(guess->maxX, 62.21);
    EXPECT_DOUBLE_EQ(guess->maxY, 21.26);
    EXPECT_TRUE(guess->exceedsLargest);
    EXPECT_TRUE(guess->fullCircleArcs);
}

TEST_F(FileGuessTest, EveryFileOfTheSamplesIsGuessedOrReported) {
    KV_SKIP_WITHOUT_SAMPLES();
    const auto start = std::chrono::steady_clock::now();
    int recognised = 0;
    int reported = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SamplesFolder())) {
        // The recursive walk yields folders as well, and those have no content to guess.
        if (!entry.is_regular_file()) {
            continue;
        }
        SetLastErrorNumber(kErrNone);
        if (GuessFileType(entry.path().string())) {
            ++recognised;
        } else {
            // A file may go unrecognised but not silently, and not with some other error such as a
            // failed read.
            EXPECT_EQ(LastErrorNumber(), kErrUnknownFileType) << entry.path();
            ++reported;
        }
    }
    // Guards against a sample folder that is empty or only partly there, with which the loop would
    // pass without proving much.
    EXPECT_GT(recognised, 300);
    EXPECT_GT(reported, 0);
    // The time taken is only recorded with the test result; no limit is set on it.
    RecordProperty(
        "seconds",
        std::to_string(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()));
}

TEST_F(FileGuessTest, UnreadableFileGivesError25) {
    KV_SKIP_WITHOUT_SAMPLES();
    for (const std::string& path : {kBoards + "no-such-file.gbr", kBoards + "kicad-older"}) {
        SetLastErrorNumber(kErrNone);
        EXPECT_FALSE(GuessFileType(path)) << path;
        // A path that cannot be read must be told apart from content that nothing recognises:
        // error 25 here, against error 28 in the sample rows.
        EXPECT_EQ(LastErrorNumber(), kErrFileAccess) << path;
    }
}

struct CONTENT_ROW {
    const char* name;
    const char* text;
    GuessKind kind;
    EXPECTED_FORMAT format;
    // False where digits or units had to be inferred, true where the text states its format, even
    // if it leaves out the unit as the row with FS but no MO does.
    bool certain;
};

// Files that do not state all of their format: what is missing comes from
// the digits, the units from G70/G71 or the MDA header.
const CONTENT_ROW kContentRows[] = {
    {"RS-274D, leading zeros present, lengths differ",
     "G70*\nD10*\nX0125Y00025D02*\nX01Y005D01*\nM02*\n",
     kGuessRs274d,
     {kTrailingZerosOmitted, 2, 4, kInch},
     false},
    {"RS-274D, leading zeros omitted",
     "G71*\nX125000Y25D02*\nX1000Y5D01*\nM02*\n",
     kGuessRs274d,
     {kLeadingZerosOmitted, 3, 3, kMm},
     false},
    {"RS-274D, every digit present",
     "X001250Y000250D02*\nX001000Y000500D01*\nM02*\n",
     kGuessRs274d,
     {kAllDigitsPresent, 2, 4, kInch},
     false},
    {"MDA header",
     "*G04%PAR.%*G04%MODE=ABS;%*G04%ZERO=TRAILING;%*G04%UNIT=MM;%*G04%FORM=3.4;%*"
     "G04%EOP.%*X1Y1D02*X2D01*M02*",
     kGuessMda,
     {kTrailingZerosOmitted, 3, 4, kMm},
     true},
    {"FS without MO keeps inches",
     "%FSLAX36Y36*%\nX1000000Y2000000D02*\nM02*\n",
     kGuessRs274x,
     {kLeadingZerosOmitted, 3, 6, kInch},
     true},
    {"Excellon with LZ",
     "M48\nINCH,LZ\nT1C0.02\n%\nT1\nX01Y02\nM30\n",
     kGuessExcellon,
     {kTrailingZerosOmitted, 2, 4, kInch},
     true},
    {"NC lines without a header",
     "T1\nX1000Y2000\nX3000Y4000\nM30\n",
     kGuessExcellon,
     {kLeadingZerosOmitted, 2, 4, kInch},
     false},
    {"NC lines after a zero set at the origin with all digits",
     "T1\nG93X000000Y000000\nX1000Y20000\nX3000Y4000\nM30\n",
     kGuessExcellon,
     {kLeadingZerosOmitted, 2, 4, kInch},
     false},
};

TEST_F(FileGuessTest, FormatsThatFilesDoNotStateAreInferred) {
    for (const CONTENT_ROW& row : kContentRows) {
        SCOPED_TRACE(row.name);
        const std::optional<FILE_GUESS> guess = Guess(row.text);
        // Uses the default limit of 1000 mm, since only the kind and the format are of interest
        // here.
        ASSERT_TRUE(guess);
        EXPECT_EQ(guess->kind, row.kind);
        EXPECT_EQ(guess->formatCertain, row.certain);
        ExpectFormat(*guess, row.format);
    }
}

TEST_F(FileGuessTest, OtherKindsByTheirContent) {
    const struct {
        // A plain pointer ends at the first zero byte, so the closing \x00 of the Rar row never
        // reaches the guess, which sees six bytes. Tables whose texts hold zeros in the middle use
        // std::string instead.
        const char* text;
        GuessKind kind;
    } rows[] = {
        {"[<4\n", kGuessEnvironmentFile},
        {"  0\nSECTION\n  2\nHEADER\n", kGuessDxf},
        {"999\nwritten by a CAD program\n999\n\n  0\nSECTION\n  2\nHEADER\n", kGuessDxf},
        {"IN;SP1;PU0,0;PD100,100;PU;\n", kGuessHpgl},
        {"CO Circles;\nPU 500,500;\nCI50,1;\nCI100,1;\n", kGuessHpgl},
        {"HEADER: 600\nBGNLIB\n", kGuessGdsText},
        {"<?xml version=\"1.0\"?>\n<IPC-2581 revision=\"B\">\n", kGuessIpc2581},
        {"{ \"Header\" : { \"Comment\": \"x\" } }", kGuessGerberJob},
        {"Brisvel Technology Zorb7 JOB V14\r\n", kGuessJobFile},
        {"Rar!\x1A\x07\x00", kGuessRarArchive},
        {"\x1F\x8B\x08", kGuessGzipArchive},
        {"\x89PNG\r\n\x1A\n", kGuessBitmap},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const std::optional<FILE_GUESS> guess = Guess(row.text);
        ASSERT_TRUE(guess);
        EXPECT_EQ(guess->kind, row.kind);
    }
}

// Files as the text channel writes them in each coding.
TEST_F(FileGuessTest, EbcdicAndEiaFilesAreDecoded) {
    // G71 with leading zeros omitted gives 3.3 in mm, so the points are (125, -25) and (100, 5).
    // That explains the extent expected below, and the minus sign has to survive the decoding for
    // minY to be right.
    const std::string gerber = "G71*\nX125000Y-25000D02*\nX100000Y5000D01*\nM02*\n";
    for (const CharacterCoding coding : {kCodingEbcdic, kCodingEia}) {
        SCOPED_TRACE(coding);
        std::string coded;
        for (const char c : gerber) {
            // The cast to an unsigned byte keeps the value passed on within 0 to 255 even where
            // char is signed.
            coded += static_cast<char>(CodedByte(coding, static_cast<std::uint8_t>(c)));
        }
        // The limit of 10 mm lies below the coordinates, so the extent is looked for and can show
        // that digits and signs were decoded correctly.
        const std::optional<FILE_GUESS> guess = Guess(coded, 10.0);
        ASSERT_TRUE(guess);
        EXPECT_EQ(guess->coding, coding);
        EXPECT_EQ(guess->kind, kGuessRs274d);
        EXPECT_FALSE(guess->format.inches);
        EXPECT_DOUBLE_EQ(guess->minX, 100.0);
        EXPECT_DOUBLE_EQ(guess->maxY, 5.0);
        EXPECT_DOUBLE_EQ(guess->minY, -25.0);
    }
}

TEST_F(FileGuessTest, IncrementalCoordinatesAddUp) {
    const std::optional<FILE_GUESS> guess =
        Guess("%FSLIX24Y24*%\n%MOIN*%\nX10000Y10000D02*\nX10000D01*\nY-30000D01*\nM02*\n");
    ASSERT_TRUE(guess);
    // Checked directly because ExpectFormat demands absolute coordinates.
    EXPECT_FALSE(guess->format.absolute);
    // In 2.4 inches the moves are 1 in X and Y, then 1 more in X, then -3 in Y. The position runs
    // through (1, 1), (2, 1) and (2, -2); read as absolute coordinates, maxX would be 1 and minY
    // -3.
    EXPECT_DOUBLE_EQ(guess->maxX, 2.0);
    EXPECT_DOUBLE_EQ(guess->minY, -2.0);
    EXPECT_DOUBLE_EQ(guess->maxY, 1.0);
}

TEST_F(FileGuessTest, CoordinatesBeyondTheLargestValueAskForAnOffset) {
    const char* text = "%FSLAX24Y24*%\n%MOIN*%\nX500000Y10000D03*\nM02*\n";
    const std::optional<FILE_GUESS> strict = Guess(text);
    ASSERT_TRUE(strict);
    // 500000 in 2.4 is 50 inches or 1270 mm: beyond the default limit of 1000 mm, but within the
    // 25400 mm given below. The extent stays in inches while the limit is in mm.
    EXPECT_DOUBLE_EQ(strict->maxX, 50.0);
    EXPECT_TRUE(strict->exceedsLargest);
    const std::optional<FILE_GUESS> coarse = Guess(text, 25400.0);
    ASSERT_TRUE(coarse);
    EXPECT_FALSE(coarse->exceedsLargest);
}

// The flag by the numbers' digits alone must agree with the extent: the
// largest value a number of those digits can have lies just past the limit.
TEST_F(FileGuessTest, CoordinatesJustWithinOrBeyondTheLimit) {
    struct ROW {
        const char* text;
        bool exceeds;
    };
    // The limit is 1000 mm. In 4.4 mm the number 9999999 is 999.9999 and 10000001 is 1000.0001;
    // zeros in front of the latter change nothing. In 2.4 inches 393700 is 39.37 inches or 999.998
    // mm, and 393701 is just over 1000 mm. With trailing zeros omitted, the count of digits says
    // little: in 4.4 a lone 1 is 1000 mm, exactly the limit and not beyond it, while 11 is 1100
    // mm.
    const ROW rows[] = {
        {"%FSLAX44Y44*%\n%MOMM*%\nX9999999Y-9999999D03*\nM02*\n", false},
        {"%FSLAX44Y44*%\n%MOMM*%\nX10000001Y0D03*\nM02*\n", true},
        {"%FSLAX44Y44*%\n%MOMM*%\nX0Y-10000001D03*\nM02*\n", true},
        {"%FSLAX44Y44*%\n%MOMM*%\nX00010000001Y0D03*\nM02*\n", true},
        {"%FSTAX34Y34*%\n%MOMM*%\nX1Y1D03*\nM02*\n", false},
        {"%FSTAX44Y44*%\n%MOMM*%\nX1D03*\nM02*\n", false},
        {"%FSTAX44Y44*%\n%MOMM*%\nX11D03*\nM02*\n", true},
        {"%FSLAX24Y24*%\n%MOIN*%\nX393700Y0D03*\nM02*\n", false},
        {"%FSLAX24Y24*%\n%MOIN*%\nX393701Y0D03*\nM02*\n", true},
        {"G71*\nX999.999Y1D03*\nM02*\n", false},
        {"G71*\nX1000.001Y1D03*\nM02*\n", true},
        {"%FSLAX44Y44*%\n%MOMM*%\nG04 X100000000*\nX1Y1D03*\nM02*\n", false},
        {"%FSLAX44Y44*%\n%MOMM*%\nX999.999Y-1D03*\nM02*\n", false},
        {"%FSLAX44Y44*%\n%MOMM*%\nX1Y-1000.001D03*\nM02*\n", true},
        {"%FSLAX44Y44*%\n%MOMM*%\n%ADD10R,1X100000000*%\nX1Y1D03*\nM02*\n", false},
    };
    // Some rows hold a large number that is no coordinate, in a G04 comment or an aperture
    // definition, and it must not set the flag. Others carry a decimal point, which overrides the
    // stated digits: 999.999 is taken as it stands.
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.text);
        const std::optional<FILE_GUESS> guess = Guess(row.text);
        ASSERT_TRUE(guess);
        EXPECT_EQ(guess->exceedsLargest, row.exceeds);
    }
}

// The bound passes over the text 64 bytes at a time: a number too long is
// found at any offset, across those steps and at the very end; bytes beside
// the digits that only look like digits in their low bits end the number.
TEST_F(FileGuessTest, ANumberTooLongIsFoundAtAnyOffset) {
    // Eighty paddings are more than one step of 64 bytes, so the number starts at each position
    // within a step and also straddles the border between two.
    for (std::size_t pad = 0; pad < 80; ++pad) {
        SCOPED_TRACE(pad);
        // The padding sits in a G04 comment, so it moves the coordinates along without adding any.
        const std::string head = "%FSLAX44Y44*%\n%MOMM*%\nG04 " + std::string(pad, 'p') + "*\n";
        // The first tail has blocks after the long number; the second stops right behind its last
        // digit, so no following character closes the number.
        for (const std::string& tail :
             {std::string("X1Y10000001D03*\nM02*\n"), std::string("X1D03*\nX1Y-10000001")}) {
            const std::optional<FILE_GUESS> guess = Guess(head + tail);
            ASSERT_TRUE(guess);
            EXPECT_TRUE(guess->exceedsLargest);
        }
        // 0xB9 and 0xB0 are the codes of 9 and 0 with the top bit set. Taken for digits they would
        // lengthen 9999999 to nine digits and set the flag. The literal is split because a hex
        // escape takes in all hex digits that follow, and D03 would become part of \xB0.
        const std::optional<FILE_GUESS> within = Guess(head + "X1Y9999999\xB9\xB0"
                                                              "D03*\nX2Y2D03*\nM02*\n");
        ASSERT_TRUE(within);
        EXPECT_FALSE(within->exceedsLargest);
    }
}

// A ustar archive of empty-bodied entries with these names.
std::string TarOf(std::initializer_list<std::string_view> names) {
    std::string tar;
    for (const std::string_view name : names) {
        // One zeroed block of 512 bytes per header. Each replace puts in as many bytes as it takes
        // out, so the block keeps its size and the fields their offsets. The checksum stays zero,
        // so the guess cannot depend on it.
        std::string header(512, '\0');
        header.replace(0, name.size(), name);
        // The size field is octal text and says 4 bytes; in a tar file a body is padded to a full
        // block, which is why 512 bytes follow.
        header.replace(124, 11, "00000000004");
        // The length of 6 is given because the magic ends in a zero byte, which a plain literal
        // would lose.
        header.replace(257, 6, std::string_view("ustar\0", 6));
        tar += header + std::string(512, 'x');
    }
    // Two zero blocks mark the end of a tar archive.
    return tar + std::string(1024, '\0');
}

TEST_F(FileGuessTest, NcDialectsStatedByTheirHeadOrTheirCodes) {
    // The Sieb & Meyer format number states units, zeros and digits; the tool
    // table after "$" holds no coordinates. A limit of 1 mm, so that the
    // extent is looked for.
    const std::optional<FILE_GUESS> siebMeyer =
        Guess("%%3007\nT01\nX1000Y2000\nX3000Y-4000\nM30\n$T01D0.8X9999999\n", 1.0);
    ASSERT_TRUE(siebMeyer);
    EXPECT_EQ(siebMeyer->kind, kGuessSiebMeyer);
    EXPECT_TRUE(siebMeyer->formatCertain);
    EXPECT_FALSE(siebMeyer->blocksEndWithCharacter);
    ExpectFormat(*siebMeyer, {kLeadingZerosOmitted, 3, 3, kInch});
    // With 3.3 digits X3000 is 3 and Y-4000 is -4. Had the 9999999 of the tool table been read as
    // a coordinate, maxX would be 9999.999.
    EXPECT_DOUBLE_EQ(siebMeyer->maxX, 3.0);
    EXPECT_DOUBLE_EQ(siebMeyer->minY, -4.0);
    const std::optional<FILE_GUESS> metric = Guess("%%1000\nT01\nX100Y200\nM30\n");
    ASSERT_TRUE(metric);
    EXPECT_EQ(metric->kind, kGuessSiebMeyer);
    // The second header number leads to other units and digits than the first, so neither can be a
    // fixed default for this kind.
    ExpectFormat(*metric, {kLeadingZerosOmitted, 3, 2, kMm});

    // Wessel: M codes only; the tool selection's X is a tool number.
    const std::optional<FILE_GUESS> wessel =
        Guess("M20X01\nM01X10000Y20000\nM01X30000Y5000\nM20X02\nM01X12000Y12000\nM30\n", 1.0);
    ASSERT_TRUE(wessel);
    EXPECT_EQ(wessel->kind, kGuessWessel);
    EXPECT_FALSE(wessel->formatCertain);
    // X10000 reads as 1.0 and Y5000 as 0.5, so four decimals were inferred. The tool selections
    // X01 and X02 would pull minX far below 1 if they were counted as positions.
    EXPECT_DOUBLE_EQ(wessel->minX, 1.0);
    EXPECT_DOUBLE_EQ(wessel->maxX, 3.0);
    EXPECT_DOUBLE_EQ(wessel->minY, 0.5);

    // A format number below 1000 is no Sieb & Meyer header.
    const std::optional<FILE_GUESS> low = Guess("%%0999\nT01\nX100Y200\nM30\n");
    ASSERT_TRUE(low);
    // Refusing the header does not refuse the file: the NC lines below it are still recognised by
    // their codes.
    EXPECT_EQ(low->kind, kGuessExcellon);
}

// The HEADER record and the start of BGNLIB, padded; grown in place because
// g++ 12 at -O3 misjudges the bounds of a concatenation with embedded zeros.
std::string BinaryGdsHead() {
    // The length of 12 must be given because the literal begins with a zero byte and would
    // otherwise make an empty string.
    std::string bytes("\x00\x06\x00\x02\x02\x58\x00\x1C\x01\x02\x00\x76", 12);
    bytes.resize(36, '\0');
    return bytes;
}

TEST_F(FileGuessTest, FilesTheProgramOrOtherProgramsWriteByTheirHeads) {
    const struct {
        const char* name;
        // A std::string because the GDSII and tar rows contain zero bytes, at which a plain
        // pointer would end the text.
        std::string text;
        GuessKind kind;
    } rows[] = {
        {"DRC errors file",
         "Tessaralon DRC Violations V1\nJob: board.bin\nUnits: mil\n<Begin>\n"
         "1) 3, 1, 4.5, 1, 2, 3, 4\n<End>\n",
         kGuessErrorFile},
        {"DPF", "U=INCH X0,1.5Y0,2\n;Output by Kelvarine V1  Tessaralon\nA10=C0.01\n F0.5,0.5\n",
         kGuessDpf},
        {"DFM report",
         "\xEF\xBB\xBF<?xml version=\"1.0\" standalone=\"yes\"?>\n<!-- run 1 -->\n"
         "<DFMReport units=\"mil\" job=\"x\">\n  <Spacing/>\n</DFMReport>\n",
         kGuessDfmFile},
        {"EDIF", "(EDIF board\n  (edifVersion 2 0 0)\n", kGuessEdifNetlist},
        {"KiCad netlist", "(export (version \"E\")\n  (design\n", kGuessKicadNetlist},
        {"PADS netlist", "*PADS-PCB*\n*PART*\nR1 R0805\n*NET*\n*SIGNAL* GND\nR1.1 C1.2\n*END*\n",
         kGuessPadsNetlist},
        {"Telesis netlist", "$PACKAGES\n! 'R0805' ! '10K' ; R1\n$NETS\n'GND' ; R1.1 C1.2\n$END\n",
         kGuessTelesisNetlist},
        {"binary GDSII", BinaryGdsHead(), kGuessGdsBinary},
        {"ODB++ job as a tar archive", TarOf({"job/", "job/misc/info", "job/matrix/matrix"}),
         kGuessOdb},
    };
    // Rows such as the DFM report have a byte order mark and an XML comment ahead of the telling
    // element, so the guess has to look past both.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<FILE_GUESS> guess = Guess(row.text);
        ASSERT_TRUE(guess);
        EXPECT_EQ(guess->kind, row.kind);
    }
}

// Most rows are a near miss of a text recognised in the tests above: one line of another kind
// among the M codes, a missing nets section, or a longer name such as DFMReports for DFMReport and
// matrix.txt for matrix. This pins the guess to whole words and required parts, not to a common
// beginning.
TEST_F(FileGuessTest, HeadsThatOnlyLookLikeAFormatAreNotRecognised) {
    const struct {
        const char* name;
        // The GDSII row gives its length of 10 because of the zero bytes, and its literal is split
        // so that abcd, all hex digits, does not run into the escape \x58.
        std::string text;
    } rows[] = {
        {"M codes with another line", "M20X01\nM01X1Y1\nG90\n"},
        {"DPF units without a box", "U=INCH\nA10=C0.01\n"},
        {"another XML document", "<?xml version=\"1.0\"?>\n<DFMReports/>\n"},
        {"a word beginning with edif", "(edifice of notes)\n"},
        {"PADS without nets", "*PADS-PCB*\n*PART*\nR1 R0805\n"},
        {"packages without nets", "$PACKAGES\n! 'R0805' ; R1\n"},
        {"a tar archive of another job", TarOf({"job/", "job/misc/info", "job/matrix.txt"})},
        {"GDSII header without a library", std::string("\x00\x06\x00\x02\x02\x58"
                                                       "abcd",
                                                       10)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(Guess(row.text));
        // Guess resets the error before each row, so the number seen here was set by this row and
        // not by an earlier one.
        EXPECT_EQ(LastErrorNumber(), kErrUnknownFileType);
    }
}

TEST_F(FileGuessTest, ALargeFileIsReadWholeOnlyWhenItsHeadIsOfSomeKind) {
    // The process number in the name keeps test processes that run at the same time out of each
    // other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kv-guess-head-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string zeros = (folder / "zeros.bin").string();
    // The unnamed stream closes at the end of the statement, so all 24 MiB are on disk before the
    // file is read.
    std::ofstream(zeros, std::ios::binary) << std::string(24 << 20, '\0');
    std::string gerber = "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.01*%\nD10*\n";
    // Repeats one flash up to 1.5 MiB, so that the differing point added below lies far behind the
    // head of the file.
    while (gerber.size() < (3 << 20) / 2) {
        gerber += "X1000Y2000D03*\n";
    }
    gerber += "X123456Y0D03*\nM02*\n";
    const std::string late = (folder / "late.gbr").string();
    std::ofstream(late, std::ios::binary) << gerber;

    // The result is dropped on purpose: the call takes the record so far, including the 24 MiB
    // string above, out of the measurement that follows.
    TakeLargestAllocation();
    EXPECT_FALSE(RecogniseFile(zeros));
    // Staying below 4 MiB shows that the 24 MiB of zeros were never held in one buffer.
    EXPECT_LT(TakeLargestAllocation(), std::size_t{4} << 20);
    const std::optional<FILE_GUESS> guess = RecogniseFile(late);
    ASSERT_TRUE(guess);
    EXPECT_EQ(guess->kind, kGuessRs274x);
    // 123456 in 2.4 is 12.3456, and this point comes last in the file. The repeated flashes reach
    // only X 0.1, so the value proves that the file was read to its end.
    EXPECT_DOUBLE_EQ(guess->maxX, 12.3456);
    std::filesystem::remove_all(folder);
}

TEST_F(FileGuessTest, PlainTextIsNotRecognised) {
    EXPECT_FALSE(Guess("Just some notes about the board.\nNothing to import.\n"));
    EXPECT_EQ(LastErrorNumber(), kErrUnknownFileType);
    // Empty text gives no guess either; only the result is checked here, not the error number.
    EXPECT_FALSE(Guess(""));
}

} // namespace kv
