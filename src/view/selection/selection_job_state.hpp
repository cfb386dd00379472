#pragma once

#include "board/store/board_database.hpp"
#include "view/selection/current_state.hpp"

namespace kv {
class Job;
}

namespace kv::view {

// What the selection keeps per job: the current state and the picked
// element (the element the last pick found, owned or borrowed from the
// database, cleared whenever the banks change under it).
struct SELECTION_JOB_STATE {
    CURRENT_STATE current;
    ELEMENT_REC picked;
};

SELECTION_JOB_STATE& SelectionJobState(Job& job);
ELEMENT_REC& PickedElement(Job& job);
void ClearPickedElement(Job& job);
// The database's clear hook: the clear empties the property table and the
// banks that the current custom property and a borrowing picked element
// point into.
void ForgetClearedSelectionData();

} // namespace kv::view
