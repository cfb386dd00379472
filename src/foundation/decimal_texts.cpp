/*
 * Shortens decimal text and rounds doubles by scaling, flooring and scaling back.
 */
#include "foundation/decimal_texts.hpp"

#include "foundation/strings.hpp"

#include <cmath>

std::string FormatNumberTrimmed(double x, int decimals) {
    return TrimFractionZeros(FormatFixed(x, decimals));
}

std::string TrimFractionZeros(std::string text) {
    // Without this test the zeros of a whole number would go too, turning "100" into "1".
    if (text.find('.') == std::string::npos) {
        return text;
    }
    text.erase(text.find_last_not_of('0') + 1);
    text.erase(text.find_last_not_of('.') + 1);
    return text;
}

double RoundToDecimals(double x, int d) {
    const double p = d == 2 ? 100.0 : std::pow(10.0, d);
    return std::floor(p * x + 0.5) / p;
}
