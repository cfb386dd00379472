/*
 * Checks the endpoint table through its working cycle: Reset(true) opens it with a low sentinel,
 * Append adds records, and Reset(false) closes it with a high sentinel before sorting and
 * searching. The tests read the sentinels along with the records, so positions start at 1 for real
 * data. A separate test covers the rounded distance from a point to a segment.
 */
#include "geometry/primitives/endpoint_table.hpp"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

// Compares first.x alone, so Find(Record(20, 0)) can return the record whose mark is 5.
int ByFirstX(const ENDPOINT_REC& a, const ENDPOINT_REC& b) {
    return a.first.x < b.first.x ? -1 : (a.first.x > b.first.x ? 1 : 0);
}

ENDPOINT_REC Record(std::int32_t x, std::int8_t mark, ELEMENT_RECORD* element = nullptr) {
    return {{x, 0}, {0, 0}, 0, 0, element, 0, mark};
}

std::vector<std::int32_t> FirstXs(const ENDPOINT_TABLE& table) {
    std::vector<std::int32_t> xs;
    for (const ENDPOINT_REC& r : table.records) {
        xs.push_back(r.first.x);
    }
    return xs;
}

TEST(EndpointTable, SentinelsFrameTheRecords) {
    ENDPOINT_TABLE table;
    EXPECT_EQ(table.Reset(true), 0U);
    table.Append(Record(30, 1));
    table.Append(Record(10, -1));
    table.Append(Record(20, 5));
    // The count leaves out both sentinels: 3, although the table now holds five entries.
    EXPECT_EQ(table.Reset(false), 3U);
    EXPECT_EQ(FirstXs(table), (std::vector<std::int32_t>{-1073741824, 30, 10, 20, 1073741823}));

    table.Sort(ByFirstX);
    EXPECT_EQ(FirstXs(table), (std::vector<std::int32_t>{-1073741824, 10, 20, 30, 1073741823}));
    EXPECT_EQ(table.Find(Record(20, 0))->mark, 5);
    EXPECT_EQ(table.Find(Record(25, 0)), nullptr);

    // Drops x = 10 with mark -1 and keeps marks 5 and 1; the sentinels survive although their
    // marks are not counted.
    EXPECT_EQ(table.KeepMarked(1), 2U);
    EXPECT_EQ(FirstXs(table), (std::vector<std::int32_t>{-1073741824, 20, 30, 1073741823}));
    // Keeps positions 0 and 1, so the high sentinel goes as well.
    EXPECT_EQ(table.TruncateAfter(1), 1U);
    EXPECT_EQ(FirstXs(table), (std::vector<std::int32_t>{-1073741824, 20}));

    EXPECT_EQ(table.Reset(true), 0U);
    EXPECT_EQ(table.records.size(), 1U);
}

TEST(EndpointTable, SortByElementKeepsDistinctElementsApart) {
    // The pointers serve as addresses to compare and are not dereferenced here. Taking both from
    // one array gives them a defined order.
    std::array<char, 3> storage{};
    auto* low = reinterpret_cast<ELEMENT_RECORD*>(&storage[0]);
    auto* high = reinterpret_cast<ELEMENT_RECORD*>(&storage[2]);
    ENDPOINT_TABLE table;
    table.Reset(true);
    table.Append(Record(1, 0, high));
    table.Append(Record(2, 0, low));
    table.Append(Record(3, 0, high));
    table.Reset(false);
    table.SortByElement();
    EXPECT_EQ(table.records[1].element, low);
    EXPECT_EQ(table.records[3].element, high);
    EXPECT_EQ(NextRecordWithOtherElement(&table.records[1]), &table.records[2]);
    // The scan skips the second high record and stops at the closing sentinel, whose element
    // differs.
    EXPECT_EQ(NextRecordWithOtherElement(&table.records[2]), &table.records[4]);
}

TEST(PointToSegmentDistance, ProjectionsAndEnds) {
    const END_PTS segment{{0, 0}, {10, 0}};
    // The result is -1 when the foot of the perpendicular falls outside the segment, as for x = -1
    // and x = 11. A foot exactly on an end still counts, so (0, 7) gives 7.
    const struct {
        std::int32_t x, y, distance;
    } cases[] = {{5, 0, 0}, {5, 3, 3}, {5, -3, 3}, {-1, 0, -1}, {11, 2, -1}, {0, 7, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(PointToSegmentDistance(segment, c.x, c.y), c.distance) << c.x << "," << c.y;
    }
    // The true distance is about 7.07 on both sides of the diagonal, and the result has no sign.
    EXPECT_EQ(PointToSegmentDistance({{0, 0}, {10, 10}}, 0, 10), 7);
    EXPECT_EQ(PointToSegmentDistance({{0, 0}, {10, 10}}, 10, 0), 7);
    // A segment of zero length falls back to the distance between points: offsets 3 and 4 give 5.
    EXPECT_EQ(PointToSegmentDistance({{2, 2}, {2, 2}}, 5, 6), 5);
}

} // namespace

} // namespace kv
