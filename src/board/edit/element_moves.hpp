#pragma once

#include "board/store/board_database.hpp"

namespace kv {

// Puts Board().moveOffset of the store it was made in back when the scope
// ends, also when an exception leaves it: a move sets the offset for its
// own elements only.
class MoveOffsetScope {
public:
    MoveOffsetScope() : board_(Board()), saved_(board_.moveOffset) {}
    ~MoveOffsetScope() { board_.moveOffset = saved_; }
    MoveOffsetScope(const MoveOffsetScope&) = delete;
    MoveOffsetScope& operator=(const MoveOffsetScope&) = delete;

private:
    BOARD_DATABASE& board_;
    lPOINT saved_;
};

// Moves by Board().moveOffset; the number of elements moved (a text block
// counts once).
int MoveLayerEntryElements(LAYER_ENTRY& entry);
int TranslateRegionChain(NODE& node);
// Moves the element in place by Board().moveOffset: a flash's point, both
// ends of a draw, an arc's centre, every vertex of a polygon, a routing path,
// a component. The REGION's box is the caller's.
void TranslateElement(const DBP& pair);
int TranslateTextBlock(REGION* block);

} // namespace kv
