/*
 * Pins the text form of the net compare option bits and the parser's overlay of named fields on a
 * starting value.
 */
#include "netlist/compare/compare_options.hpp"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(CompareOptionsTest, TextNamesAllFourInBitOrder) {
    EXPECT_EQ(NetCompareOptionsText(NetCompareOptions().bits),
              "FlagOnlyNUT=False, UsePadCenter=True, MismatchedNCs=False, "
              "REFInconsistencies=True");
}

// A text that fails leaves the bits as they were, also the fields before the
// bad one.
TEST(CompareOptionsTest, ParsedIntoACopy) {
    // Two bits start set and two clear, so cases can show both changes: "flag=t, flag=x" sets
    // kFlagOnlyNUT, then the later field clears it, giving kStart again.
    constexpr std::uint8_t kStart = kUsePadCenter | kREFInconsistencies;
    const struct {
        const char* text;
        int bits; // -1: refused
    } cases[] = {
        {"FlagOnlyNUT=True", kStart | kFlagOnlyNUT},
        {" usepad = no ,, m=(Yes)", kREFInconsistencies | kMismatchedNCs},
        {"REF=false", kUsePadCenter},
        {"flag=t, flag=x", kStart},
        {"", -1},
        {"  ", -1},
        {"FlagOnlyNUT=True, UsePadCenter", -1},
        {"FlagOnlyNUT=True, Tolerance=1", -1},
        {"MismatchedNCs=", -1},
    };
    for (const auto& c : cases) {
        const std::optional<std::uint8_t> bits = ParseNetCompareOptions(c.text, kStart);
        // A parsed uint8_t is 0 to 255, so -1 can't be mistaken for a result.
        EXPECT_EQ(bits ? *bits : -1, c.bits) << c.text;
    }
}

} // namespace
} // namespace kv
