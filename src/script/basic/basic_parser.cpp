/*
 * Turns BASIC source into a BasicProgram by recursive descent over the token list. ParseBasic
 * tokenizes the text, runs a BasicParser once and then has the declarations checked. Module
 * statements lead to procedures, whose blocks parse statements, which in turn parse expressions
 * through a ladder of precedence levels. The parse methods share one token position, at_, and one
 * nesting counter, depth_; they consume what they recognise and leave the next token for their
 * caller. The first error throws BasicParseError, so no partial program is returned.
 */
#include "script/basic/basic_parser.hpp"

#include "foundation/text/strings.hpp"
#include "script/automation/script_error.hpp"
#include "script/basic/basic_declaration_check.hpp"
#include "script/basic/basic_lexer.hpp"
#include "script/basic/basic_parse_error.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace kv {

namespace {

// Parsing recurses once per nested block, parenthesis, unary operator and
// argument list: deep enough for any written script, shallow enough for the
// parser's stack.
constexpr int kMaxNesting = 200;

// Evaluating an expression recurses once per level of its tree, and a long
// operator chain is as deep as it is long. A deeper tree is refused before
// anything runs, with the error a run too deep for its stack meets.
constexpr int kMaxExpressionDepth = 1000;

// Statements of the language that this interpreter does not run.
constexpr std::array<std::string_view, 22> kUnsupportedStatements = {
    "select", "goto",  "gosub",  "with",     "redim", "erase",  "type", "declare",
    "open",   "close", "print",  "input",    "line",  "get",    "put",  "let",
    "static", "stop",  "resume", "property", "enum",  "option",
};

// Puts the run-time error number into the parse error, so that Number() reports the same error as
// a script that ran out of stack while running.
[[noreturn]] void FailOutOfStackSpace(int line) {
    constexpr auto kNumber = static_cast<int>(BasicErrorCode::OutOfStackSpace);
    throw BasicParseError(line, BasicErrorText(kNumber), kNumber);
}

// Tells NestingGuard which error to raise: a block gets a plain parse error with number 0, an
// expression the out-of-stack-space one.
enum class Nested {
    Block,
    Expression,
};

// Counts one level of recursion for as long as it lives. Blocks and expressions share the counter,
// so an expression deep inside nested blocks has fewer levels left.
class NestingGuard {
public:
    NestingGuard(int& depth, int line, Nested what) : depth_(depth) {
        // Level 200 still passes and level 201 throws. A throwing constructor skips the destructor
        // and leaves depth_ raised, which has no effect because the exception also ends the parse.
        if (++depth_ <= kMaxNesting) {
            return;
        }
        if (what == Nested::Expression) {
            FailOutOfStackSpace(line);
        }
        throw BasicParseError(line, "Nesting too deep");
    }
    ~NestingGuard() { --depth_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& depth_;
};

// Holds the tokens and the position in them. An object serves for one Run, since at_ only moves
// forward and is never reset.
class BasicParser {
public:
    explicit BasicParser(std::vector<BasicToken> tokens) : tokens_(std::move(tokens)) {}

    // Each round either skips an empty statement or parses one module statement, which consumes at
    // least one token or throws, so the loop ends at the EndOfFile token.
    BasicProgram Run() {
        BasicProgram program;
        while (!AtEnd()) {
            if (SkipEmptyStatement()) {
                continue;
            }
            ParseModuleStatement(program);
        }
        return program;
    }

private:
    // Looking past the end yields the last token again, so callers may peek ahead without a bounds
    // check. This needs at least one token in the list, and EndOfFile as the last one for AtEnd to
    // become true.
    const BasicToken& Peek(std::size_t ahead = 0) const {
        return tokens_[std::min(at_ + ahead, tokens_.size() - 1)];
    }
    bool AtEnd() const { return Peek().kind == BasicTokenKind::EndOfFile; }
    int Line() const { return Peek().line; }

    // The word must be passed in lower case, because only the token is lowered. A text literal
    // with the same letters does not match, as its kind differs.
    bool IsWord(std::string_view word, std::size_t ahead = 0) const {
        const BasicToken& token = Peek(ahead);
        return token.kind == BasicTokenKind::Identifier && ToLowerBytes(token.text) == word;
    }
    bool IsSymbol(std::string_view symbol) const {
        return Peek().kind == BasicTokenKind::Symbol && Peek().text == symbol;
    }
    bool IsStatementEnd() const { return Peek().kind == BasicTokenKind::EndOfStatement; }
    // Tells a real line end from ':' by the token's empty text. The one-line If depends on this
    // difference; elsewhere both simply end a statement.
    bool IsLineEnd() const { return IsStatementEnd() && Peek().text.empty(); }

    // Moves on only when the word matches, so a failed attempt costs nothing and callers can try
    // alternatives in turn.
    bool AcceptWord(std::string_view word) {
        if (!IsWord(word)) {
            return false;
        }
        ++at_;
        return true;
    }
    bool AcceptSymbol(std::string_view symbol) {
        if (!IsSymbol(symbol)) {
            return false;
        }
        ++at_;
        return true;
    }

    // Reports the line of the current token, so call it before moving past the offending one.
    [[noreturn]] void Fail(const std::string& message) const {
        throw BasicParseError(Line(), message);
    }

    std::string Describe() const {
        const BasicToken& token = Peek();
        switch (token.kind) {
        case BasicTokenKind::EndOfStatement:
            return "end of statement";
        case BasicTokenKind::EndOfFile:
            return "end of script";
        case BasicTokenKind::Text:
            return "text";
        default:
            return "'" + token.text + "'";
        }
    }

    void ExpectWord(std::string_view word) {
        if (!AcceptWord(word)) {
            Fail("Expected '" + std::string(word) + "' but found " + Describe());
        }
    }
    void ExpectSymbol(std::string_view symbol) {
        if (!AcceptSymbol(symbol)) {
            Fail("Expected '" + std::string(symbol) + "' but found " + Describe());
        }
    }
    void ExpectStatementEnd() {
        if (!IsStatementEnd()) {
            Fail("Expected end of statement but found " + Describe());
        }
        ++at_;
    }
    // Returns the name as written. Callers that store it for lookup lower it themselves, as names
    // ignore case.
    std::string ExpectName() {
        if (Peek().kind != BasicTokenKind::Identifier) {
            Fail("Expected a name but found " + Describe());
        }
        return tokens_[at_++].text;
    }

    bool SkipEmptyStatement() {
        if (!IsStatementEnd()) {
            return false;
        }
        ++at_;
        return true;
    }

    void ParseModuleStatement(BasicProgram& program) {
        // Option Explicit is handled here only; inside a procedure "option" is on the list of
        // unsupported statements.
        if (AcceptWord("option")) {
            ExpectWord("explicit");
            program.optionExplicit = true;
            ExpectStatementEnd();
            return;
        }
        // At most one of the two words is consumed, and which one it was is not recorded. The flag
        // lets "Private x As Long" count as a declaration without Dim.
        const bool scoped = AcceptWord("private") || AcceptWord("public");
        if (IsWord("sub") || IsWord("function")) {
            program.procedures.push_back(ParseProcedure());
            return;
        }
        if (AcceptWord("const")) {
            ParseDeclarations(program.declarations, true);
            ExpectStatementEnd();
            return;
        }
        if (AcceptWord("dim") || scoped) {
            ParseDeclarations(program.declarations, false);
            ExpectStatementEnd();
            return;
        }
        Fail("Statement " + Describe() + " outside a procedure");
    }

    // Reads from Sub or Function through the matching End line. ParseBlock stops in front of "End"
    // without consuming it, so the closing words are checked here, and a Function closed by End
    // Sub fails.
    BasicProcedure ParseProcedure() {
        BasicProcedure procedure;
        procedure.line = Line();
        procedure.function = AcceptWord("function");
        if (!procedure.function) {
            ExpectWord("sub");
        }
        procedure.name = ToLowerBytes(ExpectName());
        if (AcceptSymbol("(")) {
            while (!AcceptSymbol(")")) {
                // A comma is required before each parameter but the first. After "(a," the loop
                // expects another parameter, so a trailing comma fails in ExpectName.
                if (!procedure.parameters.empty()) {
                    ExpectSymbol(",");
                }
                procedure.parameters.push_back(ParseParameter());
            }
        }
        if (procedure.function && AcceptWord("as")) {
            // Called for its check alone: an unknown return type fails here, and the type itself
            // is not stored in the procedure.
            ParseType();
        }
        ExpectStatementEnd();
        const std::string_view closing = procedure.function ? "function" : "sub";
        procedure.body = ParseBlock({"end"});
        ExpectWord("end");
        ExpectWord(closing);
        ExpectStatementEnd();
        return procedure;
    }

    BasicParameter ParseParameter() {
        BasicParameter parameter;
        if (AcceptWord("byval")) {
            parameter.byRef = false;
        } else {
            // An explicit ByRef is read but changes nothing; without ByVal the parameter keeps the
            // default byRef of BasicParameter.
            AcceptWord("byref");
        }
        parameter.name = ToLowerBytes(ExpectName());
        if (AcceptWord("as")) {
            parameter.type = ParseType();
        }
        return parameter;
    }

    // Joins a dotted name into one lower-case string before the lookup, so the names in the table
    // must be lower case too. A name not in the table fails instead of falling back to Variant.
    BasicType ParseType() {
        std::string name = ToLowerBytes(ExpectName());
        while (AcceptSymbol(".")) {
            name += "." + ToLowerBytes(ExpectName());
        }
        static constexpr std::array<std::pair<std::string_view, BasicType>, 9> kTypes = {{
            {"variant", BasicType::Variant},
            {"boolean", BasicType::Boolean},
            {"integer", BasicType::Integer},
            {"long", BasicType::Long},
            {"double", BasicType::Double},
            {"string", BasicType::String},
            {"object", BasicType::Object},
            {kBasicToolProgId, BasicType::Tool},
            {"tool", BasicType::Tool},
        }};
        for (const auto& [typeName, type] : kTypes) {
            if (typeName == name) {
                return type;
            }
        }
        Fail("Type '" + name + "' is not supported");
    }

    // New makes only the automation object.
    void ParseCreatableType() {
        if (ParseType() != BasicType::Tool) {
            Fail("New needs the type Kelvarine.Tool");
        }
    }

    // Dim or Const, the keyword already read (or a Private or Public one).
    void ParseDeclarations(BasicBlock& block, bool constant) {
        // Each name becomes a statement of its own with its own type: in "Dim a, b As Long" only b
        // gets Long, and a keeps the default type of BasicStmt.
        do {
            BasicStmt stmt;
            stmt.line = Line();
            stmt.kind = constant ? BasicStmtKind::Const : BasicStmtKind::Dim;
            stmt.name = ToLowerBytes(ExpectName());
            if (IsSymbol("(")) {
                Fail("Arrays are not supported");
            }
            if (AcceptWord("as")) {
                stmt.newObject = AcceptWord("new");
                stmt.type = ParseType();
                if (stmt.newObject && stmt.type != BasicType::Tool) {
                    Fail("New needs the type Kelvarine.Tool");
                }
            }
            if (constant) {
                ExpectSymbol("=");
                stmt.value = ParseExpression();
            }
            block.push_back(std::move(stmt));
        } while (AcceptSymbol(","));
    }

    bool AtTerminator(std::initializer_list<std::string_view> terminators) const {
        return std::any_of(terminators.begin(), terminators.end(),
                           [this](std::string_view word) { return IsWord(word); });
    }

    // Parses statements up to one of the terminator words and leaves that word for the caller,
    // which decides what it means: after an If block it may be ElseIf, Else or End. Reaching the
    // end of the script first is an error that names the first terminator in the list.
    BasicBlock ParseBlock(std::initializer_list<std::string_view> terminators) {
        const NestingGuard guard(depth_, Line(), Nested::Block);
        BasicBlock block;
        while (true) {
            if (AtEnd()) {
                Fail("Expected '" + std::string(*terminators.begin()) +
                     "' before the end of the script");
            }
            if (SkipEmptyStatement()) {
                continue;
            }
            // "End" directly followed by a statement end does not close the block. It goes on to
            // ParseStatement, which refuses it as unsupported, whereas "End If" or "End Sub" stops
            // here.
            if (AtTerminator(terminators) && !(IsWord("end") && IsSymbolAfterEnd())) {
                return block;
            }
            ParseStatement(block);
            ExpectStatementEnd();
        }
    }

    // "End" alone would end the script; it is not supported.
    bool IsSymbolAfterEnd() const { return Peek(1).kind == BasicTokenKind::EndOfStatement; }

    // Chooses the statement form by its first word and appends the result to the block. The
    // statement end is left unread, because ParseBlock and ParseLineBlock treat it differently.
    void ParseStatement(BasicBlock& block) {
        const int line = Line();
        if (Peek().kind != BasicTokenKind::Identifier) {
            Fail("Statement cannot start with " + Describe());
        }
        const std::string word = ToLowerBytes(Peek().text);
        if (word == "dim" || word == "const") {
            // Declarations append their statements straight to the block, as one Dim can produce
            // several.
            ++at_;
            ParseDeclarations(block, word == "const");
            return;
        }
        // Checked before the general case, where a word such as "goto" would otherwise be read as
        // the name of a procedure to call.
        if (std::find(kUnsupportedStatements.begin(), kUnsupportedStatements.end(), word) !=
                kUnsupportedStatements.end() ||
            (word == "end" && IsSymbolAfterEnd())) {
            Fail("Statement '" + Peek().text + "' is not supported");
        }
        BasicStmt stmt;
        stmt.line = line;
        if (word == "if") {
            ParseIf(stmt);
        } else if (word == "for") {
            ParseFor(stmt);
        } else if (word == "while") {
            ParseWhile(stmt);
        } else if (word == "do") {
            ParseDo(stmt);
        } else if (word == "exit") {
            ++at_;
            stmt.kind = BasicStmtKind::Exit;
            stmt.name = ToLowerBytes(ExpectName());
            if (stmt.name != "sub" && stmt.name != "function" && stmt.name != "for" &&
                stmt.name != "do") {
                Fail("Exit " + stmt.name + " is not supported");
            }
        } else if (word == "on") {
            ParseOnError(stmt);
        } else if (word == "set") {
            ++at_;
            stmt.kind = BasicStmtKind::Set;
            stmt.target = ParsePostfix();
            ExpectSymbol("=");
            stmt.value = ParseExpression();
        } else if (word == "call") {
            ++at_;
            stmt.kind = BasicStmtKind::Call;
            stmt.target = ParsePostfix();
        } else if (word == "debug" && Peek(1).text == "." &&
                   ToLowerBytes(Peek(2).text) == "print") {
            // Steps over Debug, the dot and Print together. Unless all three are there, "debug" is
            // treated as an ordinary name.
            at_ += 3;
            stmt.kind = BasicStmtKind::DebugPrint;
            while (!IsStatementEnd()) {
                stmt.expressions.push_back(ParseExpression());
                // Semicolon and comma are both accepted and neither is recorded, so the statement
                // holds only the values. A separator at the end of the line is allowed.
                if (!AcceptSymbol(";")) {
                    AcceptSymbol(",");
                }
            }
        } else {
            ParseAssignOrCall(stmt);
        }
        block.push_back(std::move(stmt));
    }

    // Parses the target first and lets the next token decide. ParsePostfix does not consume "=",
    // so the first one means assignment and later ones compare: "a = b = c" stores the result of b
    // = c in a.
    void ParseAssignOrCall(BasicStmt& stmt) {
        stmt.target = ParsePostfix();
        if (AcceptSymbol("=")) {
            stmt.kind = BasicStmtKind::Assign;
            stmt.value = ParseExpression();
            return;
        }
        stmt.kind = BasicStmtKind::Call;
        // In a one-line If, Else may follow a call directly, as in "If c Then Foo Else Bar", and
        // must not be read as an argument.
        if (!IsStatementEnd() && !IsWord("else")) {
            // "Foo(1) 2" is refused here, because ParsePostfix has already turned Foo into a Call
            // with its arguments.
            if (stmt.target->kind != BasicExprKind::Name &&
                stmt.target->kind != BasicExprKind::Member) {
                Fail("Expected end of statement but found " + Describe());
            }
            // Arguments without parentheses: "Foo a, b", "CAM.LayerMove 3, 7".
            do {
                stmt.target->arguments.push_back(ParseExpression());
            } while (AcceptSymbol(","));
            // The arguments were added after ParsePostfix had built the node, so its depth has to
            // be computed again.
            SetDepth(*stmt.target);
        }
    }

    void ParseOnError(BasicStmt& stmt) {
        ++at_;
        ExpectWord("error");
        if (AcceptWord("resume")) {
            ExpectWord("next");
            stmt.kind = BasicStmtKind::OnErrorResumeNext;
        } else {
            ExpectWord("goto");
            // Only the number 0 is accepted after GoTo, which selects OnErrorGoToZero; a label or
            // another number fails.
            if (Peek().kind != BasicTokenKind::Number || Peek().number != 0.0) {
                Fail("On Error GoTo a label is not supported");
            }
            ++at_;
            stmt.kind = BasicStmtKind::OnErrorGoToZero;
        }
    }

    // Conditions and blocks run in parallel: expressions[i] guards blocks[i], and one extra block
    // at the end is the Else part. "If a ... ElseIf b ... Else ..." thus gives two expressions and
    // three blocks.
    void ParseIf(BasicStmt& stmt) {
        ++at_;
        stmt.kind = BasicStmtKind::If;
        stmt.expressions.push_back(ParseExpression());
        ExpectWord("then");
        // A line end after Then selects the block form; anything else, including ':', selects the
        // one-line form, which has no End If.
        if (!IsLineEnd()) {
            ParseLineIf(stmt);
            return;
        }
        ++at_;
        stmt.blocks.push_back(ParseBlock({"elseif", "else", "end"}));
        while (AcceptWord("elseif")) {
            stmt.expressions.push_back(ParseExpression());
            ExpectWord("then");
            ExpectStatementEnd();
            stmt.blocks.push_back(ParseBlock({"elseif", "else", "end"}));
        }
        if (AcceptWord("else")) {
            ExpectStatementEnd();
            stmt.blocks.push_back(ParseBlock({"end"}));
        }
        ExpectWord("end");
        ExpectWord("if");
    }

    // "If c Then a: b Else d: e" on one line.
    void ParseLineIf(BasicStmt& stmt) {
        stmt.blocks.push_back(ParseLineBlock());
        // With nested one-line Ifs the inner call gets here first, so Else belongs to the nearest
        // If.
        if (AcceptWord("else")) {
            stmt.blocks.push_back(ParseLineBlock());
        }
        // The line end is only checked, not consumed, because the block around the If still
        // expects it as its statement end.
        if (!IsLineEnd()) {
            Fail("Expected end of line but found " + Describe());
        }
    }

    // Reads statements separated by ':' up to Else or the line end and consumes neither. In "a: b
    // Else d" it reads a, steps over ':', reads b and stops at Else.
    BasicBlock ParseLineBlock() {
        BasicBlock block;
        while (!IsLineEnd() && !IsWord("else")) {
            if (SkipEmptyStatement()) {
                continue;
            }
            ParseStatement(block);
            if (!IsWord("else")) {
                if (!IsStatementEnd()) {
                    Fail("Expected end of statement but found " + Describe());
                }
                if (!IsLineEnd()) {
                    ++at_;
                }
            }
        }
        return block;
    }

    // The expressions are the start, the limit and, only when Step is written, the step, so a
    // missing step shows as a count of two.
    void ParseFor(BasicStmt& stmt) {
        ++at_;
        if (IsWord("each")) {
            Fail("For Each is not supported");
        }
        stmt.kind = BasicStmtKind::For;
        stmt.name = ToLowerBytes(ExpectName());
        ExpectSymbol("=");
        stmt.expressions.push_back(ParseExpression());
        ExpectWord("to");
        stmt.expressions.push_back(ParseExpression());
        if (AcceptWord("step")) {
            stmt.expressions.push_back(ParseExpression());
        }
        ExpectStatementEnd();
        stmt.blocks.push_back(ParseBlock({"next"}));
        ExpectWord("next");
        // The name after Next is optional, but when given it must be this loop's variable,
        // compared without regard to case.
        if (Peek().kind == BasicTokenKind::Identifier && ToLowerBytes(Peek().text) != stmt.name) {
            Fail("Next " + Peek().text + " does not match For " + stmt.name);
        }
        if (Peek().kind == BasicTokenKind::Identifier) {
            ++at_;
        }
    }

    // While ... Wend becomes a Do statement that tests first, the same shape that ParseDo builds
    // for "Do While".
    void ParseWhile(BasicStmt& stmt) {
        ++at_;
        stmt.kind = BasicStmtKind::Do;
        stmt.testFirst = true;
        stmt.expressions.push_back(ParseExpression());
        ExpectStatementEnd();
        stmt.blocks.push_back(ParseBlock({"wend"}));
        ExpectWord("wend");
    }

    // The condition may stand after Do or after Loop, but not both, so expressions holds one entry
    // or none. testFirst tells where it stood, and until tells that the loop ends when the
    // condition becomes true.
    void ParseDo(BasicStmt& stmt) {
        ++at_;
        stmt.kind = BasicStmtKind::Do;
        if (IsWord("while") || IsWord("until")) {
            stmt.testFirst = true;
            // Looked up before ++at_, since the word is gone from Peek afterwards.
            stmt.until = IsWord("until");
            ++at_;
            stmt.expressions.push_back(ParseExpression());
        }
        ExpectStatementEnd();
        stmt.blocks.push_back(ParseBlock({"loop"}));
        ExpectWord("loop");
        if (IsWord("while") || IsWord("until")) {
            if (stmt.testFirst) {
                Fail("Loop cannot test a condition when Do tests one");
            }
            stmt.until = IsWord("until");
            ++at_;
            stmt.expressions.push_back(ParseExpression());
        }
    }

    BasicExprPtr MakeExpr(BasicExprKind kind, int line, std::string name = {}) {
        auto expr = std::make_unique<BasicExpr>();
        expr->kind = kind;
        expr->line = line;
        // The lower-case key is made before name is moved from; in the opposite order it could
        // come out empty.
        expr->key = ToLowerBytes(name);
        expr->name = std::move(name);
        return expr;
    }

    // Once the node's children are all in place.
    static void SetDepth(BasicExpr& expr) {
        int below = expr.object ? expr.object->depth : 0;
        for (const BasicExprPtr& argument : expr.arguments) {
            below = std::max(below, argument->depth);
        }
        expr.depth = below + 1;
        if (expr.depth > kMaxExpressionDepth) {
            FailOutOfStackSpace(expr.line);
        }
    }

    // The number of operands decides the kind: one makes a Unary node, otherwise it is Binary.
    BasicExprPtr MakeOperation(BasicOperator op, int line, std::vector<BasicExprPtr> operands) {
        auto expr =
            MakeExpr(operands.size() == 1 ? BasicExprKind::Unary : BasicExprKind::Binary, line);
        expr->op = op;
        expr->arguments = std::move(operands);
        SetDepth(*expr);
        return expr;
    }

    BasicExprPtr MakeBinary(BasicOperator op, BasicExprPtr left, BasicExprPtr right) {
        // Read before left is moved away; the operation reports the line on which its left operand
        // starts.
        const int line = left->line;
        std::vector<BasicExprPtr> operands;
        operands.push_back(std::move(left));
        operands.push_back(std::move(right));
        return MakeOperation(op, line, std::move(operands));
    }

    // Parentheses, arguments and statement values all enter here, so the guard counts each level:
    // "((1))" uses three.
    BasicExprPtr ParseExpression() {
        const NestingGuard guard(depth_, Line(), Nested::Expression);
        return ParseBinaryLevel(0);
    }

    struct OperatorWord {
        std::string_view text;
        BasicOperator op;
    };

    // Operators from the loosest to the tightest binding; "*", "/", unary
    // minus and "^" are below the last level.
    static constexpr std::array<std::array<OperatorWord, 7>, 9> kLevels = {{
        {{{"xor", BasicOperator::Xor}}},
        {{{"or", BasicOperator::Or}}},
        {{{"and", BasicOperator::And}}},
        {{{"not", BasicOperator::Not}}},
        {{{"=", BasicOperator::Equal},
          {"<>", BasicOperator::NotEqual},
          {"<", BasicOperator::Less},
          {">", BasicOperator::Greater},
          {"<=", BasicOperator::LessOrEqual},
          {">=", BasicOperator::GreaterOrEqual},
          {"is", BasicOperator::Is}}},
        {{{"&", BasicOperator::Concatenate}}},
        {{{"+", BasicOperator::Add}, {"-", BasicOperator::Subtract}}},
        {{{"mod", BasicOperator::Modulo}}},
        {{{"\\", BasicOperator::IntegerDivide}}},
    }};

    // Only looks at the current token; the caller consumes it. Identifiers are considered because
    // "mod", "and" and others are words, while a text literal is never taken for an operator.
    BasicOperator MatchOperator(std::size_t level) const {
        const BasicToken& token = Peek();
        if (token.kind != BasicTokenKind::Symbol && token.kind != BasicTokenKind::Identifier) {
            return BasicOperator::None;
        }
        const std::string text = ToLowerBytes(token.text);
        for (const OperatorWord& candidate : kLevels[level]) {
            // Levels with fewer than seven operators are padded with empty entries, which must not
            // match.
            if (!candidate.text.empty() && candidate.text == text) {
                return candidate.op;
            }
        }
        return BasicOperator::None;
    }

    BasicExprPtr ParseBinaryLevel(std::size_t level) {
        if (level == kLevels.size()) {
            return ParseMultiplicative();
        }
        BasicOperator op = MatchOperator(level);
        if (kLevels[level][0].op == BasicOperator::Not) {
            if (op == BasicOperator::None) {
                return ParseBinaryLevel(level + 1);
            }
            const int line = Line();
            ++at_;
            const NestingGuard guard(depth_, line, Nested::Expression);
            std::vector<BasicExprPtr> operand;
            // Stays on the same level so that "Not Not a" works, and takes in the comparisons
            // below it: "Not a = b" means Not (a = b). This recursion bypasses ParseExpression and
            // therefore needs its own guard.
            operand.push_back(ParseBinaryLevel(level));
            return MakeOperation(op, line, std::move(operand));
        }
        BasicExprPtr left = ParseBinaryLevel(level + 1);
        // Looping makes the operators group from the left: "10 - 4 - 3" is (10 - 4) - 3, which is
        // 3.
        while ((op = MatchOperator(level)) != BasicOperator::None) {
            ++at_;
            left = MakeBinary(op, std::move(left), ParseBinaryLevel(level + 1));
        }
        return left;
    }

    BasicExprPtr ParseMultiplicative() {
        BasicExprPtr left = ParseUnary();
        while (IsSymbol("*") || IsSymbol("/")) {
            const BasicOperator op =
                tokens_[at_++].text == "*" ? BasicOperator::Multiply : BasicOperator::Divide;
            left = MakeBinary(op, std::move(left), ParseUnary());
        }
        return left;
    }

    // The operand comes from ParsePower, so the sign binds looser than "^" but tighter than "*":
    // "-2 ^ 2" is -(2 ^ 2), or -4. Repeated signs recurse here and are counted by the guard.
    BasicExprPtr ParseUnary() {
        if (IsSymbol("-") || IsSymbol("+")) {
            const int line = Line();
            const BasicOperator op =
                tokens_[at_++].text == "-" ? BasicOperator::Negate : BasicOperator::Plus;
            const NestingGuard guard(depth_, line, Nested::Expression);
            std::vector<BasicExprPtr> operand;
            operand.push_back(ParseUnary());
            return MakeOperation(op, line, std::move(operand));
        }
        return ParsePower();
    }

    // Groups from the left, so "2 ^ 3 ^ 2" is (2 ^ 3) ^ 2, which is 64. A minus is allowed
    // directly after "^", which makes "2 ^ -1" valid.
    BasicExprPtr ParsePower() {
        BasicExprPtr left = ParsePostfix();
        while (AcceptSymbol("^")) {
            BasicExprPtr right = IsSymbol("-") ? ParseUnary() : ParsePostfix();
            left = MakeBinary(BasicOperator::Power, std::move(left), std::move(right));
        }
        return left;
    }

    // Expects the opening parenthesis to be consumed already and reads through the closing one;
    // "()" leaves the list empty.
    void ParseArguments(BasicExpr& expr) {
        if (AcceptSymbol(")")) {
            return;
        }
        do {
            expr.arguments.push_back(ParseExpression());
        } while (AcceptSymbol(","));
        ExpectSymbol(")");
    }

    BasicExprPtr ParsePrimary() {
        const BasicToken& token = Peek();
        const int line = token.line;
        if (token.kind == BasicTokenKind::Number) {
            auto expr = MakeExpr(BasicExprKind::Literal, line);
            // 2147483647 is the largest literal kept as Long; 2147483648 becomes a Double, and so
            // does 1.0 because of its point. A minus sign is a separate operator, so the number is
            // never negative here.
            const bool fitsLong = token.wholeNumber && token.number <= 2147483647.0;
            expr->value = fitsLong ? ScriptVariant(static_cast<std::int32_t>(token.number))
                                   : ScriptVariant(token.number);
            ++at_;
            return expr;
        }
        if (token.kind == BasicTokenKind::Text) {
            auto expr = MakeExpr(BasicExprKind::Literal, line);
            expr->value = ScriptVariant(token.text);
            ++at_;
            return expr;
        }
        if (AcceptSymbol("(")) {
            // Parentheses add no node of their own; the inner expression is returned as it is.
            BasicExprPtr inner = ParseExpression();
            ExpectSymbol(")");
            return inner;
        }
        if (AcceptWord("new")) {
            ParseCreatableType();
            return MakeExpr(BasicExprKind::New, line);
        }
        return MakeExpr(BasicExprKind::Name, line, ExpectName());
    }

    BasicExprPtr ParsePostfix() {
        BasicExprPtr expr = ParsePrimary();
        // Only a plain name turns into a Call here. A member keeps its kind and takes its
        // arguments in the loop below.
        if (expr->kind == BasicExprKind::Name && AcceptSymbol("(")) {
            expr->kind = BasicExprKind::Call;
            ParseArguments(*expr);
            SetDepth(*expr);
        }
        // Each dot wraps what was read so far: "a.b(1).c" ends as member c, whose object is member
        // b with the argument 1, whose object is the name a.
        while (AcceptSymbol(".")) {
            auto member = MakeExpr(BasicExprKind::Member, Line(), ExpectName());
            member->object = std::move(expr);
            if (AcceptSymbol("(")) {
                ParseArguments(*member);
            }
            SetDepth(*member);
            expr = std::move(member);
        }
        return expr;
    }

    std::vector<BasicToken> tokens_;
    std::size_t at_ = 0;
    int depth_ = 0;
};

} // namespace

BasicProgram ParseBasic(std::string_view source) {
    // The declaration check needs the finished program, so a syntax error is reported before any
    // declaration error.
    BasicProgram program = BasicParser(TokenizeBasic(source)).Run();
    CheckBasicDeclarations(program);
    return program;
}

} // namespace kv
