/*
 * Checks that the names a program uses are declared, by walking its syntax tree before anything
 * runs. Names are first collected for the module and then for each procedure, and only afterwards
 * are the uses checked, so a use may come before its Dim. The first unknown name throws and ends
 * the check.
 */
#include "script/basic/basic_declaration_check.hpp"

#include "script/basic/basic_builtins.hpp"
#include "script/basic/basic_parse_error.hpp"

#include <unordered_set>

namespace kv {

namespace {

using NameSet = std::unordered_set<std::string>;

// Nested blocks add to the same set, so a Dim inside a loop or a branch counts for the whole
// procedure.
void CollectDeclared(const BasicBlock& block, NameSet& names) {
    for (const BasicStmt& stmt : block) {
        if (stmt.kind == BasicStmtKind::Dim || stmt.kind == BasicStmtKind::Const) {
            names.insert(stmt.name);
        }
        for (const BasicBlock& inner : stmt.blocks) {
            CollectDeclared(inner, names);
        }
    }
}

class DeclarationChecker {
public:
    // The module set is held by reference and must outlive the checker; the local set is moved in
    // and owned.
    DeclarationChecker(const NameSet& module, NameSet local)
        : module_(module), local_(std::move(local)) {}

    void CheckBlock(const BasicBlock& block) const {
        for (const BasicStmt& stmt : block) {
            // A For statement keeps its loop variable in its own name and not in an expression, so
            // the walk below would miss it.
            if (stmt.kind == BasicStmtKind::For) {
                CheckName(stmt.name, stmt.name, stmt.line);
            }
            CheckExpression(stmt.target.get());
            CheckExpression(stmt.value.get());
            for (const BasicExprPtr& expr : stmt.expressions) {
                CheckExpression(expr.get());
            }
            for (const BasicBlock& inner : stmt.blocks) {
                CheckBlock(inner);
            }
        }
    }

private:
    // The key is what is looked up; the name serves only for the message. Sets and intrinsic names
    // are matched exactly, so the key must have the same letter case as they do.
    void CheckName(const std::string& key, const std::string& name, int line) const {
        if (local_.count(key) == 0 && module_.count(key) == 0 && !IsBasicIntrinsicName(key)) {
            throw BasicParseError(line, "Variable not defined: " + name);
        }
    }

    void CheckExpression(const BasicExpr* expr) const {
        if (expr == nullptr) {
            return;
        }
        // Only expressions of kind Name are looked up. For other kinds just the object and the
        // arguments are followed, and their own name is not reported.
        if (expr->kind == BasicExprKind::Name) {
            CheckName(expr->key, expr->name, expr->line);
        }
        CheckExpression(expr->object.get());
        for (const BasicExprPtr& argument : expr->arguments) {
            CheckExpression(argument.get());
        }
    }

    const NameSet& module_;
    NameSet local_;
};

} // namespace

bool IsBasicIntrinsicName(const std::string& key) {
    return key == "err" || key == "msgbox" || key == "createobject" || IsBasicBuiltin(key) ||
           BasicConstant(key).has_value();
}

void CheckBasicDeclarations(const BasicProgram& program) {
    if (!program.optionExplicit) {
        return;
    }
    NameSet module;
    CollectDeclared(program.declarations, module);
    for (const BasicProcedure& procedure : program.procedures) {
        // Procedures join the module's names before any body is checked, so one may use another
        // that is defined further down.
        module.insert(procedure.name);
    }
    // Module-level code sees no procedure's locals, hence the empty local set.
    DeclarationChecker(module, NameSet()).CheckBlock(program.declarations);
    for (const BasicProcedure& procedure : program.procedures) {
        NameSet local;
        CollectDeclared(procedure.body, local);
        for (const BasicParameter& parameter : procedure.parameters) {
            local.insert(parameter.name);
        }
        DeclarationChecker(module, std::move(local)).CheckBlock(procedure.body);
    }
}

} // namespace kv
