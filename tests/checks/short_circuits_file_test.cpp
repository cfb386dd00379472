/*
 * Parses text files of point pairs into database coordinates and loads them into a navigator point
 * list. The parsing test runs under several unit settings; the loading test puts
 * RecordingPointList in place of the real window, so it can see which points arrived and how often
 * the list was replaced.
 */
#include "checks/drc/short_circuits_file.hpp"
#include "checks/run/dfm_windows.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "scratch_fixture.hpp"
#include "units_fixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

class RecordingPointList : public DfmWindows {
public:
    bool ReplaceNavigatorPoints(std::vector<lPOINT> given) override {
        points = std::move(given);
        ++calls;
        // An empty list counts as a failed replacement, though the points are still taken over.
        return !points.empty();
    }
    std::vector<lPOINT> points;
    int calls = 0;
};

TEST(ShortCircuitsFileTest, PointsAreReadInTheNamedUnitOrInchesInEitherDatabase) {
    struct Case {
        int units;
        int resolution;
        const char* text;
        std::vector<lPOINT> want;
    };
    // An inch is 1,000,000 units at resolution 100 in an inch database; a
    // millimetre 1,000,000 at resolution 1000 in a metric one.
    const std::vector<Case> cases = {
        {kUnitsInch,
         100,
         "NETLIST shorts\n1.5 -2\n  0.25\t0.5 net GND\nx 1 2\n\n",
         {{1500000, -2000000}, {250000, 500000}}},
        {kUnitsMm, 1000, "1 2\n", {{25400000, 50800000}}},
        {kUnitsMm, 1000, "Units: mm\n1 2\n3,4\n", {{1000000, 2000000}, {3000000, 4000000}}},
        {kUnitsInch, 100, "Units: mm\n25.4 0\n", {{1000000, 0}}},
        // Beyond the coordinate range, or not two numbers: skipped.
        {kUnitsInch, 100, "1001 0\n5\n5x 6\n1e999 1\n-1 -1\n", {{-1000000, -1000000}}},
    };
    for (const Case& c : cases) {
        // The parser is given only the text and takes the database units from global state, so the
        // scope has to exist before the call. Without a named unit the numbers are inches: 1
        // becomes 25.4 mm, or 25400000, in the metric database.
        DisplayUnitsScope units(c.units, c.resolution);
        EXPECT_EQ(ParseShortCircuitsFile(c.text), c.want) << c.text;
    }
}

class ShortCircuitsLoadTest : public ScratchTest {
protected:
    ShortCircuitsLoadTest() { SetDfmWindows(&list); }
    ~ShortCircuitsLoadTest() override {
        SetDfmWindows(nullptr);
        SetMessageLevel(level_);
    }
    RecordingPointList list;
    DisplayUnitsScope units{kUnitsInch, 100};

private:
    // Read while the fixture is constructed, before a test changes the level, so that the
    // destructor can restore it.
    signed char level_ = MessageLevel();
};

TEST_F(ShortCircuitsLoadTest, TheFileReplacesThePointListOrEmptiesIt) {
    SetMessageLevel(1);
    Write("job.sct", "1 1\n");
    Write("none.sct", "no shorts\n");
    // The extension is set when asked.
    EXPECT_TRUE(LoadShortCircuitsFile(root + "/job.bin", true));
    EXPECT_EQ(list.points, (std::vector<lPOINT>{{1000000, 1000000}}));
    EXPECT_FALSE(LoadShortCircuitsFile(root + "/none.sct", false));
    EXPECT_TRUE(list.points.empty());
    // The file without points was counted too: it reaches the list and empties it.
    EXPECT_EQ(list.calls, 2);
    // No file, no path, or messages off with the extension flag: nothing asked.
    EXPECT_FALSE(LoadShortCircuitsFile(root + "/missing.sct", false));
    EXPECT_FALSE(LoadShortCircuitsFile("", false));
    SetMessageLevel(0);
    EXPECT_FALSE(LoadShortCircuitsFile(root + "/job.bin", true));
    EXPECT_EQ(list.calls, 2);
}

} // namespace

} // namespace kv
