/*
 * Writes marker points to a scratch folder and compares the file byte for byte, then makes writing
 * fail in two ways to see that nothing on disk changes. The numbers come out in the display unit,
 * so the fixture sets unit and resolution first and puts shared settings back at the end.
 */
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "scratch_fixture.hpp"
#include "view/texts/markers_file.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace kv::view {

namespace {

class MarkersFileTest : public ScratchTest {
protected:
    MarkersFileTest() {
        BindDisplayUnits(&units_);
        SetResolutionFactor(1000);
        SetDisplayUnits(kUnitsMm);
    }
    ~MarkersFileTest() override {
        // The binding points at a member of this object, so it is dropped before that member goes
        // away.
        BindDisplayUnits(nullptr);
        SetResolutionFactor(savedResolution_);
        SetDisplayUnits(kUnitsInch);
        SetMetricDatabase(savedMetric_);
    }

private:
    std::int8_t units_ = kUnitsMm;
    int savedResolution_ = ResolutionFactor();
    bool savedMetric_ = MetricDatabase();
};

// 1000000 database units make a millimetre here, so 1500000 is written as 1.5 and -2000000 as -2,
// without trailing zeros. An empty list still gives a full header.
TEST_F(MarkersFileTest, WritesTheHeaderAndOneLinePerPoint) {
    const std::string path = root + "/markers.txt";
    ASSERT_TRUE(WriteMarkersFile({}, path));
    EXPECT_EQ(Read(path), "Tessaralon markers file V1\r\nUnits=mm\r\nCount=0\r\n");
    ASSERT_TRUE(WriteMarkersFile({{1500000, -2000000}, {0, 0}}, path));
    EXPECT_EQ(Read(path),
              "Tessaralon markers file V1\r\nUnits=mm\r\nCount=2\r\n1.5, -2\r\n0, 0\r\n");
}

// A failed write reports the path and leaves the old file as it was.
TEST_F(MarkersFileTest, AFailedWriteKeepsTheOldFile) {
    const std::string path = Write("kept.txt", "old");
    system.fileWriter.failWrites = true;
    EXPECT_FALSE(WriteMarkersFile({{0, 0}}, path));
    EXPECT_EQ(Read(path), "old");
    ASSERT_EQ(platform.BoxTexts().size(), 1U);
    // Searching backwards from position 0 tests the start of the text alone, so whatever follows
    // the first line may vary.
    EXPECT_EQ(platform.BoxTexts()[0].rfind("Can't write file \"" + path + "\".\n", 0), 0U)
        << platform.BoxTexts()[0];

    // Writing works again, so the second failure comes from the missing folder, which must not be
    // created.
    system.fileWriter.failWrites = false;
    EXPECT_FALSE(WriteMarkersFile({}, root + "/missing/folder/markers.txt"));
    EXPECT_FALSE(std::filesystem::exists(root + "/missing"));
}

} // namespace

} // namespace kv::view
