/*
 * Checks that a number at the start of a text is read with its value, its length and a flag for
 * overflow or underflow.
 */
#include "foundation/numbers/leading_numbers.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace kv {

namespace {

TEST(LeadingNumbers, OutOfRangeNumbersGoWhereTheCConversionSendsThem) {
    // 1 with 400 zeros and e-500 is 1e-100, so the range must be judged after the exponent is
    // applied.
    const std::string zeros(400, '0');
    const struct {
        std::string text;
        double value;
        bool outOfRange;
    } cases[] = {
        {"0." + zeros + "1", 0.0, true},
        {"-0." + zeros + "1", -0.0, true},
        {"1" + zeros + "e-5", HUGE_VAL, true},
        {"-1" + zeros, -HUGE_VAL, true},
        {"1e-400", 0.0, true},
        {"1e400", HUGE_VAL, true},
        {"1" + zeros + "e-500", 1e-100, false},
        {" 2.5e3x", 2500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 12));
        const LeadingNumber read = ReadLeadingDouble(c.text);
        EXPECT_EQ(read.value, c.value);
        // 0.0 and -0.0 compare equal, so the sign needs its own check.
        EXPECT_EQ(std::signbit(read.value), std::signbit(c.value));
        EXPECT_EQ(read.outOfRange, c.outOfRange);
        // Leading blanks count in the length; the trailing x does not.
        EXPECT_EQ(read.length, c.text.size() - (c.text.back() == 'x' ? 1 : 0));
    }
}

TEST(LeadingNumbers, HexadecimalIsNotRead) {
    const LeadingNumber read = ReadLeadingDouble("0x10");
    EXPECT_EQ(read.value, 0.0);
    EXPECT_EQ(read.length, 1U);
    EXPECT_EQ(LeadingInt("0x10"), 0);
}

} // namespace

} // namespace kv
