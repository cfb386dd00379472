/*
 * Evaluates a typed coordinate with at most one operator and scales the result to database units.
 */
#include "app/frame/coordinate_expression.hpp"

#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/strings.hpp"

#include <cmath>
#include <string_view>

namespace kv {

namespace {

double Combine(char op, double left, double right) {
    switch (op) {
    case '+':
        return left + right;
    case '-':
        return left - right;
    case '*':
        return left * right;
    default:
        return left / right;
    }
}

} // namespace

double ParseCoordinateExpression(std::string_view text) {
    const std::string_view trimmed = TrimSpace(text);
    double value = ParseNumberText(trimmed);
    // The operators are tried in this order, not by their place in the text, so a '+' is taken
    // even when a '*' stands before it.
    for (const char op : std::string_view("+-*/")) {
        const std::size_t at = trimmed.find(op, 1);
        if (at == std::string_view::npos) {
            continue;
        }
        const double right = ParseNumberText(trimmed.substr(at + 1));
        if (right != 0) {
            value = Combine(op, ParseNumberText(trimmed.substr(0, at)), right);
        }
        break;
    }
    // Scaling follows the arithmetic, so "2*3" is 6 display units and the factor enters only once.
    return std::round(value * UnitsPerDisplayUnit());
}

} // namespace kv
