/*
 * Checks how rule violations are written to an archive and read back. Most tests write records
 * with WriteDrcViolations, some alter the bytes, and then ReadDrcViolations must give equal
 * records or throw without touching the caller's array. The archive is a count followed by records
 * of fixed size, built from four-byte little-endian words.
 */
#include "foundation/containers/counted_archive.hpp"
#include "foundation/containers/little_endian.hpp"
#include "view/navigate/drc_violations.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <span>
#include <utility>
#include <vector>

namespace kv::view {

namespace {

DRC_VIOLATION_ARRAY TwoViolations() {
    DRC_VIOLATION_ARRAY violations;
    // The second record mixes negative values, 255 and a set flag, so a field read with the wrong
    // width, sign or place shows up.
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
    // A short count takes two bytes, so the first record starts at offset 2 and the second one
    // record length later.
    ASSERT_EQ(bytes.size(), 2 + 2 * kViolationArchiveBytes);
    EXPECT_EQ(bytes[0], 2);
    const std::size_t second = 2 + kViolationArchiveBytes;
    // Field n of a record lies 4 * n bytes in. Field 0 is -1000000000, which is 0xC4653600 in
    // two's complement.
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
        // The flag is word 10 of the first record, so its low byte is at 2 + 40 = 42. 0xABCDEF00
        // must read as false although the word is not zero.
        const std::size_t at = 2 + 4 * 10;
        for (std::size_t i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<std::uint8_t>(padding >> (8 * i));
        }
        DRC_VIOLATION_ARRAY read;
        ARCHIVE_READER reader(bytes);
        ReadDrcViolations(reader, read);
        EXPECT_EQ(read.records[0].hasSecondMark, flag) << std::hex << padding;
    }
}

TEST(DrcViolationsTest, ALongCountRoundTrips) {
    DRC_VIOLATION_ARRAY written;
    // 70000 is more than two bytes can hold, which forces the long form of the count. The code set
    // on the last record proves that reading got that far.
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
    // Only the last byte is gone, so the first record is complete and the failure comes late, in
    // the second.
    truncated.pop_back();
    // A long count of 4,294,967,295 records followed by one record.
    std::vector<std::uint8_t> huge = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // The copy starts at offset 2 to leave out the short count and take just the first record.
    huge.insert(huge.end(), writer.Bytes().begin() + 2,
                writer.Bytes().begin() + 2 + kViolationArchiveBytes);
    for (const std::vector<std::uint8_t>& bytes : {truncated, huge}) {
        DRC_VIOLATION_ARRAY kept;
        // Reading must not clear or fill the caller's array before the whole archive has proved
        // readable; this record has to survive both failures.
        kept.records = {{7, 7, 7, 7, 0, 0, 0, 0, 0, 1, false, 1}};
        ARCHIVE_READER reader(bytes);
        EXPECT_THROW(ReadDrcViolations(reader, kept), ARCHIVE_END_ERROR);
        ASSERT_EQ(kept.records.size(), 1u);
        EXPECT_EQ(kept.records[0].x1, 7);
    }
}

} // namespace

} // namespace kv::view
