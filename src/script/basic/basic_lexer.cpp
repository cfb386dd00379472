/*
 * Turns BASIC source into a flat token list in one pass from left to right. Run looks at the
 * current character and picks a reader, which moves pos_ past what it consumed and usually pushes
 * one token stamped with the current line. Line ends and colons become the same EndOfStatement
 * token, while comments and continued line breaks leave none. Malformed input throws a
 * BasicParseError with the line reached.
 */
#include "script/basic/basic_lexer.hpp"

#include "foundation/text/strings.hpp"
#include "script/automation/script_variant.hpp"
#include "script/basic/basic_parse_error.hpp"

#include <cctype>
#include <charconv>
#include <system_error>

namespace kv {

namespace {

bool IsIdentifierStart(char c) {
    // The cast matters: the character functions have undefined behaviour for negative values,
    // which bytes above 127 have where char is signed.
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool IsIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

class BasicLexer {
public:
    explicit BasicLexer(std::string_view source) : source_(source) {}

    std::vector<BasicToken> Run() {
        while (pos_ < source_.size()) {
            const char c = source_[pos_];
            if (c == ' ' || c == '\t') {
                ++pos_;
            } else if (c == '\r' || c == '\n') {
                EndLine();
            } else if (c == '\'') {
                SkipToLineEnd();
            } else if (c == '_' && IsContinuation()) {
                SkipToLineEnd();
                SkipLineBreak();
            } else if (c == '"') {
                ReadText();
            } else if (IsDigit(c) ||
                       (c == '.' && pos_ + 1 < source_.size() && IsDigit(source_[pos_ + 1]))) {
                ReadNumber();
            } else if (c == '&' && pos_ + 1 < source_.size() &&
                       (source_[pos_ + 1] == 'h' || source_[pos_ + 1] == 'H')) {
                ReadHexNumber();
            } else if (IsIdentifierStart(c)) {
                ReadIdentifier();
            } else if (c == ':') {
                ++pos_;
                Push(BasicTokenKind::EndOfStatement, ":");
            } else {
                ReadSymbol();
            }
        }
        // Closes the last statement even when the source has no final line break. An empty source
        // therefore still gives two tokens.
        Push(BasicTokenKind::EndOfStatement, "");
        Push(BasicTokenKind::EndOfFile, "");
        // Moves the list out, so a lexer serves for one Run.
        return std::move(tokens_);
    }

private:
    void Push(BasicTokenKind kind, std::string text) {
        BasicToken token;
        token.kind = kind;
        token.text = std::move(text);
        token.line = line_;
        tokens_.push_back(std::move(token));
    }

    bool AtStatementStart() const {
        return tokens_.empty() || tokens_.back().kind == BasicTokenKind::EndOfStatement;
    }

    void SkipToLineEnd() {
        while (pos_ < source_.size() && source_[pos_] != '\r' && source_[pos_] != '\n') {
            ++pos_;
        }
    }

    void SkipLineBreak() {
        // CR, LF and CR LF each count as one line break.
        if (pos_ < source_.size() && source_[pos_] == '\r') {
            ++pos_;
        }
        if (pos_ < source_.size() && source_[pos_] == '\n') {
            ++pos_;
        }
        ++line_;
    }

    void EndLine() {
        // Pushed before the line count moves, so the token carries the number of the line it ends.
        Push(BasicTokenKind::EndOfStatement, "");
        SkipLineBreak();
    }

    // "_" after a blank with only blanks or a comment up to the line end.
    bool IsContinuation() const {
        if (pos_ == 0 || (source_[pos_ - 1] != ' ' && source_[pos_ - 1] != '\t')) {
            return false;
        }
        std::size_t at = pos_ + 1;
        while (at < source_.size() && (source_[at] == ' ' || source_[at] == '\t')) {
            ++at;
        }
        return at == source_.size() || source_[at] == '\r' || source_[at] == '\n';
    }

    void ReadText() {
        std::string text;
        ++pos_;
        while (true) {
            // A text cannot span lines; the check runs before each character, so a missing quote
            // is reported on the line where the text began.
            if (pos_ >= source_.size() || source_[pos_] == '\r' || source_[pos_] == '\n') {
                throw BasicParseError(line_, "Unterminated text");
            }
            const char c = source_[pos_++];
            if (c == '"') {
                // A doubled quote stands for one quote inside the text: "a""b" yields a"b.
                if (pos_ < source_.size() && source_[pos_] == '"') {
                    text += '"';
                    ++pos_;
                    continue;
                }
                break;
            }
            text += c;
        }
        Push(BasicTokenKind::Text, std::move(text));
    }

    // Reads digits, an optional fraction and an optional exponent. 12 counts as whole, but 12.0
    // and 1e3 do not, even though their values are integers.
    void ReadNumber() {
        const std::size_t start = pos_;
        bool whole = true;
        while (pos_ < source_.size() && IsDigit(source_[pos_])) {
            ++pos_;
        }
        if (pos_ < source_.size() && source_[pos_] == '.') {
            whole = false;
            ++pos_;
            while (pos_ < source_.size() && IsDigit(source_[pos_])) {
                ++pos_;
            }
        }
        if (pos_ < source_.size() && (source_[pos_] == 'e' || source_[pos_] == 'E')) {
            std::size_t at = pos_ + 1;
            if (at < source_.size() && (source_[at] == '+' || source_[at] == '-')) {
                ++at;
            }
            // The exponent is taken only if a digit follows. In 2ex the position stays on the e,
            // giving the number 2 and then the identifier ex.
            if (at < source_.size() && IsDigit(source_[at])) {
                whole = false;
                pos_ = at;
                while (pos_ < source_.size() && IsDigit(source_[pos_])) {
                    ++pos_;
                }
            }
        }
        const std::string_view digits = source_.substr(start, pos_ - start);
        double value = 0.0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The whole literal must convert, and a value too large for a double, such as 1e999, is
        // refused here too.
        if (error != std::errc() || end != digits.data() + digits.size()) {
            throw BasicParseError(line_, "Invalid number '" + std::string(digits) + "'");
        }
        Push(BasicTokenKind::Number, std::string(digits));
        tokens_.back().number = value;
        tokens_.back().wholeNumber = whole;
    }

    void ReadHexNumber() {
        const std::size_t start = pos_;
        pos_ += 2;
        while (pos_ < source_.size() &&
               std::isxdigit(static_cast<unsigned char>(source_[pos_])) != 0) {
            ++pos_;
        }
        // The prefix stays in the text, because ParseScriptNumber is given the literal as written.
        const std::string text(source_.substr(start, pos_ - start));
        double value = 0.0;
        if (!ParseScriptNumber(text, value)) {
            throw BasicParseError(line_, "Invalid number '" + text + "'");
        }
        Push(BasicTokenKind::Number, text);
        tokens_.back().number = value;
        tokens_.back().wholeNumber = true;
    }

    void ReadIdentifier() {
        const std::size_t start = pos_;
        while (pos_ < source_.size() && IsIdentifierChar(source_[pos_])) {
            ++pos_;
        }
        const std::string_view name = source_.substr(start, pos_ - start);
        // Rem is a comment only as the first word of a statement, including after a colon;
        // elsewhere it remains an ordinary identifier.
        if (AtStatementStart() && ToLowerBytes(name) == "rem") {
            SkipToLineEnd();
            return;
        }
        // Type suffixes ("s$", "n%") name the same variable.
        if (pos_ < source_.size() && (source_[pos_] == '$' || source_[pos_] == '%')) {
            ++pos_;
        }
        // The name keeps the case of the source; only the test for Rem lowers it.
        Push(BasicTokenKind::Identifier, std::string(name));
    }

    void ReadSymbol() {
        // Pairs are tried before single characters, otherwise <= would come out as < and =.
        static constexpr std::string_view kPairs[] = {"<=", ">=", "<>"};
        for (const std::string_view pair : kPairs) {
            if (source_.substr(pos_, 2) == pair) {
                pos_ += 2;
                Push(BasicTokenKind::Symbol, std::string(pair));
                return;
            }
        }
        static constexpr std::string_view kSingles = "()=<>+-*/\\^&,.;";
        const char c = source_[pos_];
        if (kSingles.find(c) == std::string_view::npos) {
            throw BasicParseError(line_, "Unexpected character '" + std::string(1, c) + "'");
        }
        ++pos_;
        Push(BasicTokenKind::Symbol, std::string(1, c));
    }

    // A view only, so the source must stay alive during Run. The tokens hold their own copies of
    // the text and do not depend on it afterwards.
    std::string_view source_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::vector<BasicToken> tokens_;
};

} // namespace

std::vector<BasicToken> TokenizeBasic(std::string_view source) {
    return BasicLexer(source).Run();
}

} // namespace kv
