/*
 * Checks the message box that reports how a path's length changed and the value the caller gets
 * back. Lengths go in as database units, made from millimetres by Mm, while the expected texts are
 * in millimetres, so both sides depend on the display units the fixture sets up. The boxes are
 * read back from a record, and a test queues its answer to a question box before it makes the
 * call.
 */
#include "foundation/numbers/units.hpp"
#include "platform/message_boxes.hpp"
#include "reporting_fixture.hpp"
#include "rout/path_length_report.hpp"
#include "units_fixture.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

class PathLengthReportTest : public ReportingTest {
protected:
    PathLengthReportTest() : units_(kUnitsMm, 1000) {}
    // Millimetres in database units.
    static double Mm(double mm) { return mm * UnitsPerDisplayUnit(); }

private:
    DisplayUnitsScope units_;
};

TEST_F(PathLengthReportTest, ShowsTheChangeInPercentWithTheNewLength) {
    struct Row {
        double oldMm;
        double newMm;
        bool askOnLonger;
        const char* box;
    };
    // The change is taken over the old length and rounded, and the rounded value picks the text:
    // 1000 to 995.5 is 0.45 %, which becomes 0 and reads as the same length, while 100 to 112.25
    // becomes 12. For that longer path askOnLonger turns a plain notice into a question.
    const std::vector<Row> rows = {
        {100, 75, false, "New path is 25% shorter.\nPath length = 75 mm"},
        // 0.5 % rounds away from zero.
        {200, 199, true, "New path is 1% shorter.\nPath length = 199 mm"},
        {1000, 995.5, false, "Resulting path has same length as before.\nPath length = 995.5 mm"},
        {100, 100, true, "Resulting path has same length as before.\nPath length = 100 mm"},
        {100, 100.4, true, "Resulting path has same length as before.\nPath length = 100.4 mm"},
        {100, 112.25, false, "Could not improve existing path length.\nPath length = 112.25 mm"},
        {100, 112.25, true,
         "---WARNING---\nResulting path is 12% longer.\nPath length = 112.25 mm.\nContinue?"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.box);
        platform.boxes.shown.clear();
        EXPECT_EQ(ReportPathLengthChange(Mm(row.oldMm), Mm(row.newMm), row.askOnLonger),
                  PathLengthReport::kShown);
        EXPECT_EQ(Boxes(), std::vector<std::string>{row.box});
    }
}

TEST_F(PathLengthReportTest, NoToTheLongerPathIsTheCallersToActOn) {
    Answer({kv::platform::BoxAnswer::No});
    EXPECT_EQ(ReportPathLengthChange(Mm(10), Mm(20), true), PathLengthReport::kLongerDeclined);
    EXPECT_EQ(Boxes().size(), 1U);
}

TEST_F(PathLengthReportTest, NothingToMeasureShowsNothing) {
    // Neither zero nor NaN can be the base of a percentage, so the call returns before it shows a
    // box.
    EXPECT_EQ(ReportPathLengthChange(0.0, Mm(5), true), PathLengthReport::kNothingMeasured);
    EXPECT_EQ(ReportPathLengthChange(std::nan(""), Mm(5), false),
              PathLengthReport::kNothingMeasured);
    EXPECT_TRUE(Boxes().empty());
}

} // namespace

} // namespace kv
