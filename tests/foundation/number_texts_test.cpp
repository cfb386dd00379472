/*
 * Checks number formatting and the flag setters with tables of cases, and compares the formatter
 * with printf over a few thousand values. The two formatters differ in one point: after cutting
 * trailing zeros, one also drops a decimal point left at the end and the other keeps it. The
 * printf comparison needs a process locale that writes a point, so the locale test has to put "C"
 * back.
 */
#include "foundation/numbers/flags.hpp"
#include "foundation/numbers/number_texts.hpp"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kv {

namespace {

TEST(NumberTexts, TrimTrailingZerosAfterThePoint) {
    // 2 at six decimals is "2.000000", which becomes "2" or "2.". A minus sign survives rounding
    // to zero, and 30 at no decimals has no point, so its zero must stay.
    const struct {
        double x;
        int decimals;
        const char* trimmed;
        const char* zerosOnly;
    } cases[] = {{1.5, 3, "1.5", "1.5"},
                 {2, 6, "2", "2."},
                 {0.0001, 3, "0", "0."},
                 {-0.0001, 3, "-0", "-0."},
                 {2.5, 3, "2.5", "2.5"},
                 {30, 0, "30", "30"},
                 {1234.5678, 2, "1234.57", "1234.57"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNumberTrimmed(c.x, c.decimals), c.trimmed) << c.x;
        EXPECT_EQ(FormatNumberTrimZeros(c.x, c.decimals), c.zerosOnly) << c.x;
    }
}

// The C library's printf is the reference for every value and precision.
TEST(NumberTexts, FixedDigitsMatchPrintf) {
    // The constant seed repeats the same values on each run, so a failure can be reproduced.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> magnitude(-12, 12);
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.5,
                                  1.005,
                                  2.675,
                                  1e300,
                                  -1e-300,
                                  std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    for (int i = 0; i < 2000; ++i) {
        // Drawing the exponent instead of the number spreads the values evenly from 1e-12 to 1e12.
        const double x = std::pow(10.0, magnitude(random));
        values.push_back(i % 2 == 0 ? x : -x);
    }
    // Coordinates as writers give them: database units over a unit's size,
    // ties and near-ties among them.
    std::uniform_int_distribution<std::int32_t> units(-2'000'000'000, 2'000'000'000);
    for (const double perUnit : {254'000.0, 2'540.0, 1'000.0, 8.0, 3.0}) {
        for (int i = 0; i < 300; ++i) {
            values.push_back(units(random) / perUnit);
        }
    }
    // 0.125, 2.5 and 0.0625 are exact in binary and so are true ties, such as 0.125 at two
    // decimals. 0.4999999 tests the carry to 0.500000 at six.
    for (const double tie : {0.125, 2.5, 0.0625, 1.0000005, 0.4999999}) {
        values.push_back(tie);
        values.push_back(-tie);
    }
    for (const double x : values) {
        for (const int decimals : {0, 1, 2, 3, 4, 6, 8, 12, 40}) {
            // The longest text is -1e300's class of size: 301 digits, a point and 40 decimals,
            // well under 512. snprintf returns the length without the final NUL, so the resize
            // drops the padding.
            std::string expected(512, '\0');
            expected.resize(static_cast<std::size_t>(
                std::snprintf(expected.data(), expected.size(), "%.*f", decimals, x)));
            // Without this test "30" would shrink to "3"; "inf" and "nan" have no point either and
            // pass unchanged.
            if (expected.find('.') != std::string::npos) {
                expected.erase(expected.find_last_not_of('0') + 1);
            }
            EXPECT_EQ(FormatNumberTrimZeros(x, decimals), expected) << x << " " << decimals;
            if (expected.ends_with('.')) {
                expected.pop_back();
            }
            EXPECT_EQ(FormatNumberTrimmed(x, decimals), expected) << x << " " << decimals;
        }
    }
}

TEST(NumberTexts, IgnoreTheProcessLocale) {
    // setlocale returns null and changes nothing if the system lacks this locale; the check then
    // runs in the locale already set.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(FormatNumberTrimmed(2.5, 3), "2.5");
    if (previous != nullptr) {
        std::setlocale(LC_NUMERIC, "C");
    }
}

TEST(Flags, SetFlagTouchesOnlyWhatItMust) {
    // Turning a mask on counts as done when one of its bits is set, so 0x02 with mask 0x06 stays
    // 0x02. Turning it off clears all its bits: 0x82 becomes 0x80.
    const struct {
        std::uint8_t byte, mask;
        bool on, changed;
        std::uint8_t after;
    } cases[] = {{0x02, 0x06, true, false, 0x02},
                 {0x00, 0x06, true, true, 0x06},
                 {0x82, 0x06, false, true, 0x80},
                 {0x80, 0x06, false, false, 0x80},
                 {0x80, 0x00, true, false, 0x80}};
    for (const auto& c : cases) {
        std::uint8_t byte = c.byte;
        EXPECT_EQ(SetFlag(byte, c.mask, c.on), c.changed);
        EXPECT_EQ(byte, c.after);
    }
}

TEST(Flags, SetFlagsAppliesPairsInOrder) {
    std::uint8_t byte = 0x02;
    // 0x02 already meets mask 0x06 and stays, then becomes 0x03, then 0x01.
    SetFlags(byte, {{0x06, true}, {0x01, true}, {0x02, false}});
    EXPECT_EQ(byte, 0x01);

    std::uint16_t word16 = 0x0102;
    // Here the whole mask is set even though one bit was on: 0x0102 becomes 0x0106, then 0x0006.
    // The byte rule above would end at 0x0002.
    SetFlags16(word16, {{0x0006, true}, {0x0100, false}});
    EXPECT_EQ(word16, 0x0006);

    std::uint32_t word32 = 0;
    SetFlags32(word32, {{0x80000000U, true}, {0x1, true}, {0x1, false}});
    EXPECT_EQ(word32, 0x80000000U);
}

} // namespace

} // namespace kv
