/*
 * Tests the stored form of violations and which of them are shown. Writing produces a count
 * followed by twelve 32-bit words per record, and a read that fails leaves the target list as it
 * was. The other tests map a violation code to its name, category and colour group, and check that
 * a walk visits a record when a visible layer carries its board layer and its category is switched
 * on.
 */
#include "board/job.hpp"
#include "board/store/drc_violations.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/containers/counted_archive.hpp"
#include "foundation/containers/little_endian.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace kv {

namespace {

DRC_VIOLATION_ARRAY TwoViolations() {
    DRC_VIOLATION_ARRAY violations;
    // Fields are positional: x1 comes first, and the last three are the board layer, the
    // hasSecondMark flag and the code.
    violations.records = {
        {1, 2, 1, 2, 0, 0, 0, 0, 0, 3, false, 9},
        {-1000000000, 5, 6, 7, 250, 8, 9, -10, 11, 255, true, 16},
    };
    return violations;
}

std::uint32_t WordAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return LoadLe32(bytes.data() + at);
}

TEST(DrcViolationsTest, RecordsRoundTripInTheFixedLayout) {
    const DRC_VIOLATION_ARRAY written = TwoViolations();
    ARCHIVE_WRITER writer;
    WriteDrcViolations(writer, written);
    const std::vector<std::uint8_t>& bytes = writer.Bytes();
    // The count takes two bytes here, and records have a fixed size, so the second one starts
    // kViolationArchiveBytes after the first.
    ASSERT_EQ(bytes.size(), 2 + 2 * kViolationArchiveBytes);
    EXPECT_EQ(bytes[0], 2);
    const std::size_t second = 2 + kViolationArchiveBytes;
    // This is -1000000000 as an unsigned 32-bit word: 4294967296 - 1000000000 = 3294967296, or
    // 0xC4653600.
    EXPECT_EQ(WordAt(bytes, second), 0xC4653600u);
    EXPECT_EQ(WordAt(bytes, second + 4 * 9), 255u);
    EXPECT_EQ(WordAt(bytes, second + 4 * 10), 1u);
    EXPECT_EQ(WordAt(bytes, second + 4 * 11), 16u);

    DRC_VIOLATION_ARRAY read;
    ARCHIVE_READER reader(bytes);
    ReadDrcViolations(reader, read);
    EXPECT_EQ(read.records, written.records);
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(DrcViolationsTest, TheFlagIsTheLowByteOfItsWord) {
    ARCHIVE_WRITER writer;
    WriteDrcViolations(writer, TwoViolations());
    for (const auto& [padding, flag] : {std::pair{0xABCDEF00u, false}, {0xABCDEF01u, true}}) {
        std::vector<std::uint8_t> bytes = writer.Bytes();
        // Skips the two count bytes and ten words, which lands on byte 42, the flag word of the
        // first record.
        const std::size_t at = 2 + 4 * 10;
        for (std::size_t i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<std::uint8_t>(padding >> (8 * i));
        }
        DRC_VIOLATION_ARRAY read;
        ARCHIVE_READER reader(bytes);
        ReadDrcViolations(reader, read);
        // 0xABCDEF00 is not zero as a word, yet it reads as false because the upper three bytes
        // are ignored.
        EXPECT_EQ(read.records[0].hasSecondMark, flag) << std::hex << padding;
    }
}

TEST(DrcViolationsTest, ALongCountRoundTrips) {
    DRC_VIOLATION_ARRAY written;
    // 70000 is above 65535, so the count does not fit in two bytes and needs the long form.
    written.records.resize(70000);
    written.records.back().code = 17;
    ARCHIVE_WRITER writer;
    WriteDrcViolations(writer, written);
    DRC_VIOLATION_ARRAY read;
    ARCHIVE_READER reader(writer.Bytes());
    ReadDrcViolations(reader, read);
    EXPECT_EQ(read.records, written.records);
}

TEST(DrcViolationsTest, ShortOrOverlongArchivesAreRefusedAndChangeNothing) {
    ARCHIVE_WRITER writer;
    WriteDrcViolations(writer, TwoViolations());
    std::vector<std::uint8_t> truncated = writer.Bytes();
    truncated.pop_back();
    // A long count of 4,294,967,295 records followed by one record.
    std::vector<std::uint8_t> huge = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // Copies one record from behind the two-byte count, so the data ends long before the claimed
    // number of records.
    huge.insert(huge.end(), writer.Bytes().begin() + 2,
                writer.Bytes().begin() + 2 + kViolationArchiveBytes);
    for (const std::vector<std::uint8_t>& bytes : {truncated, huge}) {
        DRC_VIOLATION_ARRAY kept;
        kept.records = {{7, 7, 7, 7, 0, 0, 0, 0, 0, 1, false, 1}};
        ARCHIVE_READER reader(bytes);
        EXPECT_THROW(ReadDrcViolations(reader, kept), ARCHIVE_END_ERROR);
        ASSERT_EQ(kept.records.size(), 1u);
        EXPECT_EQ(kept.records[0].x1, 7);
    }
}

TEST(DrcViolationsTest, CodesFallInTheirCategoriesAndGroups) {
    struct Case {
        std::int32_t code;
        std::string_view name;
        int category;
        int group;
    };
    // 0, 18, 19 and -1 answer an entry with no name and zeros, so these codes can be looked up
    // without a check beforehand.
    for (const Case& c :
         {Case{0, "", 0, 0}, Case{3, "Trace to pad gap", 1, 1}, Case{6, "Annular ring", 10, 4},
          Case{13, "Outline", 4, 5}, Case{17, "Centerline disconnect", 12, 8}, Case{18, "", 0, 0},
          Case{19, "", 0, 0}, Case{-1, "", 0, 0}}) {
        const DRC_CODE_INFO& info = DrcCodeInfo(c.code);
        EXPECT_EQ(info.typeName, c.name) << c.code;
        EXPECT_EQ(info.category, c.category) << c.code;
        EXPECT_EQ(info.colourGroup, c.group) << c.code;
    }
}

TEST(DrcViolationsTest, OnlyVisibleBoardLayersAndShownCategoriesAreVisited) {
    JobScope scope;
    // Board layer 4 is carried by a visible layer, board layer 5 by none.
    for (int layer = 1; layer <= 255; ++layer) {
        WritableLayerDesc(layer).cfg.bnum = 0;
    }
    WritableLayerDesc(1).cfg.bnum = 4;
    WritableLayerDesc(1).cfg.state |= kLayerVisible;
    WritableLayerDesc(2).cfg.bnum = 5;
    WritableLayerDesc(2).cfg.state &= static_cast<std::uint8_t>(~kLayerVisible);
    DRC_VIOLATION_ARRAY& violations = scope.job().violations;
    violations.records = {{1, 0, 0, 0, 0, 0, 0, 0, 0, 4, false, 1},
                          {2, 0, 0, 0, 0, 0, 0, 0, 0, 5, false, 1},
                          {3, 0, 0, 0, 0, 0, 0, 0, 0, 4, false, 2},
                          {4, 0, 0, 0, 0, 0, 0, 0, 0, 4, false, 3}};
    // Clears bit 2 to hide category 2. Of the records numbered 1 to 4 by x1, the second falls on
    // hidden board layer 5 and the third, with code 2, in the masked category, which leaves 1 and
    // 4.
    violations.categoryMask = static_cast<std::uint16_t>(~(1u << 2));
    std::vector<std::int32_t> visited;
    // A visit answering false lets the walk go on, and reaching the end answers false as well.
    EXPECT_FALSE(ForEachShownViolation(violations, [&visited](const CDRCViolation& v) {
        visited.push_back(v.x1);
        return false;
    }));
    EXPECT_EQ(visited, (std::vector<std::int32_t>{1, 4}));
    // Counting also stores the result in shownCount.
    EXPECT_EQ(CountShownViolations(violations), 2);
    EXPECT_EQ(violations.shownCount, 2);
    // A visit answering true ends the walk.
    visited.clear();
    EXPECT_TRUE(ForEachShownViolation(violations, [&visited](const CDRCViolation& v) {
        visited.push_back(v.x1);
        return true;
    }));
    EXPECT_EQ(visited, (std::vector<std::int32_t>{1}));
}

} // namespace

} // namespace kv
