/*
 * Copies the current pair and element on construction and writes them back on destruction, so
 * nested scopes must end innermost first.
 */
#include "board/elements/current_element_scope.hpp"

#include "board/elements/element_descriptor.hpp"

namespace kv {

SaveCurrentElement::SaveCurrentElement(BOARD_DATABASE& board)
    : board_(board), pair_(board.currentDbp), saved_(CopyOfElementRecord(board.currentElement)) {}

SaveCurrentElement::~SaveCurrentElement() {
    board_.currentDbp = pair_;
    board_.currentElement = std::move(saved_);
}

} // namespace kv
