/*
 * Converts swell amounts to and from text, 12.5 per cent giving "12.5%"; a length typed without a
 * unit is read in DisplayUnits().
 */
#include "edit/swell_amount.hpp"

#include "foundation/numbers/unit_words.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"

namespace kv {

std::string FormatSwellAmount(const SWELL_AMOUNT& amount) {
    if (amount.isPercent) {
        return FormatString("%g%%", amount.percent);
    }
    return DIM_UNITS(amount.value, amount.units).Format();
}

SWELL_AMOUNT ParseSwellAmount(std::string_view text) {
    return ParseDimOrPercentText(text, DisplayUnits());
}

} // namespace kv
