/*
 * Exercises the package model apart from the text library: pin order, the corner box, the protobuf
 * round trip, unit words, merging by name and package files. Square and PackageWithPins build
 * packages with predictable geometry, so that a coordinate tells which pin a test is looking at.
 * WritePackages turns a list into bytes and ReadPackages appends such bytes to a list, while
 * MergePackages and LoadPackagesFile skip names the target already has and take a map of indices
 * to fill.
 */
#include "camcommon/packages/package_list.hpp"
#include "foundation/numbers/units.hpp"
#include "proto/package.pb.h"
#include "scratch_fixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kv::QXT {
namespace {

using ::testing::ElementsAre;

// h is half the side. The ring runs counter-clockwise from the lower-left corner and repeats it as
// a fifth point to close, so points[0].x is x - h.
PackagePolygonPtr Square(double x, double y, double h) {
    constexpr PointKind V = PointKind::VERTEX;
    return std::make_unique<PackagePolygon>(PackagePolygon{{{V, x - h, y - h},
                                                            {V, x + h, y - h},
                                                            {V, x + h, y + h},
                                                            {V, x - h, y + h},
                                                            {V, x - h, y - h}}});
}

// Pins sit 1 apart in the order given, so a pin's position still tells its original place after
// sorting or renaming: the third begins at 2 - 0.25 = 1.75.
PackageInfo PackageWithPins(std::initializer_list<const char*> names) {
    PackageInfo package;
    package.name = "P";
    package.units = kUnitsMm;
    double x = 0;
    for (const char* name : names) {
        package.pins.push_back({name, Square(x, 0, 0.25)});
        x += 1;
    }
    return package;
}

std::vector<std::string> Names(const PackageInfo& package) {
    std::vector<std::string> names;
    for (const PackagePin& pin : package.pins) {
        names.push_back(pin.name);
    }
    return names;
}

TEST(PackageModelTest, PinsTakeTheirCanonicalOrderOnlyWhenAllAreNumbers) {
    struct CASE {
        // An initializer_list only refers to its array. Initialising the table in place keeps
        // those arrays alive as long as cases itself.
        std::initializer_list<const char*> pins;
        std::vector<std::string> expected;
    };
    const CASE cases[] = {
        {{"3", "1", "2"}, {"1", "2", "3"}},
        {{"1", "A", "2"}, {"1", "A", "2"}},
        {{"0", "1"}, {"0", "1"}},
        {{"007", "10"}, {"7", "10"}},
        {{"01", "1"}, {"1"}},
    };
    // Sorting goes by value and names are rewritten without leading zeros: 007 becomes 7 and stays
    // before 10, which a comparison of 7 and 10 as text would reverse. One name with a letter, as
    // in 1, A, 2, leaves the order as it was.
    for (const CASE& c : cases) {
        PackageInfo package = PackageWithPins(c.pins);
        package.NormalisePinOrder();
        EXPECT_EQ(Names(package), c.expected);
    }
    // Of two pins with one number the later outline stays.
    PackageInfo merged = PackageWithPins({"01", "1"});
    merged.NormalisePinOrder();
    // 01 was built at x = 0 and 1 at x = 1, so 1 - 0.25 = 0.75 identifies the second; the first
    // would give -0.25.
    EXPECT_EQ(merged.pins[0].outline->points[0].x, 0.75);
}

TEST(PackageModelTest, CornersCountVerticesButNotArcCentres) {
    PackageInfo package;
    package.outlines.push_back(std::make_unique<PackagePolygon>(PackagePolygon{
        {{PointKind::VERTEX, -1, 2}, {PointKind::CENTERCCW, 5, 5}, {PointKind::VERTEX, -1, 2}}}));
    package.ComputePackageCorners();
    // Both vertices are at -1, 2, so the box shrinks to that point. Had the centre counted, maxX
    // and maxY would be 5.
    EXPECT_EQ(package.minX, -1);
    EXPECT_EQ(package.maxX, -1);
    EXPECT_EQ(package.minY, 2);
    EXPECT_EQ(package.maxY, 2);
}

TEST(PackageModelTest, MessagesRoundTripWithTheDefaultsFilledIn) {
    PackageList list;
    PackageInfo package = PackageWithPins({"3", "1", "2"});
    package.name = "SOIC8";
    package.pitch = 1.27;
    package.minX = -2.5;
    package.minY = -1.25;
    package.maxX = 2.5;
    package.maxY = 1.25;
    package.padWidthLowFactor = 0;
    package.padWidthHighFactor = 0;
    package.manufacturerPartNumber.clear();
    package.outlines.push_back(Square(0, 0, 2));
    package.stencilOutlines.push_back(Square(0, 0, 0.1));
    // The list gets a copy, so the local package keeps its pins as 3, 1, 2 for the comparison
    // below.
    list.Append(std::make_unique<PackageInfo>(package));

    PackageList read;
    // A package already present shows that reading appends: the one read lands at index 1.
    read.Append(std::make_unique<PackageInfo>(PackageWithPins({"1"})));
    read.ReadPackages(list.WritePackages());
    ASSERT_EQ(read.Count(), 2);
    const PackageInfo& back = read[1];
    EXPECT_EQ(back.name, "SOIC8");
    EXPECT_EQ(back.units, kUnitsMm);
    EXPECT_EQ(back.pitch, 1.27);
    EXPECT_EQ(back.minX, -2.5);
    EXPECT_EQ(back.maxY, 1.25);
    // Zero factors and a cleared part number do not survive the round trip; defaults take their
    // place.
    EXPECT_EQ(back.padWidthLowFactor, kDefaultPadWidthLowFactor);
    EXPECT_EQ(back.padWidthHighFactor, kDefaultPadWidthHighFactor);
    EXPECT_EQ(back.manufacturerPartNumber, "Unknown");
    EXPECT_EQ(Names(back), (std::vector<std::string>{"1", "2", "3"}));
    // Pin 1 is first after sorting but was built second, hence index 1 on the right.
    EXPECT_EQ(*back.pins[0].outline, *package.pins[1].outline);
    ASSERT_EQ(back.outlines.size(), 1U);
    EXPECT_EQ(*back.outlines[0], *package.outlines[0]);
    ASSERT_EQ(back.stencilOutlines.size(), 1U);
    EXPECT_EQ(*back.stencilOutlines[0], *package.stencilOutlines[0]);
    // The lookup ignores case but wants the whole name, and -1 stands for not found.
    EXPECT_EQ(read.FindPackageByName("soic8"), 1);
    EXPECT_EQ(read.FindPackageByName("soic"), -1);
}

TEST(PackageModelTest, UnitsAndCornerTextsReadAsTheyAbbreviate) {
    struct CASE {
        const char* units;
        std::int32_t expected;
    };
    // Case is ignored, and a lone m means mil, not millimetre. An unknown word gives -1 instead of
    // an exception.
    const CASE cases[] = {
        {"inch", kUnitsInch},     {"Inches", kUnitsInch}, {"m", kUnitsMil}, {"MM", kUnitsMm},
        {"micron", kUnitsMicron}, {"Millimetres", -1},    {"", -1}};
    for (const CASE& c : cases) {
        QXTProto::Package message;
        message.set_units(c.units);
        message.set_corners("1 2");
        const PackageInfo package = PackageInfo::FromMessage(message);
        EXPECT_EQ(package.units, c.expected) << c.units;
        // Two numbers fill the minimum corner; the maximum stays 0.
        EXPECT_EQ(package.minX, 1);
        EXPECT_EQ(package.minY, 2);
        EXPECT_EQ(package.maxX, 0);
        EXPECT_EQ(package.maxY, 0);
    }
}

TEST(PackageModelTest, BadBytesAddNothingAndLatinOneNamesStillReload) {
    PackageList list;
    list.Append(std::make_unique<PackageInfo>(PackageWithPins({"1"})));
    EXPECT_THROW(
        {
            try {
                list.ReadPackages("\x0A\x05garbage-that-is-no-message");
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Failed to parse packages");
                // Rethrown so that the surrounding EXPECT_THROW still sees the exception after its
                // text has been checked.
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(list.Count(), 1);

    // A lone E9 byte is Latin-1 and not valid UTF-8, which protobuf strings require, so the name
    // comes back with the pair C3 A9. The hex escape ends at the s; a letter from a to f there
    // would be read as part of it.
    list[0].name = "R\xE9sistance";
    list[0].pins[0].name = "\xB5";
    PackageList read;
    read.ReadPackages(list.WritePackages());
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(read[0].name, "R\xC3\xA9sistance");
}

TEST(PackageModelTest, MergeMapsKnownNamesAndAppendsNewOnes) {
    PackageList job;
    for (const char* name : {"A", "B"}) {
        job.Append(std::make_unique<PackageInfo>(PackageWithPins({"1"})));
        job[job.Count() - 1].name = name;
    }
    PackageList scratch;
    for (const char* name : {"B", "C", "a", "C"}) {
        scratch.Append(std::make_unique<PackageInfo>(PackageWithPins({"1"})));
        scratch[scratch.Count() - 1].name = name;
    }
    std::map<int, int> map;
    // B is found at 1 and C is appended at 2. Lower-case a does not match A and goes to 3. The
    // second C is not matched with the one just appended and goes to 4, which makes three
    // additions.
    EXPECT_EQ(MergePackages(scratch, job, map), 3);
    EXPECT_THAT(map,
                ElementsAre(std::pair{0, 1}, std::pair{1, 2}, std::pair{2, 3}, std::pair{3, 4}));
    EXPECT_EQ(job.Count(), 5);
}

class PackageFileTest : public ScratchTest {};

TEST_F(PackageFileTest, PackagesFilesLoadMergedAndFailuresAreReported) {
    PackageList list;
    list.Append(std::make_unique<PackageInfo>(PackageWithPins({"1", "2"})));
    const std::string path = root + "/lib.qxtpkg";
    list.WritePackagesFile(path);
    std::map<int, int> map;
    PackageList job;
    EXPECT_EQ(job.LoadPackagesFile(path, map), 1);
    // The helper names its package P, so the second load finds it and adds none.
    EXPECT_EQ(job.LoadPackagesFile(path, map), 0);
    EXPECT_EQ(job.Count(), 1);

    EXPECT_THROW(job.ReadPackagesFile(root + "/missing.qxtpkg"), std::runtime_error);
    EXPECT_THROW(list.WritePackagesFile(root + "/no-such-folder/lib.qxtpkg"), std::runtime_error);
}

} // namespace
} // namespace kv::QXT
