/*
 * Checks the small sectioned texts that carry parameters one way and results the other. A result
 * text is parsed into a success flag and a message, a parameter text into section, units,
 * directory and counts. One test feeds hand-written results to the parser, edge cases included;
 * the other runs the formatters' output back through the parsers, so that a change to one side
 * alone shows up.
 */
#include "checks/drc/vector_handoff.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kv {

namespace {

TEST(VectorHandOffTest, ResultsAreReadAsTheEnginesWriteThem) {
    struct Case {
        const char* what;
        std::string_view section;
        std::string text;
        bool success;
        std::string message;
    };
    // Ten characters more than the parser keeps, so the last case expects exactly 80. It expects a
    // failure as well, because the text does not begin with "Success".
    const std::string longMessage(90, 'x');
    const Case cases[] = {
        {"drc success", kDrcSection, "[DRC]\nDCode=12 \nMessage=Success\nShorts=n\n", true,
         "Success"},
        {"any case, more text", kDrcSection, "[DRC]\r\nDCode=0 \r\nMessage=success: 3 found\r\n",
         true, "success: 3 found"},
        {"shorts", kNetSection, "[NET]\nMessage=Success\nShorts=y\n", true,
         "Success (Shorts found)"},
        {"upper-case Y is no shorts", kNetSection, "[NET]\nMessage=Success\nShorts=Y\n", true,
         "Success"},
        {"failure keeps its text", kDrcSection, "[DRC]\nDCode=0 \nMessage=Out of memory\n", false,
         "Out of memory"},
        {"shorts ignored on failure", kNetSection, "[NET]\nMessage=Failed\nShorts=y\n", false,
         "Failed"},
        {"no message line", kDrcSection, "[DRC]\nDCode=0 \n", false, "was not performed"},
        {"the parameters left unchanged", kDrcSection, "[DRC]\nUnits=English\n", false,
         "was not performed"},
        {"another section", kNetSection, "[DRC]\nDCode=0 \nMessage=Success\n", false,
         "was not performed"},
        {"empty", kDrcSection, "", false, "was not performed"},
        {"message cut at 80", kNetSection, "[NET]\nMessage=" + longMessage + "\n", false,
         std::string(80, 'x')},
    };
    for (const Case& c : cases) {
        const HANDOFF_RESULT result = ParseHandOffResult(c.text, c.section);
        EXPECT_EQ(result.success, c.success) << c.what;
        EXPECT_EQ(result.message, c.message) << c.what;
    }
}

TEST(VectorHandOffTest, EachSideReadsWhatTheOtherWrites) {
    const HANDOFF_RESULT drc =
        ParseHandOffResult(FormatHandOffResult(kDrcSection, "Success", false), kDrcSection);
    EXPECT_TRUE(drc.success);
    EXPECT_EQ(drc.message, "Success");
    EXPECT_EQ(
        ParseHandOffResult(FormatHandOffResult(kNetSection, "Success", true), kNetSection).message,
        "Success (Shorts found)");

    const HANDOFF_PARAMETERS in{"DRC", true, "/tmp/run/", {12, 34, 5}};
    const std::string text = FormatHandOffParameters(in);
    EXPECT_EQ(text, "[DRC]\nUnits=metric\nDirectory=/tmp/run/\nNumPads=12\nNumTraces=34\n"
                    "NumArcs=5\n");
    const std::optional<HANDOFF_PARAMETERS> out = ParseHandOffParameters(text);
    // Fatal, because the lines below dereference the optional.
    ASSERT_TRUE(out);
    EXPECT_EQ(out->section, "DRC");
    EXPECT_TRUE(out->metric);
    EXPECT_EQ(out->directory, "/tmp/run/");
    EXPECT_EQ(out->counts.flashes, 12u);
    EXPECT_EQ(out->counts.straights, 34u);
    EXPECT_EQ(out->counts.arcs, 5u);
    // Both refused texts have all six lines and differ from a good one in a single value, here the
    // unit and below the negative count, so the refusal can be traced to that value.
    EXPECT_FALSE(ParseHandOffParameters("[DRC]\nUnits=furlongs\nDirectory=/\nNumPads=1\n"
                                        "NumTraces=1\nNumArcs=1\n"));
    EXPECT_FALSE(ParseHandOffParameters("[DRC]\nUnits=metric\nDirectory=/\nNumPads=-1\n"
                                        "NumTraces=1\nNumArcs=1\n"));
}

} // namespace

} // namespace kv
