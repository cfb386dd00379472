/*
 * Checks two bit-based containers: a set of small integers up to 255 and a bit array whose size is
 * given at construction. Both turn runs of members into text such as "1-3, 5", and the array also
 * reads such text back. The set's base decides which members count, so the helpers build sets with
 * an explicit base. Set operations work in place, and later lines of a test depend on the results
 * of earlier ones.
 */
#include "foundation/containers/bit_array.hpp"
#include "foundation/containers/small_int_set.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>

namespace kv {

namespace {

// Members count when they lie above base, so a test that needs member 0 passes -1.
SET_OF_SMALL_INTS Members(std::set<int> members, int base = 0) {
    SET_OF_SMALL_INTS set;
    set.base = base;
    for (const int m : members) {
        set.Set(m, true);
    }
    return set;
}

// Fills the text directly, with the same ", " separator that the range texts use.
MACRO_ARGS List(const char* text) {
    MACRO_ARGS list(", ");
    list.text = text;
    return list;
}

// Meant for nonnegative numbers: -3 % 2 is -1 in C++, not 1.
bool Odd(int m) {
    return m % 2 == 1;
}

} // namespace

TEST(SmallIntSet, Texts) {
    EXPECT_EQ(Members({1, 2, 3, 5, 7, 8}).ToText(), "1-3, 5, 7-8");
    EXPECT_EQ(Members({255}).ToText(), "255");
    // "All" means every member the base allows, 1 to 255 for base 0 and 0 to 255 for base -1.
    // Taking 0 out of the latter therefore gives "1-255" below.
    EXPECT_EQ(SET_OF_SMALL_INTS([](int) { return true; }, 0).ToText(), "All");
    EXPECT_EQ(SET_OF_SMALL_INTS([](int) { return true; }, -1).ToText(), "All");
    SET_OF_SMALL_INTS withoutZero([](int) { return true; }, -1);
    withoutZero.Set(0, false);
    EXPECT_EQ(withoutZero.ToText(), "1-255");
    EXPECT_EQ(Members({0, 1, 2}, -1).RangesText(), "0-2");
}

TEST(SmallIntSet, EmptySet) {
    const SET_OF_SMALL_INTS empty;
    EXPECT_EQ(empty.First(), -1);
    EXPECT_EQ(empty.Last(), -1);
    EXPECT_TRUE(empty.Range().IsEmpty());
    // An empty range starts at the largest int, so IsEmpty is the thing to ask before using first.
    EXPECT_EQ(empty.Range().first, 0x7FFFFFFF);
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_FALSE(empty.HasAny());
    EXPECT_FALSE(empty.HasSeveral());
    EXPECT_TRUE(empty.AllOf([](int) { return false; }));
    EXPECT_FALSE(empty.AnyOf([](int) { return true; }));
    EXPECT_EQ(empty.ToText(), "");
}

TEST(SmallIntSet, BitZeroCountsOnlyWithANonzeroBase) {
    SET_OF_SMALL_INTS set = Members({4});
    // The set keeps its base of 0 through the union, so the incoming bit 0 is stored but neither
    // counted nor listed, and 4 and 6 remain.
    set.Union(Members({0, 6}, -1)); // bit 0 comes in through the union
    EXPECT_EQ(set.Count(), 2);
    EXPECT_EQ(set.First(), 4);
    EXPECT_EQ(set.ToVector(), (std::vector<int>{4, 6}));
    EXPECT_FALSE(Members({0}).HasAny());

    EXPECT_EQ(SET_OF_SMALL_INTS().Complement().Count(), 255);
    EXPECT_EQ(SET_OF_SMALL_INTS().Complement().First(), 1);
    SET_OF_SMALL_INTS all = Members({}, -1);
    EXPECT_EQ(all.Complement().Count(), 256);
    EXPECT_EQ(all.First(), 0);

    SET_OF_SMALL_INTS filtered = Members({0, 1, 2, 3}, -1);
    // The predicate rejects both 0 and 1, yet only 1 goes: Filter leaves member 0 in place.
    filtered.Filter([](int m) { return m > 1; });
    EXPECT_EQ(filtered.RangesText(), "0, 2-3");
}

TEST(SmallIntSet, CombineAndQuery) {
    SET_OF_SMALL_INTS set = Members({1, 2, 3, 10});
    // Each call changes the set for the next: {1, 3, 10} after the subtraction, {1, 4, 10} once 3
    // cancels out and 4 joins, then {4, 10}.
    EXPECT_EQ(set.Subtract(Members({2})).RangesText(), "1, 3, 10");
    EXPECT_EQ(set.SymmetricDifference(Members({3, 4})).RangesText(), "1, 4, 10");
    EXPECT_EQ(set.Intersect(Members({4, 10, 11})).RangesText(), "4, 10");
    EXPECT_TRUE(set.Intersects(Members({10})));
    EXPECT_FALSE(set.Intersects(Members({5})));
    EXPECT_TRUE(set.HasSeveral());
    EXPECT_EQ(set.Last(), 10);
    EXPECT_EQ(set.Range().first, 4);
    EXPECT_EQ(set.Range().last, 10);

    // A failed Next leaves i where it was, so Prev can start from 10. BIT_ARRAY's Next behaves
    // differently and sets i to -1.
    int i = 4;
    EXPECT_TRUE(set.Next(i));
    EXPECT_EQ(i, 10);
    EXPECT_FALSE(set.Next(i));
    EXPECT_EQ(i, 10);
    EXPECT_TRUE(set.Prev(i));
    EXPECT_EQ(i, 4);
    EXPECT_FALSE(set.Prev(i));

    const SET_OF_SMALL_INTS odd = Members({2, 3, 4, 7});
    // The search starts after i and passes over 2. NoMatchAfter is strict too: after 3 there is
    // still 7, after 7 nothing.
    i = 0;
    EXPECT_TRUE(odd.NextMatching(i, Odd));
    EXPECT_EQ(i, 3);
    EXPECT_FALSE(odd.NoMatchAfter(3, Odd));
    EXPECT_TRUE(odd.NoMatchAfter(7, Odd));
    // Several predicates must all hold for a number to become a member.
    EXPECT_EQ(SET_OF_SMALL_INTS({[](int m) { return m < 10; }, Odd}).RangesText(), "1, 3, 5, 7, 9");

    SET_OF_SMALL_INTS high = Members({3});
    // Raising the base above member 3 hides it without touching its bit.
    high.base = 255;
    EXPECT_EQ(high.Last(), -1);
    EXPECT_EQ(odd.ToList(), (std::list<int>{2, 3, 4, 7}));
    EXPECT_THROW(odd.ForEach(std::function<void(int)>()), std::bad_function_call);
}

TEST(SmallIntSet, MembersOutsideTheRangeAreIgnored) {
    SET_OF_SMALL_INTS set;
    set.Set(-1, true);
    set.Set(256, true);
    set.Set(100000, true);
    EXPECT_EQ(set.Count(), 0);
    // Looks at the raw words, since Count could overlook a stray bit that it does not consider a
    // member.
    for (const std::uint32_t word : set.bits) {
        EXPECT_EQ(word, 0U);
    }
}

TEST(BitArray, StorageAndRanges) {
    // Bits are packed by eight and rounded up: 199 bits need 25 bytes.
    BIT_ARRAY bits(199);
    EXPECT_EQ(bits.ByteCount(), 25U);
    EXPECT_EQ(BIT_ARRAY(0).ByteCount(), 0U);
    bits.SetRange({198, 198});
    bits.SetRange({3, 20});
    // 3 to 20 is 18 bits, and 198 makes 19. Bit n sits in byte n / 8, lowest bit first, so 198 is
    // bit 6 of byte 24, or 0x40.
    EXPECT_EQ(bits.Count(), 19);
    EXPECT_EQ(bits.Bytes()[0], 0xF8);
    EXPECT_EQ(bits.Bytes()[1], 0xFF);
    EXPECT_EQ(bits.Bytes()[2], 0x1F);
    EXPECT_EQ(bits.Bytes()[24], 0x40);
    EXPECT_EQ(bits.ToRangesText().text, "3-20, 198");

    int i = -1;
    EXPECT_TRUE(bits.Next(i));
    EXPECT_EQ(i, 3);
    i = 198;
    EXPECT_FALSE(bits.Next(i));
    EXPECT_EQ(i, -1);
    EXPECT_EQ(BIT_ARRAY(8).First(), -1);
    EXPECT_EQ(BIT_ARRAY(8).ToRangesText().text, "");

    // The copy owns its storage; setting its bit 0 must not show in the original.
    BIT_ARRAY copy = bits;
    copy.SetRange({0, 0});
    EXPECT_EQ(bits.First(), 3);
    EXPECT_EQ(copy.First(), 0);
}

TEST(BitArray, FromRangesText) {
    const struct {
        std::uint32_t size;
        const char* text;
        bool ok;
        const char* after;
    } cases[] = {
        {8, "1-3, 7", true, "1-3, 7"}, {8, "3-1", false, ""}, {5, "5", false, ""},
        {8, "2, x", false, "2"},       {8, "-1", false, ""},  {8, "", true, ""},
    };
    for (const auto& c : cases) {
        BIT_ARRAY bits(c.size);
        // Bit 0 is set beforehand to show that parsing clears old content, even when it fails.
        // Ranges read before the faulty one stay: "2, x" fails and leaves 2. For size 5 the
        // highest valid bit is 4.
        bits.SetRange({0, 0});
        EXPECT_EQ(bits.FromRangesText(List(c.text)), c.ok) << c.text;
        EXPECT_EQ(bits.ToRangesText().text, c.after) << c.text;
    }
}

} // namespace kv
