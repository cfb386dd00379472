/*
 * Tests the search tree over elements, the orders in which elements can be arranged, and the
 * archive form of DBPF_ARRAY. The tree and order tests flash pads at known points and compare
 * anchors, so the expected orders can be read as coordinates. The archive tests write generated
 * entries, check the layout byte by byte where it matters, read them back, and then feed in
 * damaged copies that have to end in the read error.
 */
#include "board/elements/dbpf_array.hpp"
#include "board/elements/element_quadtrees.hpp"
#include "command_board.hpp"
#include "foundation/containers/little_endian.hpp"

namespace kv {

namespace {

class ElementQuadtreesTest : public CommandBoardTest {
protected:
    // The results keep the order of the points, so elements[3] belongs to the fourth point.
    std::vector<DBP> Flashes(const std::vector<lPOINT>& points) {
        std::vector<DBP> elements;
        for (const lPOINT p : points) {
            Pad({kUnselectedBank, 1, 1}, p, d10);
            elements.push_back(Board().currentDbp);
        }
        return elements;
    }
    static std::vector<lPOINT> Anchors(const std::vector<DBP>& elements) {
        std::vector<lPOINT> points;
        for (const DBP& e : elements) {
            points.push_back(GetElementAnchor(e));
        }
        return points;
    }
};

TEST_F(ElementQuadtreesTest, TreeFindsRemovesAndResets) {
    const std::vector<DBP> elements = Flashes({{0, 0}, {100, 0}, {0, 100}, {60, 60}});
    QT1P<DBP> tree = BuildDbpTree(elements);
    EXPECT_EQ(FindNearestDbp(tree, {70, 70}), elements[3]);
    // The nearest pad, at (60, 60), is 14.1 away, just beyond the limit of 13.
    EXPECT_FALSE(FindNearestDbp(tree, {70, 70}, 13).has_value());
    EXPECT_TRUE(RemoveDbpItem(tree, elements[3]));
    // Removing an element that is no longer in the tree is reported by false and does no harm to
    // the others.
    EXPECT_FALSE(RemoveDbpItem(tree, elements[3]));
    // (0, 100) and (100, 0) are equally near: the one above wins.
    EXPECT_EQ(FindNearestDbp(tree, {70, 70}), elements[2]);
    InsertDbpItem(tree, elements[3]);
    EXPECT_EQ(FindNearestDbp(tree, {70, 70}), elements[3]);
    ResetDbpTree(tree);
    EXPECT_EQ(tree.depth, 7);
    EXPECT_FALSE(FindNearestDbp(tree, {0, 0}).has_value());
}

TEST_F(ElementQuadtreesTest, OrderModes) {
    const std::vector<DBP> elements = Flashes({{10, 0}, {0, 0}, {5, 0}, {0, 9}, {10, 9}});
    struct Case {
        int mode;
        std::vector<lPOINT> order;
    };
    // The nearest modes walk from a corner to the closest pad left: from (0, 9), (0, 0) is 9 away
    // and beats (10, 9) at 10. Columns split x into strips 4 wide, so 0, 5 and 10 fall into three
    // strips. Rows run back and forth: y = 0 goes left to right, y = 9 right to left.
    const Case cases[] = {
        {kOrderNearestFromLowerLeft, {{0, 0}, {5, 0}, {10, 0}, {10, 9}, {0, 9}}},
        {kOrderNearestFromUpperLeft, {{0, 9}, {0, 0}, {5, 0}, {10, 0}, {10, 9}}},
        // A strip width of 4 (0.8 x 10 / sqrt 5, rounded).
        {kOrderColumns, {{0, 0}, {0, 9}, {5, 0}, {10, 0}, {10, 9}}},
        {kOrderRows, {{0, 0}, {5, 0}, {10, 0}, {10, 9}, {0, 9}}},
        {kOrderStripsBySide, {{0, 0}, {5, 0}, {10, 0}, {10, 9}, {0, 9}}},
    };
    for (const Case& c : cases) {
        // Ordering works in place, so each case starts from a fresh copy in drawing order.
        std::vector<DBP> ordered = elements;
        OrderElements(ordered, c.mode);
        EXPECT_EQ(Anchors(ordered), c.order) << c.mode;
    }
}

TEST_F(ElementQuadtreesTest, SortByAnchors) {
    const std::vector<DBP> elements = Flashes({{1, 2}, {0, 5}, {1, 0}});
    struct Case {
        DbpComparison comparison;
        std::vector<lPOINT> order;
    };
    // A comparison by one coordinate leaves ties in the order they came in: (1, 2) stays before
    // (1, 0) under kX. Under kXThenY the second coordinate decides and (1, 0) goes first.
    const Case cases[] = {
        {DbpComparison::kX, {{0, 5}, {1, 2}, {1, 0}}},
        {DbpComparison::kY, {{1, 0}, {1, 2}, {0, 5}}},
        {DbpComparison::kXThenY, {{0, 5}, {1, 0}, {1, 2}}},
        {DbpComparison::kXDescendingThenY, {{1, 0}, {1, 2}, {0, 5}}},
        {DbpComparison::kYThenX, {{1, 0}, {1, 2}, {0, 5}}},
        {DbpComparison::kYDescendingThenX, {{0, 5}, {1, 2}, {1, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<DBP> sorted = elements;
        SortDbpList(sorted, c.comparison);
        EXPECT_EQ(Anchors(sorted), c.order) << static_cast<int>(c.comparison);
    }
}

DBPF_ARRAY Entries(std::size_t n) {
    DBPF_ARRAY entries(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto v = static_cast<std::int32_t>(i + 1);
        // Keys repeat after 10000 entries, so the order of entries matters and not just the keys.
        // One value in three is negative, beginning with -1 in the first entry, to exercise the
        // sign.
        entries[i] = {static_cast<std::uint32_t>(i % 10000), i % 3 == 0 ? -v : v};
    }
    return entries;
}

TEST(DbpfArchive, RoundTripsByteForByte) {
    struct Case {
        std::size_t count;
        std::size_t countBytes;
    };
    // The count takes 2 bytes up to 65534. 65535 is 0xFFFF, which serves as the mark for a 4-byte
    // count behind it, so from there on the count takes 2 + 4 = 6 bytes.
    const Case cases[] = {{0, 2}, {10, 2}, {65534, 2}, {65535, 6}, {70000, 6}};
    for (const Case& c : cases) {
        const DBPF_ARRAY entries = Entries(c.count);
        ARCHIVE_WRITER writer;
        WriteDbpfArray(writer, entries);
        const std::vector<std::uint8_t>& bytes = writer.Bytes();
        // An entry takes 8 bytes, a 4-byte key and a 4-byte value: 10 entries make 2 + 80 = 82
        // bytes.
        ASSERT_EQ(bytes.size(), c.countBytes + 8 * c.count) << c.count;
        if (c.countBytes == 6) {
            EXPECT_EQ(LoadLe16(bytes.data()), 0xFFFF);
            EXPECT_EQ(LoadLe32(bytes.data() + 2), c.count);
        } else {
            EXPECT_EQ(LoadLe16(bytes.data()), c.count);
        }
        if (c.count > 0) {
            EXPECT_EQ(LoadLeI32(bytes.data() + c.countBytes + 4), -1) << "value after key";
        }
        ARCHIVE_READER reader(bytes);
        EXPECT_EQ(ReadDbpfArray(reader), entries) << c.count;
        EXPECT_EQ(reader.Remaining(), 0u);
        ARCHIVE_WRITER again;
        // Dereferencing the pointer gives the reader as an lvalue, and it lives until the end of
        // the full expression, long enough for the read.
        WriteDbpfArray(again, ReadDbpfArray(*std::make_unique<ARCHIVE_READER>(bytes)));
        EXPECT_EQ(again.Bytes(), bytes);
    }
}

TEST(DbpfArchive, ShortOrOvercountedArchivesRaiseTheReadError) {
    ARCHIVE_WRITER writer;
    WriteDbpfArray(writer, Entries(10));
    const std::vector<std::uint8_t> whole = writer.Bytes();
    // The archives break off in different places: before the count, inside it, in the last entry,
    // and inside the 4-byte count. The last one claims entries worth 16 GiB, and must end in the
    // same read error rather than in an attempt to allocate them.
    std::vector<std::vector<std::uint8_t>> bad{
        {},
        {0x05},
        std::vector<std::uint8_t>(whole.begin(), whole.end() - 1),
        {0xFF, 0xFF, 0x01},
        // A 4-byte count of 2^31 entries with no entries behind it.
        {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80},
    };
    std::vector<std::uint8_t> overcount = whole;
    // The 2-byte count says 11.
    overcount.at(0) = 11;
    // The count is stored low byte first, so 11, 0 reads as 11. Ten entries follow, and the read
    // has to fail at the eleventh.
    overcount.at(1) = 0;
    bad.push_back(overcount);
    for (const auto& bytes : bad) {
        ARCHIVE_READER reader(bytes);
        EXPECT_THROW(ReadDbpfArray(reader), ARCHIVE_END_ERROR) << bytes.size();
    }
}

} // namespace

} // namespace kv
