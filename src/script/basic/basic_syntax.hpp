#pragma once

#include "script/automation/script_variant.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

enum class BasicOperator {
    None,
    Add,
    Subtract,
    Multiply,
    Divide,
    IntegerDivide,
    Modulo,
    Power,
    Concatenate,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessOrEqual,
    GreaterOrEqual,
    // The same object.
    Is,
    And,
    Or,
    Xor,
    Not,
    Negate,
    Plus,
};

// The declared types; Tool is the automation object ("Kelvarine.Tool" or
// "Tool").
enum class BasicType {
    Variant,
    Boolean,
    Integer,
    Long,
    Double,
    String,
    Object,
    Tool,
};

// The ProgID of the one creatable type, in lower case.
inline constexpr std::string_view kBasicToolProgId = "kelvarine.tool";

enum class BasicExprKind {
    Literal,
    // A variable, a constant, or a procedure called without parentheses.
    Name,
    // A procedure or built-in function called with parentheses.
    Call,
    // object.name, with arguments when parentheses followed.
    Member,
    Unary,
    Binary,
    // "New Kelvarine.Tool".
    New,
};

struct BasicExpr {
    BasicExpr() = default;
    // Frees the tree below without recursion: a long operator chain is as
    // deep as it is long.
    ~BasicExpr();
    BasicExpr(const BasicExpr&) = delete;
    BasicExpr& operator=(const BasicExpr&) = delete;

    BasicExprKind kind = BasicExprKind::Literal;
    int line = 0;
    ScriptVariant value;
    // The name or the member as written.
    std::string name;
    // The name in lower case, as names match ignoring case.
    std::string key;
    BasicOperator op = BasicOperator::None;
    std::unique_ptr<BasicExpr> object;
    std::vector<std::unique_ptr<BasicExpr>> arguments;
    // The levels of the tree from here down, 1 for a leaf; the parser
    // bounds it.
    int depth = 1;
};

using BasicExprPtr = std::unique_ptr<BasicExpr>;

enum class BasicStmtKind {
    Dim,
    Const,
    Assign,
    Set,
    // A procedure, built-in or member call.
    Call,
    If,
    For,
    Do,
    Exit,
    DebugPrint,
    OnErrorResumeNext,
    OnErrorGoToZero,
};

struct BasicStmt;
using BasicBlock = std::vector<BasicStmt>;

struct BasicStmt {
    BasicStmtKind kind = BasicStmtKind::Call;
    int line = 0;
    // Dim's and Const's variable, For's counter, Exit's block word (lower
    // case).
    std::string name;
    BasicType type = BasicType::Variant;
    // Dim ... As New.
    bool newObject = false;
    // Assign's and Set's target; Call's expression.
    BasicExprPtr target;
    // Assign's, Set's and Const's value.
    BasicExprPtr value;
    // If's conditions; For's start, end and step; Do's condition; Debug.Print's
    // items.
    std::vector<BasicExprPtr> expressions;
    // If's blocks (one per condition, then Else's); a loop's body.
    std::vector<BasicBlock> blocks;
    // Do: the condition is tested before each turn; Until ends on true.
    bool testFirst = false;
    bool until = false;
};

struct BasicParameter {
    std::string name;
    bool byRef = true;
    BasicType type = BasicType::Variant;
};

struct BasicProcedure {
    // Lower case.
    std::string name;
    bool function = false;
    int line = 0;
    std::vector<BasicParameter> parameters;
    BasicBlock body;
};

struct BasicProgram {
    bool optionExplicit = false;
    // Module-level Dim and Const.
    BasicBlock declarations;
    std::vector<BasicProcedure> procedures;
};

} // namespace kv
