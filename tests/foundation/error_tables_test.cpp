/*
 * Checks the texts of the error and warning tables and what reporting a code does to the message
 * boxes, the status bar and the stored last error. Table lookups are compared first, with sample
 * arguments built from a string of letters; the later tests send codes through ReportError and
 * read the results from the fixture's fake platform and board. The last error number and the last
 * text are kept separately and follow different rules.
 */
#include "foundation/reporting/error_tables.hpp"
#include "foundation/reporting/errors.hpp"
#include "reporting_fixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

namespace {

// One expected text: the kinds string has one letter for each argument the format takes, in order.
struct TableCase {
    int table;
    int code;
    const char* kinds;
    const char* expected;
};

const TableCase kTexts[] = {
#include "error_texts.inc"
};

// Turns each letter into a fixed argument of the matching type, so the expected texts must contain
// these very values: "sd" gives x.gbr and 7. An argument of the wrong type would show as a marker
// instead of its value.
std::vector<FormatArg> SampleArgs(const char* kinds) {
    std::vector<FormatArg> args;
    for (const char* k = kinds; *k != '\0'; ++k) {
        switch (*k) {
        case 's':
            args.emplace_back("x.gbr");
            break;
        case 'c':
            args.emplace_back('Q');
            break;
        case 'g':
        case 'f':
        case 'e':
            args.emplace_back(2.5);
            break;
        case 'x':
        case 'X':
            args.emplace_back(255);
            break;
        // Letters not listed above, such as d, get a plain integer.
        default:
            args.emplace_back(7);
            break;
        }
    }
    return args;
}

using ErrorTables = ReportingTest;

TEST_F(ErrorTables, EveryCodeGivesItsExactText) {
    for (const TableCase& c : kTexts) {
        const std::vector<FormatArg> args = SampleArgs(c.kinds);
        EXPECT_EQ(ErrorTableFormat(c.table, c.code, args), c.expected)
            << (c.table == kErrorTable ? "error " : "warning ") << c.code;
    }
}

// A name that moved to another slot would still pass every test that uses it.
TEST_F(ErrorTables, NamedCodesKeepTheirNumbersAndTexts) {
    // Pairs each name with its literal number and its unformatted text, so a shifted constant and
    // an edited text are both caught.
    const struct {
        int table;
        int name;
        int number;
        std::string_view text;
    } named[] = {
        {kErrorTable, kErrTooManyDCodes, 7, "More than 10000 D Codes needed"},
        {kErrorTable, kErrLayerAbove255, 10, "Layer number higher than 255"},
        {kErrorTable, kErrInvalidDCodeNumber, 18, "Invalid D Code number: %d"},
        {kErrorTable, kErrFileAccess, 25, "Can't %s file '%s'"},
        {kErrorTable, kErrInvalidShapeOfDCode, 39, "Invalid shape:\n%s\n(D%d)"},
        {kErrorTable, kErrInsufficientMemory, 43, "Insufficient memory"},
        {kErrorTable, kErrTooManyToolCodes, 55, "Too many tool codes"},
        {kErrorTable, kErrInvalidShape, 69, "Invalid shape: %s..."},
        {kErrorTable, kErrAllocationFailed, 101, "Insufficient memory.\nTrying to allocate %s"},
        {kErrorTable, kErrReportNameBlank, 133, "Report file name is blank"},
        {kErrorTable, kErrMessageText, 142, "%s"},
        {kErrorTable, kErrTooManyLayers, 149, "This operation requires more than %d layers"},
        {kErrorTable, kErrInvalidToolNumber, 157,
         "Invalid tool number: T%d\nMust be between 1 and 255"},
        {kErrorTable, kErrInvalidLayerNumber, 158,
         "Invalid layer number: %d\nMust be between 1 and 255"},
        {kWarningTable, kWarnDCodeChanged, 12, "D%d is used and will be changed"},
    };
    for (const auto& n : named) {
        EXPECT_EQ(n.name, n.number);
        EXPECT_EQ(ErrorTableEntry(n.table, n.name), n.text) << n.number;
    }
    // Only the first 25 characters are compared, which is exactly the length of the expected
    // prefix with its closing space.
    EXPECT_EQ(ErrorTableEntry(kErrorTable, kErrReportFileWrite).substr(0, 25),
              "Cannot write report file ");
    EXPECT_EQ(kErrReportFileWrite, 130);
    EXPECT_EQ(kErrNone, 0);
    EXPECT_EQ(kErrSilent, -1);
}

TEST_F(ErrorTables, ReportErrorShowsTheNumberedText) {
    // The box text is the number, a line break and then the formatted table text.
    ReportError(28, "x.gbr");
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{"Error 28:\nCannot determine file type of 'x.gbr'"});
    EXPECT_EQ(platform.boxes.shown[0].icon, kv::platform::BoxIcon::Error);
    EXPECT_EQ(platform.boxes.shown[0].caption, "Kelvarine");
    EXPECT_EQ(LastErrorNumber(), 28);
    EXPECT_EQ(LastErrorText(), "Error 28:\nCannot determine file type of 'x.gbr'");
}

TEST_F(ErrorTables, CodesOutsideTheTablesAndBadArgumentsStayDefined) {
    // Code 199 has no text and 500 gets the same fallback, its extra argument ignored. For code
    // 28, a number where text is expected and a missing argument both give the <?> marker.
    ReportError(199);
    ReportError(500, "extra");
    ReportError(28, 12345);
    ReportError(28);
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{"Error 199:\nUnknown error (code 199)",
                                        "Error 500:\nUnknown error (code 500)",
                                        "Error 28:\nCannot determine file type of '<?>'",
                                        "Error 28:\nCannot determine file type of '<?>'"}));
    EXPECT_EQ(ErrorTableText(kWarningTable, 90), "Unknown warning (code 90)");
    EXPECT_EQ(ErrorTableText(kWarningTable, -3), "Unknown warning (code -3)");
    // An empty result differs from the unknown-code fallback: this code yields no text at all.
    EXPECT_EQ(ErrorTableText(kErrorTable, 13), "");
}

TEST_F(ErrorTables, ZeroClearsAndNegativeCodesShowNothing) {
    // A negative code is stored while no positive one is held, but it does not replace the 5
    // reported later. Only that 5 opens a box.
    ReportError(-1);
    EXPECT_EQ(LastErrorNumber(), -1);
    ReportError(0);
    EXPECT_EQ(LastErrorNumber(), 0);
    ReportError(5);
    ReportError(-1);
    EXPECT_EQ(LastErrorNumber(), 5);
    EXPECT_EQ(Boxes().size(), 1U);
}

TEST_F(ErrorTables, TheFirstPositiveErrorIsKeptAndTheLastTextShown) {
    ReportError(32);
    ReportError(19);
    // The number stays with the first error, 32, while the text follows the latest, 19. Code that
    // pairs the two can therefore describe different errors.
    EXPECT_EQ(LastErrorNumber(), 32);
    EXPECT_EQ(LastErrorText(), "Error 19:\nNull operation");
    // The board is told to close once per reported error, even when the stored number does not
    // change.
    EXPECT_EQ(board.calls, (std::vector<std::string>{"close", "close"}));
}

TEST_F(ErrorTables, FileErrorsNameTheirVerb) {
    // The three helpers share code 25 and differ only in the verb that fills its first
    // placeholder.
    ReportReadError("a.gbr");
    ReportWriteError("b.gbr");
    ReportFindError("c.gbr");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Error 25:\nCan't read file 'a.gbr'",
                                                 "Error 25:\nCan't write file 'b.gbr'",
                                                 "Error 25:\nCan't find file 'c.gbr'"}));
}

TEST_F(ErrorTables, QuietModeWritesOnlyTheStatusBar) {
    // Level 0 suppresses the box but not the record. The status bar shows the text on one line,
    // while the stored text keeps its line break.
    SetMessageLevel(0);
    ReportError(32);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(platform.StatusText(), "Error 32: No data");
    EXPECT_EQ(LastErrorText(), "Error 32:\nNo data");
}

} // namespace

} // namespace kv
