/*
 * Writes blankout areas to mask files and reads them back, checking the rectangles, the flag that
 * shows them, the status text and the error boxes. MaskText builds well-formed files, while the
 * malformed ones are spelled out in full. A read replaces the list it is given, and how far it got
 * decides what is left: a file that can't be opened leaves the old list, and a bad line keeps the
 * areas read before it. Coordinates are scaled from the file's unit to that of the database, so
 * the tests switch the metric setting, which the fixture restores.
 */
#include "board/job.hpp"
#include "board/layers/blankouts.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "scratch_fixture.hpp"
#include "view/navigate/mask_file.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv::view {

namespace {

// A job of its own, a database of 100 units per micro-unit, and error boxes
// recorded.
class MaskFileTest : public ScratchTest {
protected:
    MaskFileTest() {
        SetMessageLevel(1);
        SetResolutionFactor(100);
        SetMetricDatabase(false);
    }
    ~MaskFileTest() override {
        SetResolutionFactor(savedResolution_);
        SetMetricDatabase(savedMetric_);
    }

    // Writes a mask file and returns its path. The count is separate text, so it need not match
    // the lines given. The blank line before it also makes the callers check that the reader
    // passes over empty lines.
    std::string MaskText(const std::string& units, const std::string& count,
                         const std::vector<std::string>& lines) {
        std::string text = "Tessaralon mask file V1\r\nUnits=" + units +
                           "\r\n\r\nNumber of masks=" + count + "\r\n";
        for (const std::string& line : lines) {
            text += line + "\r\n";
        }
        return Write("mask.txt", text);
    }

    JobScope scope;

private:
    int savedResolution_ = ResolutionFactor();
    bool savedMetric_ = MetricDatabase();
};

// The values reach 1000 file units either way, and the last area has no height, which is still a
// line and survives the round trip.
TEST_F(MaskFileTest, WrittenMasksReadBackInEitherDatabase) {
    const std::vector<lRECT> rects = {
        {0, -1500000, 2540000, 1}, {-7, -7, 12345678, 9}, {-1000000000, 5, 1000000000, 5}};
    for (const bool metric : {false, true}) {
        SetMetricDatabase(metric);
        BLANKOUT_LIST& list = Blankouts();
        list.rects = rects;
        const std::string path = root + "/written.msk";
        ASSERT_TRUE(WriteMaskFileAt(path, list));
        EXPECT_EQ(StatusText(), "3 blankout areas written to file " + path);
        // Another rectangle and cleared flags make sure that what is checked next comes from the
        // read and not from the list just written.
        list.rects = {{1, 1, 2, 2}};
        list.flags = 0;
        ASSERT_TRUE(ReadMaskFileAt(path, list));
        EXPECT_EQ(StatusText(), "3 blankout areas read from file " + path);
        EXPECT_EQ(list.flags & kBlankoutsShown, kBlankoutsShown);
        // 6 decimals of the file unit are one database unit here.
        EXPECT_EQ(list.rects, rects) << metric;
    }
    // The loop ended with a metric database, so this file is in cm: 2540000 units become 2.54 and
    // a single unit 0.000001.
    const std::string path = root + "/one.msk";
    Blankouts().rects = {{0, -1500000, 2540000, 1}};
    ASSERT_TRUE(WriteMaskFileAt(path, Blankouts()));
    EXPECT_EQ(StatusText(), "One blankout area written to file " + path);
    EXPECT_EQ(Read(path), "Tessaralon mask file V1\r\nUnits=cm\r\nNumber of masks=1\r\n"
                          "0 -1.5 2.54 0.000001\r\n");
}

// A file unit that matches the database is 1000000 units. In an inch database a centimetre is
// about 393700.79 units, so 1 becomes 393701 and 2.5 becomes 984252: the product is rounded once,
// not the factor beforehand.
TEST_F(MaskFileTest, FilesInTheOtherUnitAreScaled) {
    struct Case {
        bool metricDatabase;
        std::string units;
        double unitsPerFileUnit;
    };
    const Case cases[] = {
        {false, "inch", 1e6},
        {false, "cm", 1e6 * 0.39370078740157477},
        {true, "cm", 1e6},
        {true, "inch", 1e6 * 2.54},
    };
    for (const Case& c : cases) {
        SetMetricDatabase(c.metricDatabase);
        // Text after the fourth number is ignored, and an area whose two y values are equal is
        // kept.
        const std::string path = MaskText(c.units, "2", {"1 2.5 3 4", "-0.5 -1 0.25 -1 junk"});
        ASSERT_TRUE(ReadMaskFileAt(path, Blankouts())) << c.units;
        const double f = c.unitsPerFileUnit;
        const std::vector<lRECT> expected = {
            {RoundToInt(f), RoundToInt(2.5 * f), RoundToInt(3 * f), RoundToInt(4 * f)},
            {RoundToInt(-0.5 * f), RoundToInt(-f), RoundToInt(0.25 * f), RoundToInt(-f)}};
        EXPECT_EQ(Blankouts().rects, expected) << c.units << " " << c.metricDatabase;
    }
}

// A count of 0 ends the read before the line that follows, and empties the list. With a count of
// 2, the point "1 1 1 1" uses up one of the two lines but is not stored, so one area remains.
TEST_F(MaskFileTest, ACountOfZeroShowsAnEmptyListAndPointsAreSkipped) {
    BLANKOUT_LIST& list = Blankouts();
    list.rects = {{1, 1, 2, 2}};
    std::string path = MaskText("inch", "0", {"1 1 2 2"});
    ASSERT_TRUE(ReadMaskFileAt(path, list));
    EXPECT_TRUE(list.rects.empty());
    EXPECT_EQ(list.flags & kBlankoutsShown, kBlankoutsShown);
    EXPECT_EQ(StatusText(), "No blankout areas read from file " + path);

    path = MaskText("inch", "2", {"1 1 1 1", "0 0 0 1"});
    ASSERT_TRUE(ReadMaskFileAt(path, list));
    EXPECT_EQ(list.rects, (std::vector<lRECT>{{0, 0, 0, 1000000}}));
}

// Header errors keep nothing. Among the areas, a minimum above its maximum, a missing or
// non-numeric field, nan, and values out of range are refused: 1000.1 would be 1000100000 units,
// while 1000 still reads back. The good line after a bad one is not read. In the last case the
// file ends long before its count, and the two areas found are kept.
TEST_F(MaskFileTest, AMalformedLineStopsTheReadKeepingWhatCameBefore) {
    struct Case {
        std::string text;
        std::size_t kept;
    };
    const std::string head = "Tessaralon mask file V1\r\nUnits=inch\r\n";
    const std::string good = "0 0 1 1\r\n";
    const Case cases[] = {
        {"Tessaralon mask file\r\nUnits=inch\r\nNumber of masks=1\r\n" + good, 0},
        {"Tessaralon mask file V1\r\nUnits=mm\r\nNumber of masks=1\r\n" + good, 0},
        {"Tessaralon mask file V1\r\nUnits inch\r\nNumber of masks=1\r\n" + good, 0},
        {head + "Number of masks=-1\r\n", 0},
        {head + "Number of masks=two\r\n", 0},
        {head + "Number of masks=3\r\n" + good + "2 0 1 1\r\n" + good, 1},
        {head + "Number of masks=3\r\n" + good + "0 2 1 1\r\n" + good, 1},
        {head + "Number of masks=3\r\n" + good + "0 0 1\r\n" + good, 1},
        {head + "Number of masks=3\r\n" + good + "0 0 1 x\r\n" + good, 1},
        {head + "Number of masks=3\r\n" + good + "nan 0 1 1\r\n" + good, 1},
        {head + "Number of masks=3\r\n" + good + "0 0 1e300 1\r\n" + good, 1},
        {head + "Number of masks=3\r\n" + good + "0 0 1000.1 1\r\n" + good, 1},
        {head + "Number of masks=1000000000\r\n" + good + good, 2},
    };
    for (const Case& c : cases) {
        const std::string path = Write("bad.msk", c.text);
        SetStatusText("before");
        // Boxes pile up over the cases, so the count beforehand shows that this read added exactly
        // one.
        const std::size_t boxes = platform.BoxTexts().size();
        EXPECT_FALSE(ReadMaskFileAt(path, Blankouts())) << c.text;
        ASSERT_EQ(platform.BoxTexts().size(), boxes + 1) << c.text;
        EXPECT_EQ(platform.BoxTexts().back(), "Error 33:\nSyntax error in file '" + path + "'");
        EXPECT_EQ(Blankouts().rects.size(), c.kept) << c.text;
        // The areas kept are shown despite the error, but the status text stays as it was.
        EXPECT_EQ(Blankouts().flags & kBlankoutsShown, kBlankoutsShown);
        EXPECT_EQ(StatusText(), "before");
    }
}

// Opening comes before the list is cleared, so unlike a syntax error this failure costs none of
// the areas already there.
TEST_F(MaskFileTest, AFileThatCannotBeOpenedLeavesTheList) {
    Blankouts().rects = {{1, 1, 2, 2}};
    EXPECT_FALSE(ReadMaskFileAt(root + "/missing.msk", Blankouts()));
    EXPECT_EQ(Blankouts().rects.size(), 1u);
    EXPECT_EQ(platform.BoxTexts().size(), 1u);
}

} // namespace

} // namespace kv::view
