/*
 * Evaluates the operators of the BASIC interpreter on ScriptVariant values. ApplyBasicBinary and
 * ApplyBasicUnary pick the case by operator and leave whole-number arithmetic, comparison and
 * logic to the helpers. The operand types then choose the path: whole operands are computed in 64
 * bits and narrowed by FromWide, two texts are joined or compared as text, and other mixes are
 * first converted by ScriptVariant. No state is kept between calls.
 */
#include "script/basic/basic_operators.hpp"

#include "script/automation/script_error.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

namespace kv {

namespace {

// Empty and Boolean count as whole, so adding either to a Long stays on the integer path of
// Arithmetic.
bool IsWhole(const ScriptVariant& value) {
    return value.IsLong() || value.IsBool() || value.IsEmpty();
}

// Narrows a 64-bit result to Long when it fits and otherwise returns a Double: 2147483647 + 1
// arrives as 2147483648 and leaves as a Double.
ScriptVariant FromWide(std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return ScriptVariant(static_cast<double>(value));
    }
    return ScriptVariant(static_cast<std::int32_t>(value));
}

// Meant for Add, Subtract and Multiply; another operator would fall into default and multiply.
// Whole operands are 32 bits wide, so even -2147483648 * -2147483648 (2 to the 62nd) fits the
// 64-bit intermediate.
ScriptVariant Arithmetic(BasicOperator op, const ScriptVariant& left, const ScriptVariant& right) {
    if (IsWhole(left) && IsWhole(right)) {
        const std::int64_t a = left.ToLong();
        const std::int64_t b = right.ToLong();
        switch (op) {
        case BasicOperator::Add:
            return FromWide(a + b);
        case BasicOperator::Subtract:
            return FromWide(a - b);
        default:
            return FromWide(a * b);
        }
    }
    const double a = left.ToDouble();
    const double b = right.ToDouble();
    switch (op) {
    case BasicOperator::Add:
        return ScriptVariant(a + b);
    case BasicOperator::Subtract:
        return ScriptVariant(a - b);
    default:
        return ScriptVariant(a * b);
    }
}

// Below zero, zero or above zero; texts compare byte by byte.
int Compare(const ScriptVariant& left, const ScriptVariant& right) {
    if (left.IsText() && right.IsText()) {
        const int order = left.ToText().compare(right.ToText());
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    const double a = left.ToDouble();
    const double b = right.ToDouble();
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Two Booleans give a Boolean, while other pairs are combined bit by bit as Long: 6 And 3 gives 2,
// 6 Or 3 gives 7, 6 Xor 3 gives 5. An operator other than And and Or is taken as Xor.
ScriptVariant Logical(BasicOperator op, const ScriptVariant& left, const ScriptVariant& right) {
    if (left.IsBool() && right.IsBool()) {
        const bool a = left.ToBool();
        const bool b = right.ToBool();
        return ScriptVariant(op == BasicOperator::And  ? (a && b)
                             : op == BasicOperator::Or ? (a || b)
                                                       : (a != b));
    }
    const std::int32_t a = left.ToLong();
    const std::int32_t b = right.ToLong();
    return ScriptVariant(op == BasicOperator::And  ? (a & b)
                         : op == BasicOperator::Or ? (a | b)
                                                   : (a ^ b));
}

// Tests for zero after the conversion to Long, because the converted value is what divides.
std::int32_t WholeDivisor(const ScriptVariant& value) {
    const std::int32_t divisor = value.ToLong();
    if (divisor == 0) {
        throw BasicError(BasicErrorCode::DivisionByZero);
    }
    return divisor;
}

} // namespace

ScriptVariant ApplyBasicBinary(BasicOperator op, const ScriptVariant& left,
                               const ScriptVariant& right) {
    switch (op) {
    case BasicOperator::Concatenate:
        return ScriptVariant(left.ToText() + right.ToText());
    case BasicOperator::Add:
        // Plus joins only when both sides are text; a text and a number are added as numbers.
        if (left.IsText() && right.IsText()) {
            return ScriptVariant(left.ToText() + right.ToText());
        }
        return Arithmetic(op, left, right);
    case BasicOperator::Subtract:
    case BasicOperator::Multiply:
        return Arithmetic(op, left, right);
    case BasicOperator::Divide: {
        // The result is a Double even when it is whole: 6 / 3 gives 2.0, not a Long.
        const double divisor = right.ToDouble();
        if (divisor == 0.0) {
            throw BasicError(BasicErrorCode::DivisionByZero);
        }
        return ScriptVariant(left.ToDouble() / divisor);
    }
    case BasicOperator::IntegerDivide: {
        const std::int32_t divisor = WholeDivisor(right);
        return FromWide(static_cast<std::int64_t>(left.ToLong()) / divisor);
    }
    case BasicOperator::Modulo: {
        const std::int32_t divisor = WholeDivisor(right);
        // Widened for the same pair of operands. The sign follows the left operand: -7 Mod 2 is
        // -1.
        return FromWide(static_cast<std::int64_t>(left.ToLong()) % divisor);
    }
    case BasicOperator::Power:
        return ScriptVariant(std::pow(left.ToDouble(), right.ToDouble()));
    case BasicOperator::Is:
        return ScriptVariant(left.ToObject() == right.ToObject());
    case BasicOperator::And:
    case BasicOperator::Or:
    case BasicOperator::Xor:
        return Logical(op, left, right);
    case BasicOperator::Equal:
        return ScriptVariant(Compare(left, right) == 0);
    case BasicOperator::NotEqual:
        return ScriptVariant(Compare(left, right) != 0);
    case BasicOperator::Less:
        return ScriptVariant(Compare(left, right) < 0);
    case BasicOperator::Greater:
        return ScriptVariant(Compare(left, right) > 0);
    case BasicOperator::LessOrEqual:
        return ScriptVariant(Compare(left, right) <= 0);
    case BasicOperator::GreaterOrEqual:
        return ScriptVariant(Compare(left, right) >= 0);
    // None and the purely unary operators end up here.
    default:
        throw BasicError(BasicErrorCode::InvalidCall);
    }
}

ScriptVariant ApplyBasicUnary(BasicOperator op, const ScriptVariant& operand) {
    if (op == BasicOperator::Not) {
        // A Boolean is flipped, anything else has its bits inverted as Long: Not 5 gives -6.
        return operand.IsBool() ? ScriptVariant(!operand.ToBool())
                                : ScriptVariant(~operand.ToLong());
    }
    if (op == BasicOperator::Plus) {
        // Plus still converts: a Boolean or Empty comes back as Long, a text as Double.
        return IsWhole(operand) ? ScriptVariant(operand.ToLong())
                                : ScriptVariant(operand.ToDouble());
    }
    // Operators other than Not and Plus are treated as Negate. Widening first lets the negation of
    // -2147483648 become the Double 2147483648.
    if (IsWhole(operand)) {
        return FromWide(-static_cast<std::int64_t>(operand.ToLong()));
    }
    return ScriptVariant(-operand.ToDouble());
}

} // namespace kv
