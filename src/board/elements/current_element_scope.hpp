#pragma once

#include "board/store/board_database.hpp"

namespace kv {

// Keeps the board's current element pair and a deep copy of the current
// element, and puts both back when it ends: a walk made on behalf of another
// walk leaves the outer walk's current element as it found it.
class SaveCurrentElement {
public:
    explicit SaveCurrentElement(BOARD_DATABASE& board);
    ~SaveCurrentElement();
    SaveCurrentElement(const SaveCurrentElement&) = delete;
    SaveCurrentElement& operator=(const SaveCurrentElement&) = delete;

private:
    BOARD_DATABASE& board_;
    DBP pair_;
    ELEMENT_REC saved_;
};

} // namespace kv
