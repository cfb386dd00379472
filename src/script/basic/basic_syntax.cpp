/*
 * Takes an expression tree apart with a work list on the heap, so the stack used does not grow
 * with the depth of the tree.
 */
#include "script/basic/basic_syntax.hpp"

#include <utility>

namespace kv {

namespace {

// Leaves the node with a null object and no arguments, its children now owned by the list.
void TakeChildren(BasicExpr& expr, std::vector<BasicExprPtr>& pending) {
    if (expr.object) {
        pending.push_back(std::move(expr.object));
    }
    for (BasicExprPtr& argument : expr.arguments) {
        pending.push_back(std::move(argument));
    }
    expr.arguments.clear();
}

} // namespace

BasicExpr::~BasicExpr() {
    std::vector<BasicExprPtr> pending;
    TakeChildren(*this, pending);
    while (!pending.empty()) {
        BasicExprPtr node = std::move(pending.back());
        pending.pop_back();
        // Emptied first, the node's own destructor has nothing below it.
        TakeChildren(*node, pending);
    }
}

} // namespace kv
