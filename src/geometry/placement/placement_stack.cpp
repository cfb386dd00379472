/*
 * Keeps the running placement of nested blocks: Push saves and composes, and a matching Pop
 * restores the enclosing transform from its copy, without inverting anything.
 */
#include "geometry/placement/placement_stack.hpp"

#include <stdexcept>

namespace kv {

void PLACEMENT_STACK::Push(const TWO_D_TRANSFORMATION& inner) {
    saved_.push_back(current_);
    current_ = inner.Then(current_);
}

void PLACEMENT_STACK::Pop() {
    if (saved_.empty()) {
        throw std::invalid_argument("PLACEMENT_STACK::Pop of an empty stack");
    }
    current_ = saved_.back();
    saved_.pop_back();
}

} // namespace kv
