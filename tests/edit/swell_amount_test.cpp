#include "edit/swell_amount.hpp"
#include "foundation/numbers/units.hpp"
#include "units_fixture.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kv {

namespace {

class SwellAmountText : public UnitsTest {};

TEST_F(SwellAmountText, PercentagesAndLengthsReadAndWriteBack) {
    Use(kUnitsMm, 1000);
    const struct {
        const char* text;
        bool isPercent;
        double number;
        int units;
        const char* written;
    } cases[] = {
        {"-5%", true, -5, kNoUnits, "-5%"},    {"12.5 %", true, 12.5, kNoUnits, "12.5%"},
        {"0.1", false, 0.1, kUnitsMm, "0.1"},  {"2 mil", false, 2, kUnitsMil, "2 mil"},
        {"0 inch", false, 0, kUnitsInch, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const SWELL_AMOUNT amount = ParseSwellAmount(c.text);
        EXPECT_EQ(amount.isPercent, c.isPercent);
        EXPECT_DOUBLE_EQ(c.isPercent ? amount.percent : amount.value, c.number);
        if (!c.isPercent) {
            EXPECT_EQ(amount.units, c.units);
        }
        EXPECT_EQ(FormatSwellAmount(amount), c.written);
    }
}

} // namespace

} // namespace kv
