/*
 * Checks a printf-like formatter that receives its arguments as typed values. Because the type
 * travels with the value, a conversion that does not fit gives a marker instead of reading wrong
 * memory. The output must also stay the same under any process locale.
 */
#include "foundation/text/format.hpp"

#include <clocale>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace kv {

namespace {

struct FormatCase {
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
};

TEST(FormatString, MatchesPrintf) {
    const std::string b = "b";
    // Integers keep their own width and sign whatever the conversion says: %d prints 4294967295U
    // unchanged, and a 64-bit value needs no length letter. %u on the int -1 still wraps at 32
    // bits. 1.005 prints as 1.00 because the nearest double lies slightly below it.
    const std::vector<FormatCase> cases = {
        {"%d", {42}, "42"},
        {"%5d|%-5d|%05d", {7, 7, 7}, "    7|7    |00007"},
        {"%+d %i", {3, -3}, "+3 -3"},
        {"%u", {-1}, "4294967295"},
        {"%x %X %o", {255, 255, 8}, "ff FF 10"},
        {"%d", {std::int64_t{-5000000000}}, "-5000000000"},
        {"%d", {4294967295U}, "4294967295"},
        {"%d %u %i",
         {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::uint64_t>::max(), 0},
         "-9223372036854775808 18446744073709551615 0"},
        {"%c%c", {'o', 'k'}, "ok"},
        {"%.10g", {0.1}, "0.1"},
        {"%g %e", {2.5, 1234.5}, "2.5 1.234500e+03"},
        {"%.2f KB", {1.005}, "1.00 KB"},
        {"%s and %s", {"a", b}, "a and b"},
        {"%.3s|%5s|%-5s|", {"abcdef", "ab", "ab"}, "abc|   ab|ab   |"},
        {"%*d|%.*s", {4, 9, 2, "xyz"}, "   9|xy"},
        {"100%%", {}, "100%"},
        {"%s", {static_cast<const char*>(nullptr)}, "(null)"},
        {"%ld %lu %hd", {1L, 2UL, 3}, "1 2 3"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(FormatStringV(c.format, c.args), c.expected) << c.format;
    }
}

TEST(FormatString, MismatchesShowAMarkerInsteadOfReadingTheWrongType) {
    // One failed conversion gives one marker and the rest of the text goes on. A width that is not
    // a number spoils its whole conversion, so the 1 after "w" is not printed.
    const std::vector<FormatCase> cases = {
        {"%s", {42}, "<?>"}, {"%d", {"text"}, "<?>"},
        {"%f", {3}, "<?>"},  {"a %d b %d", {1}, "a 1 b <?>"},
        {"%n", {1}, "<?>"},  {"%", {}, "<?>"},
        {"%q", {1}, "<?>"},  {"%*d", {"w", 1}, "<?>"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(FormatStringV(c.format, c.args), c.expected) << c.format;
    }
    EXPECT_EQ(FormatStringV(nullptr, {}), "");
}

TEST(FormatString, IgnoresTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because later setlocale calls may overwrite the returned string.
    const std::string saved = previous != nullptr ? previous : "C";
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8"}) {
        // A locale that is not installed is skipped, so the test does not depend on the machine.
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            EXPECT_EQ(FormatString("%.2f %g", 1.5, 0.25), "1.50 0.25") << name;
        }
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace

} // namespace kv
