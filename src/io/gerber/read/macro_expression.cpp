/*
 * Computes macro expressions in a single left-to-right pass, with no syntax tree.
 * EvaluateMacroExpression first normalizes the text, then sends it one of three ways: an
 * assignment goes to Assign, which calls back for the right-hand side; a plain number is converted
 * directly; anything else goes to EXPRESSION_EVALUATOR. The evaluator keeps a stack with one frame
 * per open parenthesis. Step handles one operator or factor at a time, and Factor folds each value
 * into the top frame. Only Assign changes the variable list; the evaluator just reads it.
 */
#include "io/gerber/read/macro_expression.hpp"

#include "foundation/reporting/exceptions.hpp"
#include "foundation/text/strings.hpp"

#include <algorithm>
#include <charconv>
#include <string>

namespace kv {

namespace {

// Parentheses count as operators so that a factor may end right before one. "2(3)" therefore
// passes the check in ReadFactor and is refused at "(", because no factor is expected there.
bool IsOperator(char c) {
    return c == '+' || c == '-' || c == 'x' || c == '/' || c == '(' || c == ')';
}

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E';
}

// Blanks dropped and, in macro statements, "X" read as "x".
std::string NormalizedExpression(std::string_view text, bool productLetter) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            continue;
        }
        out.push_back(productLetter && c == 'X' ? 'x' : c);
    }
    return out;
}

// The 1-based index written at text[pos..]; 0 when none or out of bounds.
std::size_t ReadVariableIndex(std::string_view text, std::size_t& pos) {
    // Digits beyond the limit are still consumed but no longer added, so index stops growing at
    // 99999 at the latest and cannot wrap round to a valid number. The caller finds pos after the
    // whole run of digits.
    std::size_t index = 0;
    bool any = false;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        any = true;
        if (index <= kMacroVariableLimit) {
            index = index * 10 + static_cast<std::size_t>(text[pos] - '0');
        }
        ++pos;
    }
    return any && index <= kMacroVariableLimit ? index : 0;
}

// One parenthesis level: the terms added so far and the term being built.
struct EXPRESSION_FRAME {
    // The value of a level is sum + sign * product. In "1-2x3" the "-" moves 1 into sum and sets
    // sign to -1, product grows to 6, and closing gives -5.
    double sum = 0;
    double sign = 1;
    double product = 0;
    // False at the start of a term: the next factor then replaces product, and a productOp left
    // from the term before has no effect.
    bool haveProduct = false;
    char productOp = 'x';
    bool expectFactor = true;
    // Set by a "-" straight after "x" or "/". It waits in this frame while a parenthesis is worked
    // out, so "2x-(1+2)" gives -6.
    bool negate = false;
    // True until the level has seen its first sign or factor; it is what permits a single sign at
    // the front.
    bool leading = true;
};

// Good for one Evaluate call, since the outermost frame stays on the stack afterwards. The text,
// name and variables are only referred to and must outlive the object.
class EXPRESSION_EVALUATOR {
public:
    EXPRESSION_EVALUATOR(std::string_view text, std::string_view name,
                         const std::vector<double>& variables)
        : text_(text), name_(name), variables_(variables) {}

    double Evaluate() {
        // Counting first means that unequal parentheses are reported ahead of any other error in
        // the text. The order, as in ")(", is checked in Step.
        if (std::count(text_.begin(), text_.end(), '(') !=
            std::count(text_.begin(), text_.end(), ')')) {
            ThrowError("Unbalanced parentheses");
        }
        frames_.emplace_back();
        std::size_t pos = 0;
        while (pos < text_.size()) {
            pos = Step(pos);
        }
        if (frames_.size() != 1) {
            ThrowError("Unbalanced parentheses");
        }
        return Close(frames_.back());
    }

private:
    std::size_t Step(std::size_t pos) {
        EXPRESSION_FRAME& frame = frames_.back();
        const char c = text_[pos];
        if (c == '+' || c == '-') {
            // "-5" passes because the level is still leading, while "--5" and "1+-5" fail. A sign
            // after "x" or "/" never gets here, as the branch below consumes it.
            if (frame.expectFactor && !frame.leading) {
                IllegalSyntax();
            }
            // With a leading sign there is no finished term to add yet.
            if (!frame.expectFactor) {
                frame.sum += frame.sign * frame.product;
            }
            frame.sign = c == '-' ? -1 : 1;
            frame.haveProduct = false;
            frame.expectFactor = true;
            frame.leading = false;
            return pos + 1;
        }
        if (c == 'x' || c == '/') {
            if (frame.expectFactor) {
                IllegalSyntax();
            }
            frame.productOp = c;
            frame.expectFactor = true;
            ++pos;
            if (pos < text_.size() && (text_[pos] == '+' || text_[pos] == '-')) {
                frame.negate = text_[pos] == '-';
                ++pos;
            }
            return pos;
        }
        if (c == '(') {
            if (!frame.expectFactor) {
                IllegalSyntax();
            }
            // This must be written before the push, which may move the frames and leave the
            // reference dangling.
            frame.leading = false;
            frames_.emplace_back();
            return pos + 1;
        }
        if (c == ')') {
            if (frames_.size() == 1) {
                ThrowError("Unbalanced parentheses");
            }
            // The inner level is closed before it is popped, and its value then becomes a factor
            // of the level outside.
            const double value = Close(frame);
            frames_.pop_back();
            Factor(value);
            return pos + 1;
        }
        return ReadFactor(pos);
    }

    std::size_t ReadFactor(std::size_t pos) {
        std::size_t end = pos;
        if (text_[pos] == '$') {
            ++end;
            const std::size_t index = ReadVariableIndex(text_, end);
            // Refuses "$" without digits and a variable followed by anything but an operator, such
            // as "$1a".
            if (end == pos + 1 || (end < text_.size() && !IsOperator(text_[end]))) {
                NotNumeric(pos);
            }
            if (index == 0 || index > variables_.size()) {
                ThrowError("%s: invalid variable index", name_);
            }
            Factor(variables_[index - 1]);
            return end;
        }
        while (end < text_.size() && IsNumberChar(text_[end])) {
            const bool exponent = text_[end] == 'e' || text_[end] == 'E';
            ++end;
            // Takes the exponent's sign along with the number, so "1e+2" is 100 and not a sum.
            if (exponent && end < text_.size() && (text_[end] == '+' || text_[end] == '-')) {
                ++end;
            }
        }
        double value = 0;
        const auto [ptr, ec] = std::from_chars(text_.data() + pos, text_.data() + end, value);
        // The scan is looser than a real number, so the conversion must use up all of it: "1.2.3"
        // is scanned whole but converts only as far as "1.2", and is refused.
        if (end == pos || ec != std::errc() || ptr != text_.data() + end ||
            (end < text_.size() && !IsOperator(text_[end]))) {
            NotNumeric(pos);
        }
        Factor(value);
        return end;
    }

    void Factor(double value) {
        EXPRESSION_FRAME& frame = frames_.back();
        if (!frame.expectFactor) {
            IllegalSyntax();
        }
        if (frame.negate) {
            value = -value;
            frame.negate = false;
        }
        if (!frame.haveProduct) {
            frame.product = value;
        } else if (frame.productOp == 'x') {
            frame.product *= value;
        } else {
            if (value == 0) {
                ThrowError("%s: cannot divide by zero", name_);
            }
            frame.product /= value;
        }
        frame.haveProduct = true;
        frame.expectFactor = false;
        frame.leading = false;
    }

    double Close(const EXPRESSION_FRAME& frame) const {
        if (frame.expectFactor) {
            IllegalSyntax();
        }
        return frame.sum + frame.sign * frame.product;
    }

    [[noreturn]] void IllegalSyntax() const { ThrowError("%s: illegal syntax", name_); }

    // Quotes the text from pos up to the next operator, and at least one character, in the
    // message.
    [[noreturn]] void NotNumeric(std::size_t pos) const {
        std::size_t end = pos + 1;
        while (end < text_.size() && !IsOperator(text_[end])) {
            ++end;
        }
        ThrowError("%s: expected a numeric value (%s)", name_, text_.substr(pos, end - pos));
    }

    std::string_view text_;
    std::string_view name_;
    const std::vector<double>& variables_;
    std::vector<EXPRESSION_FRAME> frames_;
};

// Expects normalized text that contains "=", so front() is valid. A second "=" is refused, which
// keeps the call back into EvaluateMacroExpression one level deep.
double Assign(std::string_view text, std::string_view name, std::vector<double>& variables,
              std::size_t equals) {
    if (text.front() != '$') {
        ThrowError("Invalid variable definition");
    }
    if (text.find('=', equals + 1) != std::string_view::npos) {
        ThrowError("Invalid syntax");
    }
    std::size_t pos = 1;
    const std::size_t index = ReadVariableIndex(text, pos);
    // The digits must reach right up to the "="; "$1a=2" stops short of it and is refused.
    if (index == 0 || pos != equals) {
        ThrowError("%s: invalid variable index", name);
    }
    // Evaluated before the list grows, so a failure leaves the variables unchanged and "$3=$3+1"
    // fails when only two exist. The right-hand side reads "X" as a product whatever the outer
    // call asked for.
    const double value = EvaluateMacroExpression(text.substr(equals + 1), name, variables, true);
    if (variables.size() < index) {
        // Variables skipped over become 0: assigning $5 to a list of two makes $3 and $4 readable
        // as 0.
        variables.resize(index, 0.0);
    }
    variables[index - 1] = value;
    return 0;
}

} // namespace

double EvaluateMacroExpression(std::string_view text, std::string_view name,
                               std::vector<double>& variables, bool productLetter) {
    const std::string expression = NormalizedExpression(text, productLetter);
    if (expression.empty()) {
        ThrowError("Empty expression");
    }
    const std::size_t equals = expression.find('=');
    if (equals != std::string::npos) {
        return Assign(expression, name, variables, equals);
    }
    // Most fields are plain unsigned numbers, which the evaluator would read
    // as this one factor.
    if (std::ranges::all_of(expression, [](char c) { return IsAsciiDigit(c) || c == '.'; })) {
        double value = 0;
        const char* const end = expression.data() + expression.size();
        const auto [ptr, ec] = std::from_chars(expression.data(), end, value);
        // Text such as "1.2.3" fails here and goes on to the evaluator, which raises the error
        // with the expression's name.
        if (ec == std::errc() && ptr == end) {
            return value;
        }
    }
    return EXPRESSION_EVALUATOR(expression, name, variables).Evaluate();
}

} // namespace kv
